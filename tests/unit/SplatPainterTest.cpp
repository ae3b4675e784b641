// The splat painter: byte-identical to a plain texel-by-texel painting of the layer rules, for
// any thread count; the colour of each height band with the island's layers; progress reports;
// the blend-factor check.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

#include "resources/SplatPainter.h"

using Engine::SplatLayer;
using Engine::SplatPainter;

namespace {

// The painting rules written the simple way, one texel at a time, straight from the design.
// Texels in no layer's range stay black, as the painter promises.
std::vector<uint8_t> ReferencePaint(const uint8_t* heights, int W, int H, int bpp,
                                    const std::vector<SplatLayer>& layers, int splatWidth, int splatHeight) {
    std::vector<uint8_t> out(3 * static_cast<size_t>(splatWidth) * splatHeight, 0);
    // The outer index r runs over the splat width, and a step in r skips splatHeight texels. The
    // height map and the layer images are addressed the same way, with their own heights as the
    // stride.
    for (int r = 0; r < splatWidth; ++r) {
        for (int c = 0; c < splatHeight; ++c) {
            // Takes the sample at or below the texel's relative place: r = 299 of 300 on a map 16
            // wide gives 15.95, so sample 15. Dividing first is part of the rule, as another order
            // may round across a sample's edge and change bytes.
            const int a = static_cast<int>(static_cast<double>(r) / splatWidth * W);
            const int b = static_cast<int>(static_cast<double>(c) / splatHeight * H);
            const double h = heights[static_cast<size_t>(bpp) * (static_cast<size_t>(a) * H + b)] / 255.0;
            uint8_t* texel = &out[3 * (static_cast<size_t>(r) * splatHeight + c)];
            for (size_t k = 0; k < layers.size(); ++k) {
                const SplatLayer& layer = layers[k];
                // Both ends of a range belong to the layer. The height is a double and the limits
                // are floats, which decides the edges: 102 / 255 is a hair below 0.4f, so byte 102
                // is not yet in a layer starting there.
                if (!(layer.minHeight <= h && h <= layer.maxHeight))
                    continue;
                // The layer image repeats across the splat map: in a 5 × 7 image, texel (6, 8)
                // reads image texel (1, 1), which starts at byte 3 × (1 × 7 + 1) = 24.
                const uint8_t* colourA =
                    layer.pixels +
                    3 * (static_cast<size_t>(r % layer.width) * layer.height + c % layer.height);
                if (k + 1 < layers.size() && h >= layers[k + 1].minHeight) {
                    const SplatLayer& next = layers[k + 1];
                    // Subtracted in float and only then widened for the division; doing it in
                    // double could shift the factor enough to change a truncated byte.
                    const float denominator = layer.maxHeight - next.minHeight;
                    const double scale = (h - next.minHeight) / denominator;
                    const uint8_t* colourB =
                        next.pixels +
                        3 * (static_cast<size_t>(r % next.width) * next.height + c % next.height);
                    for (int channel = 0; channel < 3; ++channel)
                        texel[channel] = static_cast<uint8_t>(
                            static_cast<int>(colourA[channel] * (1 - scale) + colourB[channel] * scale));
                    // Ends the search, or the next layer, which may also contain this height,
                    // would paint over the blend.
                    break;
                }
                // No break here: a later layer whose range also holds this height overwrites the
                // colour, so the last match wins.
                for (int channel = 0; channel < 3; ++channel)
                    texel[channel] = colourA[channel];
            }
        }
    }
    return out;
}

// Repeatable bytes: the same seed gives the same sequence, so a failure can be reproduced. The
// unsigned arithmetic wraps by definition, and the top byte is taken because the low bits of such
// a generator repeat quickly.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// A 16 × 16 height map holding every byte value once (sample (a, b) = 16a + b), so every band
// and every band edge (102/103, 127/128, 153/154, 191/192) is painted.
std::vector<uint8_t> EveryHeight(int bpp) {
    // Noise fills the other bytes of each sample, so a painter that reads anything but the first
    // byte gives a different picture.
    std::vector<uint8_t> map = Noise(256 * static_cast<size_t>(bpp), 7);
    for (int value = 0; value < 256; ++value)
        map[static_cast<size_t>(bpp) * value] = static_cast<uint8_t>(value);
    return map;
}

struct IslandLayers {
    // Layer images of awkward sizes, so the texel addresses wrap at different places.
    std::vector<uint8_t> sand = Noise(3 * 5 * 7, 1), grass = Noise(3 * 3 * 4, 2), stone = Noise(3 * 8 * 3, 3);
    // The returned layers point into this object's vectors, so it must outlive any painter that
    // uses them.
    std::vector<SplatLayer> Layers() const {
        return {{sand.data(), 5, 7, 0.0f, 0.5f},
                {grass.data(), 3, 4, 0.4f, 0.75f},
                {stone.data(), 8, 3, 0.6f, 1.0f}};
    }
};

std::vector<uint8_t> Paint(SplatPainter& painter) {
    // The filler is neither black nor a likely layer colour, so a texel the painter skips shows up
    // as a difference.
    std::vector<uint8_t> out(3 * static_cast<size_t>(painter.splatWidth) * painter.splatHeight, 0xCD);
    painter.Paint(out.data());
    return out;
}

} // namespace

TEST(SplatPainter, PaintsExactlyTheBytesOfThePlainReference) {
    const IslandLayers island;
    struct Case {
        int bpp, splatWidth, splatHeight, threads;
    };
    // Larger, smaller and uneven splat sizes against the 16 × 16 map; the big case is large
    // enough to be split across threads.
    const Case cases[] = {{1, 16, 16, 1},   {3, 32, 48, 1},   {4, 7, 5, 1},
                          {1, 300, 260, 1}, {1, 300, 260, 2}, {3, 301, 259, 3}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> map = EveryHeight(c.bpp);
        SplatPainter painter;
        painter.heightPixels = map.data();
        painter.heightWidth = painter.heightHeight = 16;
        painter.heightBytesPerPixel = c.bpp;
        painter.layers = island.Layers();
        painter.splatWidth = c.splatWidth;
        painter.splatHeight = c.splatHeight;
        painter.threadCount = c.threads;
        const std::vector<uint8_t> expected =
            ReferencePaint(map.data(), 16, 16, c.bpp, painter.layers, c.splatWidth, c.splatHeight);
        EXPECT_EQ(Paint(painter), expected) << c.splatWidth << " x " << c.splatHeight << ", " << c.bpp
                                            << " bytes per sample, " << c.threads << " threads";
    }
}

TEST(SplatPainter, ANonSquareHeightMapAndNoLayersFollowTheReference) {
    // Width and height differ, so swapping them in the sample address reads other heights.
    const std::vector<uint8_t> map = Noise(3 * 11 * 6, 9);
    const IslandLayers island;
    // With an empty list the reference stays black throughout, so the painter must still write its
    // whole output.
    for (const std::vector<SplatLayer>& layers : {island.Layers(), std::vector<SplatLayer>{}}) {
        SplatPainter painter;
        painter.heightPixels = map.data();
        painter.heightWidth = 11;
        painter.heightHeight = 6;
        painter.heightBytesPerPixel = 3;
        painter.layers = layers;
        painter.splatWidth = 10; // the water's 10 × 10
        painter.splatHeight = 10;
        EXPECT_EQ(Paint(painter), ReferencePaint(map.data(), 11, 6, 3, layers, 10, 10))
            << layers.size() << " layers";
    }
}

TEST(SplatPainter, EachHeightBandOfTheIslandGetsItsLayerOrItsBlend) {
    // Single-colour layers make each band's colour visible in one texel.
    const uint8_t sand[3] = {200, 180, 100}, grass[3] = {40, 160, 40}, stone[3] = {120, 120, 130};
    const std::vector<SplatLayer> layers = {
        {sand, 1, 1, 0.0f, 0.5f}, {grass, 1, 1, 0.4f, 0.75f}, {stone, 1, 1, 0.6f, 1.0f}};
    struct Band {
        int byte;
        const uint8_t* from;
        const uint8_t* to; // null: no blend
        double scale;      // the blend factor, to four places
    };
    // The edges follow from byte / 255: 127 gives 0.498 and is still in the sand, 128 gives 0.502
    // and is not; 191 gives 0.749 and still blends, 192 gives 0.753 and is pure stone.
    const Band bands[] = {
        {0, sand, nullptr, 0},       {102, sand, nullptr, 0},     {103, sand, grass, 0.0392},
        {115, sand, grass, 0.5098},  {127, sand, grass, 0.9804},  {128, grass, nullptr, 0},
        {153, grass, nullptr, 0},    {154, grass, stone, 0.0261}, {170, grass, stone, 0.4444},
        {191, grass, stone, 0.9935}, {192, stone, nullptr, 0},    {255, stone, nullptr, 0},
    };
    for (const Band& band : bands) {
        const uint8_t map[1] = {static_cast<uint8_t>(band.byte)};
        SplatPainter painter;
        painter.heightPixels = map;
        painter.heightWidth = painter.heightHeight = 1;
        painter.layers = layers;
        painter.splatWidth = painter.splatHeight = 1;
        // Matches none of the expected colours, so an unwritten texel fails.
        uint8_t texel[3] = {1, 2, 3};
        painter.Paint(texel);
        for (int channel = 0; channel < 3; ++channel) {
            if (!band.to) {
                EXPECT_EQ(texel[channel], band.from[channel]) << "byte " << band.byte;
                continue;
            }
            const double h = band.byte / 255.0;
            const float low = band.from == sand ? 0.4f : 0.6f, high = band.from == sand ? 0.5f : 0.75f;
            const double scale = (h - low) / static_cast<float>(high - low);
            // Ties the computed factor to the table before it is used: for byte 115, (0.45098 -
            // 0.4) / 0.1 = 0.5098. The tolerance is half a unit of the fourth decimal.
            EXPECT_NEAR(scale, band.scale, 5e-5) << "byte " << band.byte;
            // Truncated, not rounded: red at byte 115 is 200 × 0.4902 + 40 × 0.5098 = 118.4, so
            // 118.
            const int expected =
                static_cast<int>(band.from[channel] * (1 - scale) + band.to[channel] * scale);
            EXPECT_EQ(texel[channel], expected) << "byte " << band.byte << " channel " << channel;
        }
    }
}

// The layers' shares, one texel per height sample, are the weights the painting mixes each
// sample's layers with: every byte value against the band rules written out, and the painting
// of the same map (16 texels a sample, as the island has) is each sample's shares applied to the
// layers' colours.
TEST(SplatPainter, TheLayerSharesAreTheWeightsOfThePaintingsMix) {
    const std::vector<uint8_t> map = EveryHeight(1);
    const IslandLayers island;
    SplatPainter painter;
    painter.heightPixels = map.data();
    painter.heightWidth = painter.heightHeight = 16;
    painter.layers = island.Layers();
    std::vector<uint8_t> shares(3 * 16 * 16, 0xCD);
    painter.PaintLayerShares(shares.data());

    // The bands of the island's layers: sand to 0.5, grass from 0.4 to 0.75, stone from 0.6.
    auto expected = [](int byte) {
        const double h = byte / 255.0;
        auto towards = [h](float from, float to) { return (h - from) / static_cast<float>(to - from); };
        if (h < 0.4f)
            return glm::ivec3(255, 0, 0);
        if (h <= 0.5f) {
            const double scale = towards(0.4f, 0.5f);
            return glm::ivec3(static_cast<int>(255 * (1 - scale)), static_cast<int>(255 * scale), 0);
        }
        if (h < 0.6f)
            return glm::ivec3(0, 255, 0);
        if (h <= 0.75f) {
            const double scale = towards(0.6f, 0.75f);
            return glm::ivec3(0, static_cast<int>(255 * (1 - scale)), static_cast<int>(255 * scale));
        }
        return glm::ivec3(0, 0, 255);
    };
    for (int byte = 0; byte < 256; ++byte) {
        const uint8_t* share = &shares[3 * static_cast<size_t>(byte)]; // sample (byte / 16, byte % 16)
        const glm::ivec3 want = expected(byte);
        EXPECT_EQ(glm::ivec3(share[0], share[1], share[2]), want) << "byte " << byte;
    }

    // One colour a layer: the painting is the shares' mix of the three colours, up to the
    // truncation of each.
    const uint8_t sand[3] = {200, 180, 100}, grass[3] = {40, 160, 40}, stone[3] = {120, 120, 130};
    painter.layers = {{sand, 1, 1, 0.0f, 0.5f}, {grass, 1, 1, 0.4f, 0.75f}, {stone, 1, 1, 0.6f, 1.0f}};
    painter.splatWidth = painter.splatHeight = 256;
    const std::vector<uint8_t> painted = Paint(painter);
    for (int r = 0; r < 256; ++r) {
        for (int c = 0; c < 256; ++c) {
            const uint8_t* share = &shares[3 * static_cast<size_t>(r / 16 * 16 + c / 16)];
            for (int channel = 0; channel < 3; ++channel) {
                const double mixed = (share[0] * sand[channel] + share[1] * grass[channel] + share[2] * stone[channel]) / 255.0;
                ASSERT_NEAR(painted[3 * (static_cast<size_t>(r) * 256 + c) + static_cast<size_t>(channel)], mixed, 2.0)
                    << "texel " << r << ", " << c << " channel " << channel;
            }
        }
    }
}

TEST(SplatPainter, AHeightInNoLayerIsPaintedBlack) {
    const uint8_t grass[3] = {40, 160, 40};
    // 10 / 255 = 0.04 lies below the only layer's start at 0.5, while 200 / 255 = 0.78 lies inside
    // it.
    const uint8_t map[2] = {10, 200};
    SplatPainter painter;
    painter.heightPixels = map;
    painter.heightWidth = 2;
    painter.heightHeight = 1;
    painter.layers = {{grass, 1, 1, 0.5f, 1.0f}};
    painter.splatWidth = 2;
    painter.splatHeight = 1;
    uint8_t texels[6] = {9, 9, 9, 9, 9, 9};
    painter.Paint(texels);
    EXPECT_EQ(std::vector<uint8_t>(texels, texels + 6), (std::vector<uint8_t>{0, 0, 0, 40, 160, 40}));
}

TEST(SplatPainter, ReportsEachTenthOnceAndInOrder) {
    const std::vector<uint8_t> map = EveryHeight(1);
    const IslandLayers island;
    for (int threads : {1, 2}) {
        SplatPainter painter;
        painter.heightPixels = map.data();
        painter.heightWidth = painter.heightHeight = 16;
        painter.layers = island.Layers();
        // 333 is not a multiple of ten, so the tenths fall between whole steps of r.
        painter.splatWidth = 333;
        painter.splatHeight = 256;
        painter.threadCount = threads;
        std::vector<int> reports;
        // Appends without a lock, so with two threads the test relies on the painter not
        // overlapping its calls.
        painter.onProgress = [&reports](int percent) { reports.push_back(percent); };
        Paint(painter);
        EXPECT_EQ(reports, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}))
            << threads << " threads";
    }
}

#ifndef NDEBUG
// Built only where assert is active. The 0 / 0 gives NaN, which fails both comparisons of the
// check.
TEST(SplatPainterDeathTest, LayersThatMeetInOnePointTripTheBlendFactorCheck) {
    // Layer 0 ends exactly where layer 1 starts: at that height the blend divides 0 by 0.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const uint8_t low[3] = {1, 1, 1}, high[3] = {2, 2, 2};
    const uint8_t map[1] = {255};
    SplatPainter painter;
    painter.heightPixels = map;
    painter.heightWidth = painter.heightHeight = 1;
    painter.layers = {{low, 1, 1, 0.0f, 1.0f}, {high, 1, 1, 1.0f, 1.0f}};
    painter.splatWidth = painter.splatHeight = 1;
    uint8_t texel[3];
    // The text is matched against what the failed assert prints, so rewording the painter's
    // condition breaks this test.
    EXPECT_DEATH(painter.Paint(texel), "scale >= 0 && scale <= 1");
}
#endif
