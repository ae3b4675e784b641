// The player's view drawn smaller than the window (a render scale below 1): the scene is drawn
// into a target at that fraction of the window and scaled up to it; the screens are drawn
// after, at the window's own pixels, so the HUD stays sharp.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include <cmath>
#include <vector>

#include "config/PlayerSettings.h"
#include "engine/FixedScene.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "resources/SpriteResource.h"

using namespace GlTest;

namespace {

class RenderScale : public EngineTest {
protected:
    // A lit ground and a box under the sun, seen from above at an angle, and a screen of 40 × 40
    // pixels from an odd window pixel on.
    std::vector<uint8_t> Render(float scale, Engine::Camera*& camera) {
        Engine::PlayerSettings settings;
        settings.renderScale = scale;
        camera = AddMainCamera(engine, {0.0f, 40.0f, 60.0f}, {0.0f, 0.0f, 0.0f});
        Engine::ApplyRenderScale(*camera, settings, width, height);
        AddSun(engine);
        auto* stripes = SolidTexture(180, 120, 60);
        AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f), glm::vec2(120.0f), stripes)}));
        AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f, 6.0f, 0.0f), glm::vec3(12.0f), SolidTexture(60, 90, 200))}));
        AddModel(engine, new Engine::SpriteResource(SolidTexture(250, 20, 20, 255, 41)), glm::vec3(101.0f, 61.0f, 0.0f),
                 false);
        StartScene();
        Frames(2);
        return ReadWindowPixels(width, height);
    }

    glm::ivec3 PixelAt(const std::vector<uint8_t>& rgba, int x, int yFromTop) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    }
};

double Rmse(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double d = (static_cast<double>(a[i]) - b[i]) / 255.0;
        sum += d * d;
        ++count;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

} // namespace

TEST_F(RenderScale, AtHalfTheViewIsScaledUpToTheWindowAndTheScreensKeepTheWindowsPixels) {
    Engine::Camera* camera = nullptr;
    const std::vector<uint8_t> half = Render(0.5f, camera);
    EXPECT_EQ(camera->width, width / 2);
    EXPECT_EQ(camera->height, height / 2);
    EXPECT_NE(camera->framebuffer, 0u) << "a target of its own";
    SaveArtefact("render-scale-half", half, width, height);

    // The screen covers pixels 81 … 120 across and 41 … 80 down (from the top), to the pixel:
    // drawn at half the window's pixels, its edges would fall on even ones.
    const glm::ivec3 red(250, 20, 20);
    EXPECT_EQ(PixelAt(half, 81, 41), red);
    EXPECT_EQ(PixelAt(half, 120, 80), red);
    EXPECT_NE(PixelAt(half, 80, 60), red) << "left of the screen";
    EXPECT_NE(PixelAt(half, 121, 60), red) << "right of the screen";
    EXPECT_NE(PixelAt(half, 100, 81), red) << "below the screen";

    // The scene is the full view's, a little softer: the full view in an engine of its own.
    TearDown();
    SetUp();
    const std::vector<uint8_t> full = Render(1.0f, camera);
    EXPECT_EQ(camera->framebuffer, 0u) << "the full view draws into the window";
    EXPECT_EQ(camera->width, width);
    const double rmse = Rmse(half, full);
    EXPECT_GT(rmse, 0.0) << "the half view is drawn at the window's pixels";
    EXPECT_LT(rmse, 0.05);
    EXPECT_EQ(PixelAt(full, 81, 41), red);
    EXPECT_NE(PixelAt(full, 80, 60), red);
}
