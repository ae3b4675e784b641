// Building the terrain's vertex and index lists for a 1024 × 1024 height map (the CPU part of
// the terrain's Load(); the GL upload is not included), against writing lists of the same
// length and layout once with trivially computed values (no height-map reads at all). Both
// allocate their lists afresh.
// Goal: the build takes at most 4 × the plain write.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "resources/Mesh.h"
#include "resources/TerrainGrid.h"

namespace {

constexpr int kMapSize = 1024;

// Rolling hills, 3 bytes per sample as decoded PNG height maps have.
const std::vector<uint8_t>& Hills() {
    static const std::vector<uint8_t> map = [] {
        std::vector<uint8_t> bytes(3 * static_cast<size_t>(kMapSize) * kMapSize);
        for (int a = 0; a < kMapSize; ++a) {
            for (int b = 0; b < kMapSize; ++b) {
                const double height = 127.5 + 60.0 * std::sin(a * 0.013) + 60.0 * std::cos(b * 0.021);
                uint8_t* sample = &bytes[3 * (static_cast<size_t>(a) * kMapSize + b)];
                sample[0] = sample[1] = sample[2] = static_cast<uint8_t>(height);
            }
        }
        return bytes;
    }();
    return map;
}

void BM_WriteGridListsOnce1024(benchmark::State& state) {
    const int W = kMapSize, H = kMapSize;
    for (auto _ : state) {
        std::vector<Engine::Vertex> vertices;
        std::vector<uint32_t> indices;
        vertices.reserve(static_cast<size_t>(W) * H);
        for (int i = 0; i < H; ++i) {
            for (int j = 0; j < W; ++j) {
                Engine::Vertex vertex;
                vertex.position = glm::vec3(j, (i ^ j) & 255, i);
                vertex.normal = glm::vec3(0.0f, 1.0f, 0.0f);
                vertex.texCoords = glm::vec2(j, i);
                vertex.tangent = glm::vec3(0.0f);
                vertex.bitangent = glm::vec3(0.0f);
                vertices.push_back(vertex);
            }
        }
        const uint32_t restart = static_cast<uint32_t>(W) * H;
        indices.reserve(static_cast<size_t>(H - 1) * (2 * W + 1));
        for (int r = 0; r < H - 1; ++r) {
            for (int c = 0; c < W; ++c) {
                indices.push_back(static_cast<uint32_t>(r + 1) * W + c);
                indices.push_back(static_cast<uint32_t>(r) * W + c);
            }
            indices.push_back(restart);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}

void BM_BuildTerrainGrid1024(benchmark::State& state) {
    const uint8_t* pixels = Hills().data();
    for (auto _ : state) {
        Engine::TerrainGrid grid;
        grid.Build(pixels, kMapSize, kMapSize, 3, glm::vec3(2048.0f, 128.0f, 2048.0f));
        benchmark::DoNotOptimize(grid.vertices.data());
        benchmark::DoNotOptimize(grid.indices.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_WriteGridListsOnce1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_BuildTerrainGrid1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
