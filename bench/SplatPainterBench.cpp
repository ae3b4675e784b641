// Painting the island's 4096 × 4096 splat texture with three layers, against the floor of any
// painter: filling the same 50,331,648-byte buffer with a simple byte loop. Both write the same
// memory, which is allocated and touched once beforehand, so page faults count for neither.
// Goal: the painting takes at most 3 × the fill.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "resources/SplatPainter.h"

namespace {

constexpr int kSplatSize = 4096;
constexpr int kMapSize = 1024; // four texels per height sample along each axis
constexpr int kLayerSize = 512;

std::vector<uint8_t>& SplatBuffer() {
    static std::vector<uint8_t> buffer(3 * static_cast<size_t>(kSplatSize) * kSplatSize, 1);
    return buffer;
}

uint32_t NextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// An island: a cone from the sea floor to the peak with a rough surface, so every height band
// and its blends cover a realistic share of the texture (3 bytes per sample, as decoded PNGs).
const std::vector<uint8_t>& IslandHeights() {
    static const std::vector<uint8_t> map = [] {
        std::vector<uint8_t> bytes(3 * static_cast<size_t>(kMapSize) * kMapSize);
        uint32_t seed = 11;
        for (int a = 0; a < kMapSize; ++a) {
            for (int b = 0; b < kMapSize; ++b) {
                const double x = (a - kMapSize / 2) / (kMapSize / 2.0),
                             z = (b - kMapSize / 2) / (kMapSize / 2.0);
                const double ridge = 12.0 * std::sin(a * 0.05) * std::cos(b * 0.037);
                const double noise = static_cast<double>(NextRandom(seed) % 9) - 4.0;
                const double height = 300.0 * (1.0 - std::sqrt(x * x + z * z)) + ridge + noise;
                const uint8_t byte = static_cast<uint8_t>(std::clamp(height, 0.0, 255.0));
                uint8_t* sample = &bytes[3 * (static_cast<size_t>(a) * kMapSize + b)];
                sample[0] = sample[1] = sample[2] = byte;
            }
        }
        return bytes;
    }();
    return map;
}

std::vector<uint8_t> LayerImage(uint32_t seed) {
    std::vector<uint8_t> image(3 * static_cast<size_t>(kLayerSize) * kLayerSize);
    for (uint8_t& byte : image)
        byte = static_cast<uint8_t>(NextRandom(seed));
    return image;
}

Engine::SplatPainter IslandPainter() {
    static const std::vector<uint8_t> sand = LayerImage(1), grass = LayerImage(2), stone = LayerImage(3);
    Engine::SplatPainter painter;
    painter.heightPixels = IslandHeights().data();
    painter.heightWidth = painter.heightHeight = kMapSize;
    painter.heightBytesPerPixel = 3;
    painter.layers = {{sand.data(), kLayerSize, kLayerSize, 0.0f, 0.5f},
                      {grass.data(), kLayerSize, kLayerSize, 0.4f, 0.75f},
                      {stone.data(), kLayerSize, kLayerSize, 0.6f, 1.0f}};
    painter.splatWidth = painter.splatHeight = kSplatSize;
    return painter;
}

void BM_FillSplatBufferByteLoop(benchmark::State& state) {
    std::vector<uint8_t>& buffer = SplatBuffer();
    uint8_t* bytes = buffer.data();
    const size_t count = buffer.size();
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}

// Argument: painting threads (0 = one per hardware thread, as the game runs it).
void BM_PaintIslandSplat4096(benchmark::State& state) {
    Engine::SplatPainter painter = IslandPainter();
    painter.threadCount = static_cast<int>(state.range(0));
    std::vector<uint8_t>& buffer = SplatBuffer();
    for (auto _ : state) {
        painter.Paint(buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

} // namespace

BENCHMARK(BM_FillSplatBufferByteLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
BENCHMARK(BM_PaintIslandSplat4096)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->DisplayAggregatesOnly();
