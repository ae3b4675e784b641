// The detail image of the terrain's layers: a factor around 1 per texel and layer that keeps the
// layer's grain (a texel brighter than its neighbours gets a factor above 1, a darker one
// below) and averages to 1 over every neighbourhood and over the whole image, so that the
// painting's look at large scale survives the multiplication.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/DetailImage.h"

using Engine::DetailImage;
using Engine::SplatLayer;

namespace {

constexpr int kSize = DetailImage::kSize;

// The factor (0 … 2) of channel `channel` at texel (x, y).
double Factor(const std::vector<uint8_t>& image, int channel, int x, int y) {
    return image[3 * (static_cast<size_t>(x) * kSize + y) + static_cast<size_t>(channel)] / 127.5;
}

// The mean factor of a channel over the square of `side` texels from (x0, y0), wrapping around.
double MeanFactor(const std::vector<uint8_t>& image, int channel, int x0, int y0, int side) {
    double sum = 0.0;
    for (int x = x0; x < x0 + side; ++x)
        for (int y = y0; y < y0 + side; ++y)
            sum += Factor(image, channel, x % kSize, y % kSize);
    return sum / (side * side);
}

std::vector<uint8_t> Build(const std::vector<SplatLayer>& layers) {
    std::vector<uint8_t> image(3 * static_cast<size_t>(kSize) * kSize, 0xCD);
    DetailImage::Build(layers, image.data());
    return image;
}

struct Layer {
    std::string name;
    int width, height;
    std::vector<uint8_t> pixels;
    bool hasGrain; // whether its texels differ from their neighbourhoods
};

Layer Make(const std::string& name, int width, int height, bool hasGrain,
           uint8_t (*brightness)(int a, int b, uint32_t& seed)) {
    Layer layer{name, width, height, std::vector<uint8_t>(3 * static_cast<size_t>(width) * height), hasGrain};
    uint32_t seed = 12345;
    for (int a = 0; a < width; ++a) {
        for (int b = 0; b < height; ++b) {
            const uint8_t v = brightness(a, b, seed);
            uint8_t* texel = &layer.pixels[3 * (static_cast<size_t>(a) * height + b)];
            // A tinted grey: the detail follows brightness, whatever the hue.
            texel[0] = v;
            texel[1] = static_cast<uint8_t>(v * 0.9);
            texel[2] = static_cast<uint8_t>(v * 0.6);
        }
    }
    return layer;
}

std::vector<Layer> Layers() {
    return {
        Make("flat", kSize, kSize, false, [](int, int, uint32_t&) { return uint8_t{140}; }),
        Make("noise", kSize, kSize, true,
             [](int, int, uint32_t& seed) {
                 seed = seed * 1664525u + 1013904223u;
                 return static_cast<uint8_t>(60 + (seed >> 24) / 2);
             }),
        // Smaller than the detail image and not square: resampled, and still tiling.
        Make("stripes of another size", 200, 130, true,
             [](int a, int, uint32_t&) { return static_cast<uint8_t>(a % 6 < 3 ? 90 : 170); }),
        // A smooth ramp across the whole layer: nothing but large-scale change, no grain.
        Make("a gentle slope", kSize, kSize, false,
             [](int a, int, uint32_t&) {
                 return static_cast<uint8_t>(100 + 40 * std::sin(a * 2 * 3.14159265 / kSize));
             }),
    };
}

} // namespace

TEST(DetailImage, KeepsEachLayersGrainInItsChannelAndAveragesToOneEverywhere) {
    const std::vector<Layer> all = Layers();
    // Every layer in every channel: each channel reads its own layer only.
    for (size_t first = 0; first < all.size(); ++first) {
        std::vector<SplatLayer> layers;
        for (int channel = 0; channel < 3; ++channel) {
            const Layer& layer = all[(first + static_cast<size_t>(channel)) % all.size()];
            layers.push_back(SplatLayer{layer.pixels.data(), layer.width, layer.height, 0.0f, 1.0f});
        }
        const std::vector<uint8_t> image = Build(layers);
        for (int channel = 0; channel < 3; ++channel) {
            const Layer& layer = all[(first + static_cast<size_t>(channel)) % all.size()];
            SCOPED_TRACE(layer.name + " in channel " + std::to_string(channel));
            EXPECT_NEAR(MeanFactor(image, channel, 0, 0, kSize), 1.0, 0.002) << "the whole image";
            // Neighbourhoods of twice the averaging window and larger, at places that cross the
            // image's edge too.
            double largestSquareError = 0.0, spread = 0.0;
            for (int side : {2 * DetailImage::kAverageWindow, 64}) {
                for (int x0 = 0; x0 < kSize; x0 += 37) {
                    const double mean = MeanFactor(image, channel, x0, (x0 * 7) % kSize, side);
                    largestSquareError = std::max(largestSquareError, std::abs(mean - 1.0));
                }
            }
            for (int x = 0; x < kSize; x += 3)
                for (int y = 0; y < kSize; y += 5)
                    spread += std::pow(Factor(image, channel, x, y) - 1.0, 2);
            spread = std::sqrt(spread / ((kSize / 3 + 1) * (kSize / 5 + 1)));
            EXPECT_LT(largestSquareError, 0.08) << "a neighbourhood strays from 1";
            if (layer.hasGrain)
                EXPECT_GT(spread, 0.15) << "the grain is lost";
            else
                EXPECT_LT(spread, 0.02) << "grain where the layer has none";
        }
    }
}

TEST(DetailImage, ABrightTexelRaisesItsFactorAndADarkOneLowersIt) {
    // Grey 100 with one bright and one dark texel: the factor follows each of them, its
    // neighbours stay near 1 (a little below and above, paying for it).
    std::vector<uint8_t> pixels(3 * static_cast<size_t>(kSize) * kSize, 100);
    auto set = [&](int a, int b, uint8_t v) {
        for (int c = 0; c < 3; ++c)
            pixels[3 * (static_cast<size_t>(a) * kSize + b) + static_cast<size_t>(c)] = v;
    };
    set(100, 200, 160);
    set(300, 40, 50);
    const std::vector<uint8_t> image = Build({SplatLayer{pixels.data(), kSize, kSize, 0.0f, 1.0f}});
    EXPECT_GT(Factor(image, 0, 100, 200), 1.5);
    EXPECT_LT(Factor(image, 0, 300, 40), 0.5);
    EXPECT_NEAR(Factor(image, 0, 101, 200), 1.0, 0.05);
    EXPECT_NEAR(Factor(image, 0, 10, 10), 1.0, 0.01) << "far from both";
    // Without layers for them, the other channels hold 1 on average and change nothing.
    for (int channel : {1, 2}) {
        EXPECT_NEAR(MeanFactor(image, channel, 0, 0, kSize), 1.0, 0.001);
        EXPECT_NEAR(Factor(image, channel, 7, 9), 1.0, 0.005);
    }
}
