// Height-field collision against the sample layout the drawn terrain uses: where each sample
// lies, its height, the scales, which image bytes count, the island's tiles against the drawn
// triangles, and maps too small to use.

#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"
#include "physics/HeightFieldGeometry.h"
#include "resources/HeightMapResource.h"
#include "resources/TerrainGrid.h"

using namespace Engine;
using TestFatal::FatalErrorThrown;
using PhysicsTest::SurfaceHeight;

namespace {

class HeightFieldGeometry : public PhysicsTest::PhysicsWorldTest {
protected:
    RigidBody* AddField(TextureResource* map, const glm::vec3& size, const glm::vec3& position) {
        return AddBody(MakeEntity(position), {new Engine::HeightFieldGeometry(map, size)}, true);
    }
};

// Distinct heights for every sample of a small map: 10 + 11a + 47b stays below 255 here.
uint8_t Distinct(int a, int b) {
    return static_cast<uint8_t>(10 + 11 * a + 47 * b);
}

TEST_F(HeightFieldGeometry, EverySampleLiesWhereTheLayoutPutsItAtItsHeight) {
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
        const float rowScale = c.size.x / (c.width - 1);
        const float columnScale = c.size.z / (c.height - 1);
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

TEST_F(HeightFieldGeometry, BetweenSamplesTheSurfaceFollowsTheDrawnStripsDiagonal) {
    // One raised sample, (1, 0), in a 3 × 3 field of spacing 5. The drawn strip splits quad
    // (0, 0) along (0, 0)–(1, 1): only its triangle (0, 0), (1, 0), (1, 1) holds the raised
    // corner and tilts; the other half stays flat.
    TextureResource* map =
        PhysicsTest::MakeHeightMap(3, 3, [](int a, int b) { return uint8_t(a == 1 && b == 0 ? 255 : 0); });
    AddField(map, {10, 51, 10}, {0, 0, 0}); // 0.2 units per byte
    EXPECT_NEAR(SurfaceHeight(world, 4, 1), 51.0f * (0.8f - 0.2f), 0.02f);
    EXPECT_NEAR(SurfaceHeight(world, 1, 4), 0.0f, 0.02f);
    // On the diagonal the surface is flat (the other split would give 25.5 at the centre).
    EXPECT_NEAR(SurfaceHeight(world, 2.5f, 2.5f), 0.0f, 0.02f);
}

TEST_F(HeightFieldGeometry, AFieldSpansExactlyItsSizeFromFirstToLastSample) {
    TextureResource* map = PhysicsTest::MakeHeightMap(
        128, 128, [](int a, int b) { return uint8_t(a >= 126 && b >= 126 ? 255 : 100); });
    RigidBody* body = AddField(map, {256, 128, 256}, {0, 0, 0});
    auto* field = static_cast<Engine::HeightFieldGeometry*>(body->geometries[0]);

    EXPECT_FLOAT_EQ(field->rowScale, 256.0f / 127.0f);
    EXPECT_FLOAT_EQ(field->columnScale, 256.0f / 127.0f);
    EXPECT_FLOAT_EQ(field->heightScale, 128.0f / 255.0f);
    EXPECT_EQ(field->heights.size(), 16384u);

    EXPECT_NEAR(SurfaceHeight(world, 255.99f, 100), 100 * 128.0f / 255.0f, 0.01f);
    EXPECT_TRUE(std::isnan(SurfaceHeight(world, 256.01f, 100)));
    EXPECT_TRUE(std::isnan(SurfaceHeight(world, 100, 256.01f)));
    // Bytes of 255 (the last quad) are the full height of 128.
    EXPECT_NEAR(SurfaceHeight(world, 255.5f, 255.5f), 128.0f, 0.01f);
}

// The height of the drawn triangle under (x, z), found among the strip's own triangles.
float DrawnHeight(const TerrainGrid& grid, float x, float z) {
    for (size_t k = 2; k < grid.indices.size(); ++k) {
        const uint32_t i0 = grid.indices[k - 2], i1 = grid.indices[k - 1], i2 = grid.indices[k];
        if (i0 == grid.restartIndex || i1 == grid.restartIndex || i2 == grid.restartIndex)
            continue;
        const glm::vec3 &p0 = grid.vertices[i0].position, &p1 = grid.vertices[i1].position,
                        &p2 = grid.vertices[i2].position;
        const float d = (p1.z - p2.z) * (p0.x - p2.x) + (p2.x - p1.x) * (p0.z - p2.z);
        if (std::fabs(d) < 1e-9f)
            continue;
        const float w0 = ((p1.z - p2.z) * (x - p2.x) + (p2.x - p1.x) * (z - p2.z)) / d;
        const float w1 = ((p2.z - p0.z) * (x - p2.x) + (p0.x - p2.x) * (z - p2.z)) / d;
        const float w2 = 1.0f - w0 - w1;
        if (w0 >= -1e-5f && w1 >= -1e-5f && w2 >= -1e-5f)
            return w0 * p0.y + w1 * p1.y + w2 * p2.y;
    }
    return std::nanf("");
}

TEST_F(HeightFieldGeometry, TheIslandsTilesLieOnTheDrawnTrianglesEverywhere) {
    // A 24² island cut into 4² tiles of 6² quads, drawn over 230 × 345 (unequal spacings, so a
    // swapped axis shows), with hills steep enough that a wrong diagonal or spacing is metres off.
    auto hills = [](int a, int b) {
        return static_cast<uint8_t>(127 + 120 * std::sin(a * 0.9) * std::cos(b * 0.7) + (a * 13 + b * 7) % 9);
    };
    const int samples = 24, tilesPerSide = 4, tileQuads = samples / tilesPerSide;
    const glm::vec3 size(230, 100, 345);
    TextureResource* map = PhysicsTest::MakeHeightMap(samples, samples, hills);
    AddIslandTiles(map, size, tilesPerSide);
    EXPECT_EQ(CountBodies(), tilesPerSide * tilesPerSide);

    TerrainGrid grid;
    grid.Build(map->Pixels(), samples, samples, map->BytesPerPixel(), size);
    HeightMapResource terrain(map, size, 4, 4);
    const float dx = size.x / (samples - 1), dz = size.z / (samples - 1);

    struct Probe {
        const char* where;
        float a, b; // grid coordinates: sample units along x and z
    };
    std::vector<Probe> probes;
    for (int ta = 0; ta <= tilesPerSide; ++ta)
        for (int tb = 0; tb <= tilesPerSide; ++tb) {
            const float a = std::min(ta * tileQuads, samples - 1), b = std::min(tb * tileQuads, samples - 1);
            probes.push_back({"tile corner", std::clamp(a + 0.001f, 0.001f, samples - 1.001f),
                              std::clamp(b + 0.001f, 0.001f, samples - 1.001f)});
        }
    for (int seam = tileQuads; seam < samples - 1; seam += tileQuads)
        for (float along : {0.3f, 4.6f, 11.5f, 17.8f, 22.2f})
            for (float across : {-0.25f, -0.01f, 0.01f, 0.25f}) {
                probes.push_back({"across a seam along x", seam + across, along});
                probes.push_back({"across a seam along z", along, seam + across});
            }
    for (int a = 0; a < samples - 1; a += 2)
        for (int b = 1; b < samples - 1; b += 3) {
            probes.push_back({"quad centre", a + 0.5f, b + 0.5f});
            probes.push_back({"off the diagonal", a + 0.8f, b + 0.15f});
            probes.push_back({"off the diagonal, other half", a + 0.15f, b + 0.8f});
        }

    for (const Probe& probe : probes) {
        const float x = probe.a * dx, z = probe.b * dz;
        const float drawn = DrawnHeight(grid, x, z);
        ASSERT_FALSE(std::isnan(drawn)) << probe.where << " at (" << x << ", " << z << ")";
        EXPECT_NEAR(SurfaceHeight(world, x, z), drawn, 0.01f)
            << "collision, " << probe.where << " at grid (" << probe.a << ", " << probe.b << ")";
        EXPECT_NEAR(terrain.GetSurfaceHeight(x, z), drawn, 0.01f)
            << "height query, " << probe.where << " at grid (" << probe.a << ", " << probe.b << ")";
    }
    // Off the island there is no ground to stand on (the walls stop the player before it).
    EXPECT_TRUE(std::isnan(SurfaceHeight(world, size.x + 0.05f, 100)));
    EXPECT_FLOAT_EQ(terrain.GetSurfaceHeight(size.x + 0.05f, 100), -1.0f);
}

TEST_F(HeightFieldGeometry, ARebuiltTileKeepsItsShapeAndItsSamples) {
    TextureResource* map = PhysicsTest::MakeHeightMap(8, 8, Distinct);
    RigidBody* body = AddField(map, {64, 128, 64}, {0, 0, 0});
    const btCollisionShape* shape = body->geometries[0]->geometry;
    const unsigned char* samples = static_cast<Engine::HeightFieldGeometry*>(body->geometries[0])->heights.data();

    body->Init();

    EXPECT_EQ(body->geometries[0]->geometry, shape);
    EXPECT_EQ(static_cast<Engine::HeightFieldGeometry*>(body->geometries[0])->heights.data(), samples);
    EXPECT_EQ(CountBodies(), 1);
    EXPECT_NEAR(SurfaceHeight(world, 64.0f / 7 * 2 + 1e-3f, 64.0f / 7 * 3 + 1e-3f),
                Distinct(2, 3) * 128.0f / 255.0f, 0.02f);
}

TEST_F(HeightFieldGeometry, AMapBelowTwoByTwoSamplesIsAFatalErrorNamingTheFile) {
    const int sizes[][2] = {{1, 5}, {5, 1}, {1, 1}};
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
