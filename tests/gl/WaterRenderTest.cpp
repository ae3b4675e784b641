// The sea with a real GL context: a small island terrain, the water entity at height 20 with
// its surface, the main camera and the two water cameras set up as the game's fixed scene sets
// them, and the sun. The water shows the island mirrored; the reflection and refraction
// textures never contain the water itself. Pictures are saved as test artefacts.

#include "GlTestSupport.h"
#include "SceneBuilders.h"
#include "TerrainTestFiles.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "render/WaterSurface.h"
#include "resources/HeightMapResource.h"
#include "resources/Mesh.h"
#include "resources/TextureResource.h"

using namespace GlTest;

namespace {

constexpr float kWater = Engine::World::kWaterHeight; // the sea plane
// The island: 256 × 256 units, a cone rising to 100 in its middle, placed mid-sea.
const glm::vec3 kIslandCorner(896.0f, 0.0f, 896.0f);
const glm::vec3 kIslandTop(1024.0f, 100.0f, 1024.0f);

glm::vec3 Mirrored(const glm::vec3& p) {
    return glm::vec3(p.x, 2.0f * kWater - p.y, p.z);
}

std::vector<uint8_t> RgbToRgba(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> rgba(rgb.size() / 3 * 4, 255);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
        std::copy_n(&rgb[i * 3], 3, &rgba[i * 4]);
    return rgba;
}

glm::vec3 Colour(const std::vector<uint8_t>& rgba, int width, int height, glm::ivec2 p, int radius = 2) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = p.x + dx, y = height - 1 - (p.y + dy);
            if (x < 0 || x >= width || y < 0 || y >= height)
                continue;
            const uint8_t* c = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            sum += glm::vec3(c[0], c[1], c[2]);
            ++count;
        }
    }
    return count ? sum / static_cast<float>(count) : sum;
}

class WaterSurface : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::Camera* mainCamera = nullptr;
    Engine::Camera* reflectionCamera = nullptr;
    Engine::Camera* refractionCamera = nullptr;
    Engine::WaterSurface* water = nullptr;

    void SetUp() override {
        width = 320;
        height = 240;
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        // The sea's inputs: a flat height map, gently varying normal and du/dv tiles.
        WriteImage("textures/water.png", 8, 8, 3, [](int, int) { return glm::u8vec4(0, 0, 0, 255); });
        WriteImage("textures/normalMap.png", 16, 16, 3, [](int x, int y) {
            return glm::u8vec4(128 + 20 * std::sin(x * 0.8), 128 + 20 * std::cos(y * 0.8), 240, 255);
        });
        WriteImage("textures/dudvmap.jpg", 16, 16, 3, [](int x, int y) {
            return glm::u8vec4(128 + 40 * std::sin(y * 0.8), 128 + 40 * std::cos(x * 0.8), 0, 255);
        });
    }
    void TearDown() override {
        delete dir;
        EngineTest::TearDown();
    }

    void AddIsland() {
        WriteImage("textures/island.png", 64, 64, 3, [](int x, int y) {
            const double r = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const uint8_t h = static_cast<uint8_t>(std::clamp(200.0 * (1.0 - r), 0.0, 255.0));
            return glm::u8vec4(h, h, h, 255);
        });
        WriteImage("textures/sand.png", 4, 4, 3,
                   [](int x, int) { return glm::u8vec4(220, 200 + 4 * x, 130, 255); });
        WriteImage("textures/grass.png", 4, 4, 3,
                   [](int x, int) { return glm::u8vec4(70, 190 + 4 * x, 60, 255); });
        WriteImage("textures/stone.png", 4, 4, 3,
                   [](int x, int) { return glm::u8vec4(170 + 4 * x, 170, 175, 255); });
        auto* heights = new Engine::TextureResource("textures/island.png", false);
        heights->EnsureLoaded();
        auto* island = new Engine::HeightMapResource(heights, glm::vec3(256.0f, 128.0f, 256.0f), 128, 128);
        island->AddTexture(new Engine::TextureResource("textures/sand.png", true), 0.0, 0.5);
        island->AddTexture(new Engine::TextureResource("textures/grass.png", true), 0.4, 0.75);
        island->AddTexture(new Engine::TextureResource("textures/stone.png", true), 0.6, 1.0);
        AddModel(engine, island, kIslandCorner, false);
    }

    // The main camera and the two water cameras, placed as the movement places them: the
    // refraction camera at the eye, the reflection camera at the eye mirrored in the water
    // plane, looking at the mirrored target.
    void AddCameras(const glm::vec3& eye, const glm::vec3& target) {
        mainCamera = AddMainCamera(engine, eye, target, 80.0f, 0.1f, 800.0f);
        reflectionCamera =
            AddWaterCamera(Mirrored(eye), Mirrored(target), Engine::Camera::Mode::kColourWithDepthBuffer,
                           glm::vec4(0.0f, 1.0f, 0.0f, -kWater));
        reflectionCamera->providesReflection = true;
        refractionCamera = AddWaterCamera(eye, target, Engine::Camera::Mode::kColourWithDepthTexture,
                                          glm::vec4(0.0f, -1.0f, 0.0f, kWater));
        refractionCamera->providesRefraction = true;
    }

    Engine::Camera* AddWaterCamera(const glm::vec3& eye, const glm::vec3& target, Engine::Camera::Mode mode,
                                   const glm::vec4& plane) {
        Engine::Entity* entity = engine->rootEntity->CreateChild();
        entity->transformation->Translate(eye);
        auto* camera = new Engine::Camera(80.0f, 0.1f, 700.0f, width, height);
        camera->drawHud = false;
        camera->mode = mode;
        camera->up = glm::vec3(0.0f, 1.0f, 0.0f);
        camera->enableClipping = true;
        camera->clippingPlane = plane;
        entity->AddComponent(camera);
        camera->LookAt(target);
        return camera;
    }

    void AddWater() {
        Engine::Entity* entity = engine->rootEntity->CreateChild();
        entity->transformation->Translate(glm::vec3(0.0f, kWater, 0.0f));
        water = new Engine::WaterSurface();
        entity->AddComponent(water);
    }

    std::vector<uint8_t> TextureOf(Engine::Camera* camera) {
        return ReadTextureRgb(camera->texture, width, height);
    }
};

} // namespace

TEST_F(WaterSurface, TheWaterCamerasNeverSeeTheWaterButSeeWhatLiesBelowIt) {
    AddSun(engine);
    AddWater();
    // A red plate under the surface, right below the eye.
    AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(1000.0f, 10.0f, 1000.0f),
                                                           glm::vec2(60.0f), SolidTexture(230, 20, 20))}));
    AddCameras(glm::vec3(1000.0f, 90.0f, 1000.01f), glm::vec3(1000.0f, 0.0f, 1000.0f));
    StartScene();
    Frames(3);

    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    const std::vector<uint8_t> reflection = TextureOf(reflectionCamera);
    const std::vector<uint8_t> refraction = TextureOf(refractionCamera);
    dir->SaveArtefact("water-only-window", window, width, height);
    dir->SaveArtefact("water-only-refraction", RgbToRgba(refraction), width, height);

    // The main view is sea from edge to edge: nothing of the black clear colour is left.
    EXPECT_GT(Brightness(window, width, height, 10, 10), 5.0);
    EXPECT_GT(Brightness(window, width, height, width - 10, height - 10), 5.0);

    // The reflection camera keeps what lies above the water: there is nothing, and the water
    // itself (exactly on its clipping plane) is not drawn, so the texture is clear.
    EXPECT_TRUE(std::all_of(reflection.begin(), reflection.end(), [](uint8_t b) { return b == 0; }));
    // The refraction camera sees the red plate below the surface and the clear colour around it.
    const size_t centre = 3 * (static_cast<size_t>(height / 2) * width + width / 2);
    EXPECT_GT(refraction[centre], 3 * std::max(refraction[centre + 1], refraction[centre + 2]) + 5)
        << "the plate is red, not sea-coloured";
    EXPECT_EQ(refraction[0] + refraction[1] + refraction[2], 0)
        << "a corner beyond the plate holds the clear colour";

    // The waves moved once per frame, for the main camera only: 3 frames of 16 ms.
    EXPECT_NEAR(water->waveTime, 3 * 16 * 0.003f, 1e-6);
}

TEST_F(WaterSurface, TheSeaMirrorsTheIslandAndShowsItsOwnColourElsewhere) {
    AddSun(engine);
    AddIsland();
    AddWater();
    const glm::vec3 eye(1024.0f, 32.0f, 1440.0f);
    AddCameras(eye, glm::vec3(1024.0f, 32.0f, 1024.0f));
    StartScene();
    Frames(3);

    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir->SaveArtefact("water-island-window", window, width, height);
    dir->SaveArtefact("water-island-reflection", RgbToRgba(TextureOf(reflectionCamera)), width, height);
    dir->SaveArtefact("water-island-refraction", RgbToRgba(TextureOf(refractionCamera)), width, height);

    // The island's flank 60 units high on the side facing the eye (the cone falls 100 units
    // over 128), and its mirror image.
    const glm::vec3 flank(1024.0f, 60.0f, 1024.0f + 128.0f * 0.4f);
    const glm::ivec2 island = ScreenPixel(mainCamera, flank);
    const glm::ivec2 mirror = ScreenPixel(mainCamera, Mirrored(flank));
    ASSERT_GT(mirror.y, island.y) << "the mirror image lies below the island on the screen";
    ASSERT_LT(mirror.y, height - 5);
    // Same screen row, far to the side: the sea mirrors only the empty sky there.
    const glm::ivec2 openSea(12, mirror.y);

    const glm::vec3 islandColour = Colour(window, width, height, island);
    const glm::vec3 mirrorColour = Colour(window, width, height, mirror);
    const glm::vec3 seaColour = Colour(window, width, height, openSea);
    // The mirrored island is brighter and greener than the open sea, which mirrors a black sky.
    EXPECT_GT(mirrorColour.g, seaColour.g + 10.0f) << "mirror " << mirrorColour.g << ", sea " << seaColour.g;
    EXPECT_GT(mirrorColour.r + mirrorColour.g + mirrorColour.b,
              seaColour.r + seaColour.g + seaColour.b + 20.0f);
    // It is water, not a perfect mirror: the reflection is dimmer than the island itself.
    EXPECT_LT(mirrorColour.r + mirrorColour.g + mirrorColour.b,
              islandColour.r + islandColour.g + islandColour.b);
    // And the open sea is not a flat sheet of one colour: it has a colour of its own, bluer than red.
    EXPECT_GT(seaColour.b, seaColour.r);
}
