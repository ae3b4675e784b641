// The scene material end to end: a lit textured ground under one shadow-casting search light
// at dusk, with an opaque occluder, a transparent one and a HUD sprite. Pixels are read back
// from the window and compared with each other, never with fixed colours.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include "engine/Entity.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/Model.h"

using namespace GlTest;

namespace {

class SceneRender : public EngineTest {
protected:
    Engine::Camera* camera = nullptr;
    Engine::Model* glass = nullptr;

    void SetUp() override {
        width = 320;
        height = 240;
        EngineTest::SetUp();
    }

    // Ground 240 × 240 at y 0; the search light 100 above the origin, aimed straight down.
    void BuildScene() {
        // The sprite comes first so that its draw runs before the ground's: it must stay in
        // front by its depth, not by the order of the draws.
        auto* spriteMesh = new Engine::Mesh();
        const glm::vec3 n(0.0f);
        spriteMesh->vertices = {{{-16, 16, 0}, n, {0, 1}, n, n},
                                {{-16, -16, 0}, n, {0, 0}, n, n},
                                {{16, 16, 0}, n, {1, 1}, n, n},
                                {{16, -16, 0}, n, {1, 0}, n, n}};
        spriteMesh->indices = {0, 1, 2, 2, 3, 1};
        spriteMesh->renderType = Engine::kRenderSprite;
        spriteMesh->diffuseTexture.push_back(SolidTexture(255, 0, 255));
        auto* sprite = new GeneratedResource({spriteMesh});
        sprite->castsShadows = false;
        AddModel(engine, sprite, glm::vec3(spritePixel, 0.0f));

        AddSun(engine);
        AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f), glm::vec2(240.0f),
                                                               SolidTexture(200, 200, 200))}));
        AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(10.0f, 50.0f, 0.0f), glm::vec2(10.0f),
                                                               SolidTexture(120, 90, 60))}));
        glass = AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f, 50.0f, -15.0f),
                                                                       glm::vec2(10.0f), SolidTexture(60, 60, 90))}));
        glass->alpha = 0.25f;
        // Shadow maps go to the search lights in order: these take the first ones, far away.
        for (int i = 0; i < searchLightsBefore; ++i)
            AddSearchLight(engine, glm::vec3(2000.0f + 300.0f * i, 100.0f, 0.0f),
                           glm::vec3(2000.0f + 300.0f * i, 0.0f, 0.0f));
        AddSearchLight(engine, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f));
        camera = AddMainCamera(engine, glm::vec3(0.0f, 80.0f, 90.0f), glm::vec3(0.0f));
    }

    double At(const std::vector<uint8_t>& pixels, const glm::vec3& world) {
        const glm::ivec2 p = ScreenPixel(camera, world);
        return Brightness(pixels, width, height, p.x, p.y);
    }

    // The scene's cone stands out against the dusk, and the occluder's shadow in it is as dark
    // as the dusk (the dim ambient reaches into it).
    void ExpectTheConeLitAndTheOccluderShadowing(const std::vector<uint8_t>& pixels) {
        const double lit = At(pixels, glm::vec3(-20.0f, 0.0f, 0.0f));
        const double shadowed = At(pixels, glm::vec3(20.0f, 0.0f, 0.0f));
        const double outside = At(pixels, glm::vec3(0.0f, 0.0f, -80.0f));
        EXPECT_GT(lit, outside + 40.0) << "the cone must stand out clearly against the dusk";
        EXPECT_GT(lit, shadowed + 40.0) << "the occluder must cast a visible shadow";
        EXPECT_GT(outside, 10.0) << "the unlit ground must still be visible";
        EXPECT_NEAR(shadowed, outside, 12.0);
    }

    // Builds the scene, starts it and renders three frames (the shadow map is drawn after the
    // main view: the second frame samples the first's); the window's pixels, also saved.
    std::vector<uint8_t> RenderBuiltScene(const std::string& artefact) {
        BuildScene();
        StartScene();
        Frames(3);
        const std::vector<uint8_t> pixels = ReadWindowPixels(width, height);
        SaveArtefact(artefact, pixels, width, height);
        return pixels;
    }

    glm::vec2 spritePixel{40.0f, 200.0f};
    int searchLightsBefore = 0; // further search lights made before the one over the scene
};

} // namespace

TEST_F(SceneRender, ASearchLightLightsItsConeCastsShadowsAndTheHudStaysOnTop) {
    const std::vector<uint8_t> pixels = RenderBuiltScene("scene_search_light");

    ExpectTheConeLitAndTheOccluderShadowing(pixels);
    EXPECT_NEAR(At(pixels, glm::vec3(0.0f, 0.0f, -30.0f)), At(pixels, glm::vec3(-20.0f, 0.0f, 0.0f)), 6.0)
        << "a model with alpha 0.25 casts no shadow";

    const glm::ivec2 s(spritePixel);
    const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - s.y) * width + s.x) * 4];
    EXPECT_GT(p[0], 240);
    EXPECT_LT(p[1], 15);
    EXPECT_GT(p[2], 240);
}

// A light is shadowed by its own map, also when it holds the last one: a mix-up of lights and
// maps would leave the scene unshadowed (the other maps hold nothing of it).
TEST_F(SceneRender, TheLightWithTheLastShadowMapIsShadowedByItsOwnMap) {
    searchLightsBefore = 6;
    ExpectTheConeLitAndTheOccluderShadowing(RenderBuiltScene("scene_last_shadow_map"));
}

TEST_F(SceneRender, AtSearchLightRangeShadowsFallBehindACasterAndLitGroundHasNoAcne) {
    // A helicopter's light 170 units from the ground it lights, slanted, over a 60 unit tower:
    // the distances at which the game's shadows must work.
    AddSun(engine);
    AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f), glm::vec2(400.0f),
                                                           SolidTexture(150, 140, 120))}));
    AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(8.0f, 60.0f, 8.0f),
                                                SolidTexture(120, 100, 80))}));
    AddSearchLight(engine, glm::vec3(80.0f, 150.0f, 0.0f), glm::vec3(-10.0f, 0.0f, 0.0f));
    camera = AddMainCamera(engine, glm::vec3(0.0f, 70.0f, 140.0f), glm::vec3(-10.0f, 0.0f, 0.0f));
    StartScene();
    Frames(3);
    const std::vector<uint8_t> pixels = ReadWindowPixels(width, height);
    SaveArtefact("scene_shadow_at_range", pixels, width, height);

    // The tower's shadow runs away from the light: ground points behind it (seen from the
    // light) are dark, those beside it lit.
    const double shadow = At(pixels, glm::vec3(-25.0f, 0.0f, 0.0f));
    const double besideNear = At(pixels, glm::vec3(-25.0f, 0.0f, 20.0f));
    const double besideFar = At(pixels, glm::vec3(-25.0f, 0.0f, -20.0f));
    EXPECT_GT(besideNear, shadow + 30.0);
    EXPECT_GT(besideFar, shadow + 30.0);
    // The shadow starts at the tower's foot: no gap of light between caster and shadow.
    EXPECT_LT(At(pixels, glm::vec3(-6.0f, 0.0f, 0.0f)), besideNear - 30.0);
    // Lit ground is evenly lit: no stripes or speckles of self-shadowing.
    double lowest = 255.0, highest = 0.0;
    for (float x = 10.0f; x <= 30.0f; x += 5.0f) {
        for (float z = 10.0f; z <= 30.0f; z += 5.0f) {
            const double b = At(pixels, glm::vec3(x, 0.0f, z));
            lowest = std::min(lowest, b);
            highest = std::max(highest, b);
        }
    }
    EXPECT_LT(highest - lowest, 10.0);
    EXPECT_GT(lowest, shadow + 30.0);
}
