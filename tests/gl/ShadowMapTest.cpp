// A search light's shadow map is drawn again only when what it would hold changed: its light's
// place or aim, or a caster in its cone. A caster outside the cone, or one the light's own
// entity carries (a helicopter's body and rotors, behind its light), leaves it as it is.
// The sky box throws no shadow at all. A light that stays still keeps a copy of its casters
// that stay put: while one caster moves through its cone, the map is that copy with the mover
// drawn on top, exactly the map a full draw makes.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/Model.h"
#include "render/SpotLight.h"

using namespace GlTest;

namespace {

constexpr float kMarkerDepth = 0.25f;

class ShadowMap : public EngineTest {
protected:
    Engine::SpotLight* light = nullptr;
    Engine::Model* caster = nullptr;  // in the cone, right under the light
    Engine::Model* bystander = nullptr; // far outside the cone

    void SetUp() override {
        EngineTest::SetUp();
        AddMainCamera(engine, {0.0f, 60.0f, 120.0f}, {0.0f, 0.0f, 0.0f});
        AddSun(engine);
        light = AddSearchLight(engine, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        auto* grey = SolidTexture(128, 128, 128);
        AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f), glm::vec2(400.0f), grey)}));
        caster = AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(4.0f), grey)}), {0.0f, 20.0f, 0.0f});
        bystander = AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(4.0f), grey)}), {300.0f, 20.0f, 0.0f});
        StartScene();
        Frames(2);
    }

    // Writes the marker depth over the whole map behind the engine's back: a frame that draws
    // the map again replaces it in the middle, where the light's cone is.
    void MarkMap() {
        glBindFramebuffer(GL_FRAMEBUFFER, light->shadowCamera->framebuffer);
        glClearDepth(kMarkerDepth);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Whether the frame just run drew the map: the marker is gone from its middle.
    bool Redrawn() {
        const int size = light->shadowCamera->width;
        std::vector<float> depth(static_cast<size_t>(size) * size);
        glBindTexture(GL_TEXTURE_2D, light->shadowCamera->texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const float middle = depth[static_cast<size_t>(size / 2) * size + size / 2];
        // The map stores depth in fixed point: the marker comes back within a step of it.
        return std::abs(middle - kMarkerDepth) > 1e-4f;
    }

    bool FrameRedraws() {
        MarkMap();
        Frame();
        return Redrawn();
    }

    std::vector<float> MapDepth() {
        const int size = light->shadowCamera->width;
        std::vector<float> depth(static_cast<size_t>(size) * size);
        glBindTexture(GL_TEXTURE_2D, light->shadowCamera->texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return depth;
    }

    // The map as a full draw makes it now, without the still casters' copy; the copy is then
    // made again from the next maps.
    std::vector<float> FullyDrawnMap() {
        light->shadowCamera->stillCasters.Release();
        light->shadowCamera->shadowMapContents = 0;
        Frame();
        EXPECT_FALSE(engine->depthPass->copyUsed);
        return MapDepth();
    }

    // How many texels of the map hold something (less than the cleared depth).
    static size_t Covered(const std::vector<float>& depth) {
        return static_cast<size_t>(std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1.0f; }));
    }
};

} // namespace

TEST_F(ShadowMap, IsDrawnAgainOnlyWhenItsLightOrACasterInItsConeMoved) {
    EXPECT_FALSE(FrameRedraws()) << "nothing moved";
    EXPECT_FALSE(FrameRedraws()) << "still nothing moved";

    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    EXPECT_TRUE(FrameRedraws()) << "the caster in the cone moved";
    EXPECT_FALSE(FrameRedraws());

    bystander->entity->transformation->Translate({0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(FrameRedraws()) << "a box far outside the cone moved";

    caster->hidden = true;
    EXPECT_TRUE(FrameRedraws()) << "the caster was hidden";
    caster->hidden = false;
    EXPECT_TRUE(FrameRedraws()) << "the caster came back";

    light->shadowCamera->LookAt({2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(FrameRedraws()) << "the light turned";
    EXPECT_FALSE(FrameRedraws());

    engine->debug.frustumCulling = false;
    EXPECT_TRUE(FrameRedraws()) << "culling off draws the whole map";
    EXPECT_FALSE(FrameRedraws());
}

TEST_F(ShadowMap, WhatTheLightsEntityCarriesThrowsNoShadowAndLeavesTheMapAsItIs) {
    // A box hanging right below the light, on a child of the light's entity, like a
    // helicopter's body around its search light.
    auto* grey = SolidTexture(200, 200, 200);
    Engine::Entity* carried = light->entity->CreateChild();
    carried->transformation->Translate({0.0f, -10.0f, 0.0f});
    carried->AddComponent(new Engine::Model(new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(6.0f), grey)}), false, true));
    Frames(2);
    EXPECT_FALSE(FrameRedraws());
    carried->transformation->Rotate(0.3f, {0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(FrameRedraws()) << "the carried box turned, like an idling rotor";
}

TEST_F(ShadowMap, TheSkyBoxRegistersNoDepthDraw) {
    const size_t before = engine->depthPass->operations.size();
    auto* sky = new Engine::Model(new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(500.0f), SolidTexture(90, 90, 160))}),
                                  true, false);
    engine->rootEntity->CreateChild()->AddComponent(sky);
    Frames(1);
    EXPECT_EQ(engine->depthPass->operations.size(), before);
    // Any other model registers one per mesh.
    AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(2.0f), SolidTexture(1, 2, 3))}), {0.0f, 5.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(engine->depthPass->operations.size(), before + 1);
}

TEST_F(ShadowMap, WhileOneCasterMovesAStillLightsMapIsItsStillCastersCopyAndTheMoverExactly) {
    // A second box in the cone that stays put, like the grove under a parked helicopter.
    auto* grey = SolidTexture(128, 128, 128);
    Engine::Model* still = AddModel(engine, new GeneratedResource({Box(glm::vec3(0.0f), glm::vec3(6.0f), grey)}), {12.0f, 8.0f, 6.0f});
    Frames(2);
    const Engine::DepthPass* depth = engine->depthPass;

    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(depth->copyUsed) << "the first map with a mover makes the copy";
    EXPECT_EQ(depth->lastDraws, 3) << "the ground, the still box, the mover";
    EXPECT_TRUE(light->shadowCamera->stillCasters.HoldsCopy());
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        caster->entity->transformation->Translate({0.5f, 0.0f, 0.25f});
        Frame();
        EXPECT_TRUE(depth->copyUsed);
        EXPECT_EQ(depth->lastDraws, 1) << "the mover alone";
    }
    const std::vector<float> fromCopy = MapDepth();
    const std::vector<float> full = FullyDrawnMap();
    EXPECT_GT(Covered(full), 0u);
    EXPECT_TRUE(fromCopy == full) << "the copy and the mover differ from a full draw";

    // The mover moves on; then the box that stayed put moves too: its old place is in the
    // copy, so the copy cannot be used and the map is drawn whole again, still exactly.
    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    Frame();
    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    Frame();
    ASSERT_TRUE(depth->copyUsed);
    still->entity->transformation->Translate({-20.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(depth->copyUsed);
    const std::vector<float> afterStillMoved = MapDepth();
    EXPECT_TRUE(afterStillMoved == FullyDrawnMap()) << "the moved box's old shadow stayed";

    // Hidden, a copied caster leaves the copy unusable as well.
    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    Frame();
    caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
    Frame();
    ASSERT_TRUE(depth->copyUsed);
    still->hidden = true;
    Frame();
    EXPECT_FALSE(depth->copyUsed);
    EXPECT_TRUE(MapDepth() == FullyDrawnMap()) << "the hidden box's shadow stayed";
}

TEST_F(ShadowMap, AMovingLightKeepsNoCopy) {
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        light->shadowCamera->LookAt({0.5f * static_cast<float>(step + 1), 0.0f, 0.0f});
        caster->entity->transformation->Translate({0.5f, 0.0f, 0.0f});
        Frame();
        EXPECT_FALSE(engine->depthPass->copyUsed);
        EXPECT_EQ(engine->depthPass->lastDraws, 2) << "the ground and the box, every time";
        EXPECT_FALSE(light->shadowCamera->stillCasters.HoldsCopy());
    }
}
