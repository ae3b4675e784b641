// The terrain resource without GL: ground-height queries with their exclusive upper bounds,
// layer bounds stored as float, and the refusal of a height map too small for a grid.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FatalErrorCatcher.h"
#include "resources/BaseResource.h"
#include "resources/HeightMapResource.h"
#include "resources/TextureResource.h"

using Engine::TextureResource;

namespace {

using TestFatal::FatalErrorThrown;
using TestFatal::ThrowOnFatal;

// An in-memory height map (no GL texture) whose first byte of sample (a, b) is `byteAt(a, b)`;
// the other bytes of each sample are 0xEE so that reading the wrong byte shows.
template <class ByteAt> TextureResource* HeightMap(int width, int height, int bpp, ByteAt byteAt) {
    auto* bytes = new uint8_t[static_cast<size_t>(width) * height * bpp];
    for (int a = 0; a < width; ++a) {
        for (int b = 0; b < height; ++b) {
            uint8_t* sample = bytes + static_cast<size_t>(bpp) * (static_cast<size_t>(a) * height + b);
            for (int k = 0; k < bpp; ++k)
                sample[k] = 0xEE;
            sample[0] = static_cast<uint8_t>(byteAt(a, b));
        }
    }
    return new TextureResource(bytes, width, height, "textures/test-heights.png", bpp, false);
}

class HeightMapResource : public ::testing::Test {
protected:
    // Resources register themselves for the engine's shutdown; without an engine the test
    // frees them the same way.
    void TearDown() override { Engine::BaseResource::ReleaseAll(); }
};

} // namespace

TEST_F(HeightMapResource, TheIslandAnswersWithTheNearestLowerSampleAndMinusOneOutside) {
    // 256 × 256 samples over 2048 × 2048 units: 8 units per sample.
    TextureResource* map = HeightMap(256, 256, 3, [](int a, int b) { return (a * 7 + b * 3) % 256; });
    map->EnsureLoaded();
    Engine::HeightMapResource island(map, glm::vec3(2048, 128, 2048), 4096, 4096);
    EXPECT_EQ(island.name, map->name);
    ASSERT_NE(island.pixels, nullptr) << "a loaded height map is readable at once";

    struct Query {
        int x, z;
        double expected;
    };
    const Query queries[] = {
        {0, 0, 0 / 255.0 * 128},
        {7, 7, 0 / 255.0 * 128}, // still sample (0, 0)
        {8, 0, 7 / 255.0 * 128}, // sample (1, 0): x picks the first index
        {0, 8, 3 / 255.0 * 128}, // sample (0, 1): z picks the second
        {2047, 2047, ((255 * 7 + 255 * 3) % 256) / 255.0 * 128},
        {1000, 17, ((125 * 7 + 2 * 3) % 256) / 255.0 * 128},
        {2048, 0, -1.0}, // upper bounds are exclusive
        {0, 2048, -1.0},
        {-1, 0, -1.0},
        {0, -1, -1.0},
        {100000, 5, -1.0},
    };
    for (const Query& q : queries)
        EXPECT_DOUBLE_EQ(island.GetHeightAt(q.x, q.z), q.expected) << "(" << q.x << ", " << q.z << ")";
}

TEST_F(HeightMapResource, ANonSquareMapScalesEachAxisByItsOwnSampleCount) {
    TextureResource* map = HeightMap(4, 2, 4, [](int a, int b) { return 10 * a + b; });
    map->EnsureLoaded();
    Engine::HeightMapResource terrain(map, glm::vec3(400, 255, 100), 10, 10);
    EXPECT_DOUBLE_EQ(terrain.GetHeightAt(399, 0), 30.0);
    EXPECT_DOUBLE_EQ(terrain.GetHeightAt(0, 99), 1.0);
    EXPECT_DOUBLE_EQ(terrain.GetHeightAt(150, 50), 11.0);
}

TEST_F(HeightMapResource, LayerBoundsArriveAsDoubleAndAreKeptAsFloat) {
    TextureResource* map = HeightMap(2, 2, 3, [](int, int) { return 0; });
    Engine::HeightMapResource terrain(map, glm::vec3(1), 1, 1);
    EXPECT_EQ(terrain.pixels, map->Pixels()) << "an in-memory map is readable from the start";
    TextureResource* sand = HeightMap(1, 1, 3, [](int, int) { return 0; });
    terrain.AddTexture(sand, 0.4, 0.75);
    ASSERT_EQ(terrain.layers.size(), 1u);
    EXPECT_EQ(terrain.layers[0].texture, sand);
    EXPECT_EQ(terrain.layers[0].minHeight, 0.4f);
    EXPECT_EQ(terrain.layers[0].maxHeight, 0.75f);
}

TEST_F(HeightMapResource, AHeightMapBelowTwoByTwoSamplesIsRefusedByName) {
    ThrowOnFatal fatal;
    for (const auto& size : {std::pair<int, int>{1, 5}, {5, 1}, {1, 1}}) {
        TextureResource* map = HeightMap(size.first, size.second, 3, [](int, int) { return 9; });
        Engine::HeightMapResource terrain(map, glm::vec3(2048, 128, 2048), 8, 8);
        try {
            terrain.Load();
            FAIL() << "a " << size.first << " x " << size.second << " map must not load";
        } catch (const FatalErrorThrown& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("textures/test-heights.png"), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(size.first) + " x " + std::to_string(size.second)),
                      std::string::npos)
                << message;
        }
        EXPECT_TRUE(terrain.meshes.empty());
        // Height queries still work on such a map.
        EXPECT_DOUBLE_EQ(terrain.GetHeightAt(0, 0), 9 / 255.0 * 128);
    }
}
