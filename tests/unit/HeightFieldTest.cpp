// Height-field collision against the sample layout the drawn terrain uses: where each sample
// lies, its height, the scales, which image bytes count, tiles cut from a larger map, and
// maps too small to use.

#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"
#include "physics/HeightFieldGeometry.h"

using namespace Engine;
using PhysicsTest::FatalErrorThrown;
using PhysicsTest::SurfaceHeight;

namespace {

class HeightFieldTest : public PhysicsTest::PhysicsWorldTest {
protected:
    RigidBody* AddField(TextureResource* map, const glm::vec3& size, const glm::vec3& position) {
        return AddBody(MakeEntity(position), {new HeightFieldGeometry(map, size)}, true);
    }
};

// Distinct heights for every sample of a small map: 10 + 11a + 47b stays below 255 here.
uint8_t Distinct(int a, int b) {
    return static_cast<uint8_t>(10 + 11 * a + 47 * b);
}

TEST_F(HeightFieldTest, EverySampleLiesWhereTheLayoutPutsItAtItsHeight) {
    struct Case {
        int width, height, bytesPerPixel;
        glm::vec3 size, position;
    };
    const Case cases[] = {
        {4, 5, 3, {30, 51, 60}, {100, 7, -40}}, // more samples along z than x
        {5, 4, 4, {60, 25.5f, 30}, {-8, 0, 3}}, // more along x, four bytes per pixel
        {6, 6, 3, {256, 128, 256}, {256, 0, 512}},
    };
    for (const Case& c : cases) {
        TextureResource* map = PhysicsTest::MakeHeightMap(c.width, c.height, Distinct, c.bytesPerPixel);
        RigidBody* body = AddField(map, c.size, c.position);
        const float rowScale = c.size.x / (c.width - 2);
        const float columnScale = c.size.z / (c.height - 2);
        for (int a = 0; a < c.width; ++a)
            for (int b = 0; b < c.height; ++b) {
                // Nudged into the field so the edge samples are inside it.
                const float x = c.position.x + a * rowScale + (a == c.width - 1 ? -1e-3f : 1e-3f);
                const float z = c.position.z + b * columnScale + (b == c.height - 1 ? -1e-3f : 1e-3f);
                const float expected = c.position.y + Distinct(a, b) * c.size.y / 255.0f;
                EXPECT_NEAR(SurfaceHeight(world, x, z), expected, 0.02f)
                    << c.width << "x" << c.height << " sample (" << a << ", " << b << ")";
            }
        // Remove this field before the next case so rays meet only one.
        RigidBody::DeleteBody(world, body->actor);
        body->actor = nullptr;
    }
}

TEST_F(HeightFieldTest, BetweenSamplesTheSurfaceFollowsTheQuadsDiagonal) {
    // One raised corner, sample (0, 0), in a 3 × 3 field. Each quad is split along the diagonal
    // from (1, 0) to (0, 1), so only the triangle at the raised corner tilts.
    TextureResource* map =
        PhysicsTest::MakeHeightMap(3, 3, [](int a, int b) { return uint8_t(a == 0 && b == 0 ? 255 : 0); });
    AddField(map, {10, 51, 10}, {0, 0, 0}); // rowScale = columnScale = 10; 0.2 units per byte
    EXPECT_NEAR(SurfaceHeight(world, 2, 3), 51.0f * (1 - 0.2f - 0.3f), 0.02f);
    // On the diagonal and beyond it the surface is flat (the other split would give 25.5 at
    // the quad's centre).
    EXPECT_NEAR(SurfaceHeight(world, 5, 5), 0.0f, 0.02f);
    EXPECT_NEAR(SurfaceHeight(world, 7, 6), 0.0f, 0.02f);
}

TEST_F(HeightFieldTest, ATerrainTileSpansItsSizeTimesOneTwentySevenOverOneTwentySix) {
    TextureResource* map = PhysicsTest::MakeHeightMap(
        128, 128, [](int a, int b) { return uint8_t(a >= 126 && b >= 126 ? 255 : 100); });
    RigidBody* body = AddField(map, {256, 128, 256}, {0, 0, 0});
    auto* field = static_cast<HeightFieldGeometry*>(body->geometries[0]);

    EXPECT_FLOAT_EQ(field->rowScale, 256.0f / 126.0f);
    EXPECT_FLOAT_EQ(field->columnScale, 256.0f / 126.0f);
    EXPECT_FLOAT_EQ(field->heightScale, 128.0f / 255.0f);
    EXPECT_EQ(field->heights.size(), 16384u);

    const float span = 256.0f * 127.0f / 126.0f; // 258.03
    EXPECT_NEAR(SurfaceHeight(world, span - 0.01f, 100), 100 * 128.0f / 255.0f, 0.01f);
    EXPECT_TRUE(std::isnan(SurfaceHeight(world, span + 0.01f, 100)));
    EXPECT_TRUE(std::isnan(SurfaceHeight(world, 100, span + 0.01f)));
    // Bytes of 255 (the last quad) are the full height of 128.
    EXPECT_NEAR(SurfaceHeight(world, span - 0.5f, span - 0.5f), 128.0f, 0.01f);
}

TEST_F(HeightFieldTest, ATileCutFromTheIslandCarriesTheIslandsSamplesAtItsPlace) {
    // As the terrain set-up does it: a 64² island cut into 8² tiles of 8² samples, each on an
    // entity at (x0 / W × 2048, 0, z0 / H × 2048). Tile sample (a, b) is island sample
    // (x0 + a, z0 + b), at x = x0 / W × 2048 + a × 256 / 6.
    auto island = [](int a, int b) { return static_cast<uint8_t>((a * 7 + b * 13) % 256); };
    TextureResource* map = PhysicsTest::MakeHeightMap(64, 64, island);
    const int x0 = 40, z0 = 16;
    TextureResource* tile = map->Crop(x0, z0, 8, 8);
    AddField(tile, {256, 128, 256}, {x0 / 64.0f * 2048, 0, z0 / 64.0f * 2048});

    const float spacing = 256.0f / 6.0f;
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b) {
            const float x = x0 / 64.0f * 2048 + a * spacing + 1e-3f;
            const float z = z0 / 64.0f * 2048 + b * spacing + 1e-3f;
            EXPECT_NEAR(SurfaceHeight(world, x, z), island(x0 + a, z0 + b) * 128.0f / 255.0f, 0.02f)
                << "tile sample (" << a << ", " << b << ")";
        }
}

TEST_F(HeightFieldTest, ARebuiltTileKeepsItsShapeAndItsSamples) {
    TextureResource* map = PhysicsTest::MakeHeightMap(8, 8, Distinct);
    RigidBody* body = AddField(map, {64, 128, 64}, {0, 0, 0});
    const btCollisionShape* shape = body->geometries[0]->geometry;
    const unsigned char* samples = static_cast<HeightFieldGeometry*>(body->geometries[0])->heights.data();

    body->Init();

    EXPECT_EQ(body->geometries[0]->geometry, shape);
    EXPECT_EQ(static_cast<HeightFieldGeometry*>(body->geometries[0])->heights.data(), samples);
    EXPECT_EQ(CountBodies(), 1);
    EXPECT_NEAR(SurfaceHeight(world, 64.0f / 6 * 2 + 1e-3f, 64.0f / 6 * 3 + 1e-3f),
                Distinct(2, 3) * 128.0f / 255.0f, 0.02f);
}

TEST_F(HeightFieldTest, AMapBelowThreeByThreeSamplesIsAFatalErrorNamingTheFile) {
    const int sizes[][2] = {{2, 5}, {5, 2}, {1, 1}};
    for (const auto& size : sizes) {
        TextureResource* map =
            PhysicsTest::MakeHeightMap(size[0], size[1], Distinct, 3, "textures/tiny-heightmap.png");
        try {
            AddField(map, {10, 10, 10}, {0, 0, 0});
            ADD_FAILURE() << size[0] << "x" << size[1] << " was accepted";
        } catch (const FatalErrorThrown& error) {
            EXPECT_NE(std::string(error.what()).find("textures/tiny-heightmap.png"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(CountBodies(), 0);
}

} // namespace
