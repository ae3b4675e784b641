// What the ground's fine detail costs at each start (resources/GroundDetailMaps): the layers'
// shares of the island's 256 × 256 height map and the 512 × 512 detail image of three layers.
// They are made anew at every start instead of being cached beside the painting.
// Goal: both together at most 25 ms on one core, a small share of a warm start's image decoding
// (bench/startup.sh).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "resources/DetailImage.h"
#include "resources/SplatPainter.h"

namespace {

constexpr int kMapSize = 256; // the game's island
constexpr int kLayerSize = Engine::DetailImage::kSize;

std::vector<uint8_t> Random(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

const std::vector<uint8_t>& Layer(int index) {
    static const std::vector<uint8_t> layers[3] = {Random(3 * kLayerSize * kLayerSize, 1),
                                                   Random(3 * kLayerSize * kLayerSize, 2),
                                                   Random(3 * kLayerSize * kLayerSize, 3)};
    return layers[index];
}

std::vector<Engine::SplatLayer> IslandLayers() {
    return {{Layer(0).data(), kLayerSize, kLayerSize, 0.0f, 0.5f},
            {Layer(1).data(), kLayerSize, kLayerSize, 0.4f, 0.75f},
            {Layer(2).data(), kLayerSize, kLayerSize, 0.6f, 1.0f}};
}

void BM_LayerSharesOfTheIsland(benchmark::State& state) {
    static const std::vector<uint8_t> heights = Random(kMapSize * kMapSize, 7);
    Engine::SplatPainter painter;
    painter.heightPixels = heights.data();
    painter.heightWidth = painter.heightHeight = kMapSize;
    painter.layers = IslandLayers();
    std::vector<uint8_t> shares(3 * kMapSize * kMapSize);
    for (auto _ : state) {
        painter.PaintLayerShares(shares.data());
        benchmark::DoNotOptimize(shares.data());
        benchmark::ClobberMemory();
    }
}

void BM_DetailImageOfThreeLayers(benchmark::State& state) {
    const std::vector<Engine::SplatLayer> layers = IslandLayers();
    std::vector<uint8_t> image(3 * kLayerSize * kLayerSize);
    for (auto _ : state) {
        Engine::DetailImage::Build(layers, image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_LayerSharesOfTheIsland)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_DetailImageOfThreeLayers)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly();
