// Every image the game decodes: formats its texture loader and CPU readers rely on,
// seamless tiles where the game repeats them, and screens that can be read.
#include "GeneratedData.h"
#include "engine/EngineConstants.h"
#include "game/GameFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace DatagenTest {
namespace {

namespace fs = std::filesystem;

float Luminance(const uint8_t* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// How much the picture jumps across its wrap-around edges, relative to how much it
// changes between neighbours inside. Both on 4 × 4 block means, so per-pixel grain
// does not hide a seam. About 1 for a seamless tile.
float SeamRatio(const Picture& p, int columns) {
    const int block = 4, bw = columns / block, bh = p.height / block;
    std::vector<float> mean(static_cast<size_t>(bw) * bh, 0.0f);
    for (int r = 0; r < bh * block; ++r)
        for (int c = 0; c < bw * block; ++c)
            for (int k = 0; k < 3; ++k)
                mean[static_cast<size_t>(r / block) * bw + c / block] += p.At(r, c)[k] / (3.0f * block * block);
    auto m = [&](int r, int c) { return mean[static_cast<size_t>(r) * bw + c]; };
    double inside = 0.0, seam = 0.0;
    int insideCount = 0, seamCount = 0;
    for (int r = 0; r < bh; ++r) {
        for (int c = 0; c + 1 < bw; ++c, ++insideCount)
            inside += std::fabs(m(r, c + 1) - m(r, c));
        seam += std::fabs(m(r, 0) - m(r, bw - 1)), ++seamCount;
    }
    for (int c = 0; c < bw; ++c) {
        for (int r = 0; r + 1 < bh; ++r, ++insideCount)
            inside += std::fabs(m(r + 1, c) - m(r, c));
        seam += std::fabs(m(0, c) - m(bh - 1, c)), ++seamCount;
    }
    return static_cast<float>((seam / seamCount) / (inside / insideCount + 1e-3));
}

TEST(ImageFiles, AllDecodeTightlyPackedWithThreeOrFourBytesPerPixel) {
    // The game ignores the row pitch and uploads with a 4-byte row alignment.
    int images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(FirstRun())) {
        std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg")
            continue;
        SCOPED_TRACE(entry.path().string());
        Picture p = LoadPicture(entry.path().string());
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(p.bytesPerPixel == 3 || p.bytesPerPixel == 4) << p.bytesPerPixel;
        EXPECT_EQ((p.width * p.bytesPerPixel) % 4, 0);
        EXPECT_EQ(p.pitch, p.width * p.bytesPerPixel);
        ++images;
    }
    EXPECT_GE(images, 20);
}

struct TileCase {
    const char* file;
    int bytesPerPixel;
    bool structured; // has broad features, so a cut-off tile shows a seam (grass is uniform noise)
};

class SeamlessTile : public ::testing::TestWithParam<TileCase> {};

TEST_P(SeamlessTile, RepeatsWithoutAVisibleSeam) {
    Picture p = LoadPicture(FirstRun() + "/" + GetParam().file);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.bytesPerPixel, GetParam().bytesPerPixel);
    EXPECT_EQ(p.width, p.height);
    EXPECT_GE(p.width, 256);
    EXPECT_LT(SeamRatio(p, p.width), 1.4f);
    // The measure itself can see a seam: cut a quarter off and the tile no longer fits.
    if (GetParam().structured) {
        EXPECT_GT(SeamRatio(p, p.width * 3 / 4), 1.8f);
    }
}

INSTANTIATE_TEST_SUITE_P(GroundAndWater, SeamlessTile,
                         ::testing::Values(TileCase{Engine::Files::kSandLayer, 3, true},
                                           TileCase{Engine::Files::kGrassLayer, 3, false},
                                           TileCase{Engine::Files::kStoneLayer, 3, true},
                                           TileCase{Engine::Water::kNormalMap, 3, true},
                                           TileCase{Engine::Water::kDudvMap, 3, true}));

double Correlation(const Picture& a, const Picture& b, int channel) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const double n = static_cast<double>(a.width) * a.height;
    for (int r = 0; r < a.height; ++r) {
        for (int c = 0; c < a.width; ++c) {
            double x = a.At(r, c)[channel], y = b.At(r, c)[channel];
            sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y;
        }
    }
    double cov = sab / n - sa / n * sb / n;
    return cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
}

TEST(WaterImages, NormalAndDistortionMapsDescribeTheSameWaves) {
    Picture normals = LoadPicture(FirstRun() + "/" + Engine::Water::kNormalMap);
    Picture dudv = LoadPicture(FirstRun() + "/" + Engine::Water::kDudvMap);
    ASSERT_TRUE(normals.ok && dudv.ok);
    ASSERT_EQ(normals.width, dudv.width);
    ASSERT_EQ(normals.height, dudv.height);
    // A slope tilts the normal against it and pushes the distortion along it.
    EXPECT_LT(Correlation(normals, dudv, 0), -0.8);
    EXPECT_LT(Correlation(normals, dudv, 1), -0.8);
    // Normals point out of the surface: blue dominates everywhere.
    for (int r = 0; r < normals.height; r += 7)
        for (int c = 0; c < normals.width; c += 7)
            ASSERT_GT(normals.At(r, c)[2], 160) << r << ", " << c;
}

TEST(WaterImages, SeaHeightsMakeAGentleSwell) {
    Picture sea = LoadPicture(FirstRun() + "/" + Engine::Water::kHeightMap);
    ASSERT_TRUE(sea.ok) << sea.error;
    int low = 255, high = 0;
    for (int r = 0; r < sea.height; ++r) {
        for (int c = 0; c < sea.width; ++c) {
            int b = sea.At(r, c)[0];
            low = std::min(low, b), high = std::max(high, b);
            // 60 units per 255: neighbours within 2 bytes is under half a unit of step.
            if (c + 1 < sea.width) {
                ASSERT_LE(std::abs(b - sea.At(r, c + 1)[0]), 2);
            }
            if (r + 1 < sea.height) {
                ASSERT_LE(std::abs(b - sea.At(r + 1, c)[0]), 2);
            }
        }
    }
    EXPECT_LT(low, high);   // it moves
    EXPECT_LE(high, 12);    // at most about 3 units above the sea plane
}

struct ScreenCase {
    const char* file;
    int maxWidth, maxHeight;
    bool additive; // drawn added onto the scene: bright on black
};

class ScreenImage : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenImage, FitsTheWindowAndCarriesReadableText) {
    const ScreenCase& s = GetParam();
    Picture p = LoadPicture(FirstRun() + "/" + s.file);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_LE(p.width, s.maxWidth);
    EXPECT_LE(p.height, s.maxHeight);
    EXPECT_GE(p.width, 400);
    int bright = 0, dark = 0, transparent = 0;
    for (int r = 0; r < p.height; ++r) {
        for (int c = 0; c < p.width; ++c) {
            const uint8_t* px = p.At(r, c);
            float l = Luminance(px);
            bright += l > 170.0f;
            dark += l < 70.0f;
            transparent += p.bytesPerPixel == 4 && px[3] < 255;
        }
    }
    const int total = p.width * p.height;
    // Letters: a few percent of the picture, on a dark ground that makes them stand out.
    EXPECT_GT(bright, total / 100);
    EXPECT_LT(bright, total / 3);
    EXPECT_GT(dark, total / 2);
    if (!s.additive) {
        EXPECT_EQ(transparent, 0) << "an opaque screen must not depend on blending";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenImage,
                         ::testing::Values(ScreenCase{Game::Files::kIntroScreen, 1200, 380, false},
                                           ScreenCase{Game::Files::kWinScreen, 1200, 680, false},
                                           ScreenCase{Game::Files::kLostScreen, 1200, 680, true}));

} // namespace
} // namespace DatagenTest
