// The scene pass as the scene material sees it: light constants uploaded only after a change,
// shadow maps on the first units in spot-light order, the water textures on units 12 and 13,
// clip distance 0 only while a clipping camera renders, the build each draw binds, and the
// material's arrays sized by the engine's limits. Values are read back from the linked program.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Entity.h"
#include "engine/Operation.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/SceneDraw.h"
#include "render/RenderPass.h"
#include "render/SceneMaterial.h"
#include "render/ShaderProgram.h"
#include "render/ShaderTable.h"
#include "render/SpotLight.h"
#include "resources/Mesh.h"

using namespace GlTest;

namespace {

// Records, for every run of the scene pass, the rendering camera and the clip-distance state.
class ClipProbe : public Engine::Operation {
public:
    std::vector<std::pair<Engine::Camera*, bool>>* runs;
    ClipProbe(Engine::Component* owner, std::vector<std::pair<Engine::Camera*, bool>>* runs)
        : Operation(owner), runs(runs) {}
    void Execute() override {
        runs->emplace_back(component->entity->engine->renderingCamera, glIsEnabled(GL_CLIP_DISTANCE0) == GL_TRUE);
    }
};

// A scene draw that records its name when the pass runs it, at a given layer and position.
class OrderProbe : public Engine::Operation, public Engine::SceneDraw {
public:
    std::string name;
    Layer layer;
    glm::vec3 centre;
    std::vector<std::string>* order;
    OrderProbe(Engine::Component* owner, std::string name, Layer layer, const glm::vec3& centre,
               std::vector<std::string>* order)
        : Operation(owner), name(std::move(name)), layer(layer), centre(centre), order(order) {}
    void Execute() override { order->push_back(name); }
    Layer DrawLayer() const override { return layer; }
    float DistanceFrom(const glm::vec3& eye) const override { return glm::length(eye - centre); }
};

class ScenePass : public EngineTest {
protected:
    Engine::Camera* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        camera = AddMainCamera(engine, glm::vec3(0.0f, 10.0f, 30.0f), glm::vec3(0.0f));
    }

    GLuint Program() { return engine->renderPass->program->programId; }
    GLint Int(const std::string& name) { return IntIn(Program(), name); }
    GLint IntIn(GLuint program, const std::string& name) {
        GLint value = -99;
        glGetUniformiv(program, glGetUniformLocation(program, name.c_str()), &value);
        return value;
    }
    float Float(const std::string& name) {
        GLfloat value = -99.0f;
        glGetUniformfv(Program(), glGetUniformLocation(Program(), name.c_str()), &value);
        return value;
    }
    glm::vec3 Vec3(const std::string& name) {
        glm::vec3 value(-99.0f);
        glGetUniformfv(Program(), glGetUniformLocation(Program(), name.c_str()), &value[0]);
        return value;
    }
    // Runs only the main camera's view, so that later cameras cannot change texture bindings.
    void MainViewOnly() {
        ASSERT_EQ(engine->cameraPass->operations[0]->component, camera);
        engine->cameraPass->operations[0]->Execute();
    }
    GLuint BoundOn(int unit) {
        GLint bound = 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glActiveTexture(GL_TEXTURE0);
        return static_cast<GLuint>(bound);
    }
};

} // namespace

TEST_F(ScenePass, ShadowMapsTakeTheFirstUnitsCountingOnlyShadowCastingLights) {
    Engine::Entity* torchEntity = engine->rootEntity->CreateChild();
    auto* torch = new Engine::SpotLight(10.0f, 35.0f);
    torch->SetDiffuse(glm::vec3(0.9f));
    torchEntity->AddComponent(torch);
    Engine::SpotLight* search = AddSearchLight(engine, glm::vec3(0.0f, 100.0f, 10.0f), glm::vec3(0.0f));
    StartScene();
    Frame();
    MainViewOnly();

    EXPECT_EQ(Int("numSpotLights"), 2);
    EXPECT_EQ(Int("spotLights[0].shadowCasting"), 0);
    EXPECT_EQ(Int("spotLights[1].shadowCasting"), 1);
    EXPECT_EQ(Int("spotLights[1].shadowMapIndex"), 0);
    EXPECT_EQ(Int("shadowMap0"), 0);
    EXPECT_EQ(engine->renderPass->firstFreeUnit, 1);
    EXPECT_EQ(BoundOn(0), search->shadowCamera->GetTextureId());
    // Cones arrive as cosines; positions and aims as world vectors.
    EXPECT_NEAR(Float("spotLights[1].cutOff"), std::cos(19.0f * 3.14159265f / 180.0f), 1e-6f);
    EXPECT_NEAR(Float("spotLights[1].outerCutOff"), std::cos(20.0f * 3.14159265f / 180.0f), 1e-6f);
    EXPECT_EQ(Vec3("spotLights[1].position"), glm::vec3(0.0f, 100.0f, 10.0f));
    EXPECT_EQ(Vec3("spotLights[1].direction"), glm::vec3(0.0f, -100.0f, -10.0f));
}

TEST_F(ScenePass, LightConstantsReachTheShaderAtTheNextFrameAfterAChangeAndNotBefore) {
    Engine::SpotLight* light = AddSearchLight(engine, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f));
    AddSun(engine, 1.0f);
    StartScene();
    Frame();
    EXPECT_EQ(Vec3("spotLights[0].diffuse"), glm::vec3(0.9f));
    EXPECT_EQ(Vec3("dirLights[0].ambient"), glm::vec3(1.0f));
    EXPECT_EQ(Int("numDirLights"), 1);
    light->SetDiffuse(glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(engine->renderPass->lightsDirty);
    EXPECT_EQ(Vec3("spotLights[0].diffuse"), glm::vec3(0.9f));
    Frame();
    EXPECT_EQ(Vec3("spotLights[0].diffuse"), glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_FALSE(engine->renderPass->lightsDirty);

    // Moving the light needs no flag: positions are sent every frame.
    light->entity->transformation->Translate(glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(engine->renderPass->lightsDirty);
    Frame();
    EXPECT_EQ(Vec3("spotLights[0].position"), glm::vec3(5.0f, 100.0f, 0.0f));
}

TEST_F(ScenePass, AnEighthShadowCastingLightLightsWithoutShadowAndIsReportedOnce) {
    std::vector<Engine::SpotLight*> lights;
    for (int i = 0; i < 9; ++i)
        lights.push_back(AddSearchLight(engine, glm::vec3(10.0f * i, 100.0f, 0.0f), glm::vec3(10.0f * i, 0.0f, 0.0f)));
    testing::internal::CaptureStdout();
    StartScene();
    Frame();
    const std::string output = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lights[static_cast<size_t>(i)]->shadowCasting) << i;
    for (int i = 7; i < 9; ++i) {
        EXPECT_FALSE(lights[static_cast<size_t>(i)]->shadowCasting) << i;
        EXPECT_FALSE(lights[static_cast<size_t>(i)]->shadowCamera->active) << i;
        EXPECT_EQ(Int("spotLights[" + std::to_string(i) + "].shadowCasting"), 0);
    }
    EXPECT_EQ(Int("numSpotLights"), 9);
    EXPECT_EQ(Int("spotLights[6].shadowMapIndex"), 6);
    EXPECT_EQ(engine->renderPass->firstFreeUnit, 7);
    // The message is printed once per run of the program, so a test earlier in the same
    // process may already have seen it; it never appears twice.
    const std::string message = "shadow-casting spot lights";
    const size_t first = output.find(message);
    EXPECT_EQ(first == std::string::npos ? first : output.find(message, first + 1), std::string::npos);
}

TEST_F(ScenePass, WaterTexturesUseUnits12And13AndOnlyClippingCamerasClip) {
    std::vector<std::pair<Engine::Camera*, bool>> runs;
    engine->renderPass->AddOperation(new ClipProbe(camera, &runs));
    auto* reflection = new Engine::Camera(80.0f, 0.1f, 700.0f, width, height);
    reflection->mode = Engine::Camera::Mode::kColourWithDepthBuffer;
    reflection->providesReflection = true;
    reflection->enableClipping = true;
    reflection->clippingPlane = glm::vec4(0.0f, 1.0f, 0.0f, -20.0f);
    reflection->drawHud = false;
    camera->entity->CreateChild()->AddComponent(reflection);
    auto* refraction = new Engine::Camera(80.0f, 0.1f, 700.0f, width, height);
    refraction->mode = Engine::Camera::Mode::kColourWithDepthTexture;
    refraction->providesRefraction = true;
    refraction->enableClipping = true;
    refraction->clippingPlane = glm::vec4(0.0f, -1.0f, 0.0f, 20.0f);
    camera->entity->CreateChild()->AddComponent(refraction);
    StartScene();
    Frame();

    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], std::make_pair(camera, false)) << "the main view runs first and never clips";
    for (size_t i = 1; i < 3; ++i)
        EXPECT_TRUE(runs[i].second) << "water camera " << i;
    EXPECT_FALSE(glIsEnabled(GL_CLIP_DISTANCE0)) << "the pass switches clipping off again";

    MainViewOnly();
    // The sea's build of the material reads the water textures; the builds used by a view
    // without clipping have no clipping compiled in.
    const Engine::SceneMaterial& material = engine->renderPass->material;
    const GLuint water = material.ProgramFor(Engine::kRenderWater, false)->programId;
    EXPECT_EQ(IntIn(water, "reflectSampler"), 12);
    EXPECT_EQ(IntIn(water, "refractSampler"), 13);
    EXPECT_EQ(BoundOn(12), reflection->texture);
    EXPECT_EQ(BoundOn(13), refraction->texture);
    for (bool clipping : {false, true}) {
        const std::string source = material.ProgramFor(Engine::kRenderLit, clipping)->definitions;
        EXPECT_NE(source.find(std::string("SCENE_CLIPPING ") + (clipping ? "1" : "0")), std::string::npos) << source;
    }
    EXPECT_EQ(material.BoundProgram(), engine->renderPass->program) << "the pass leaves the lit build bound";
    reflection->ReleaseTarget();
    refraction->ReleaseTarget();
}

// A draw runs the build of its render type whose lamp paths fit the lights that reach it: none,
// exactly one (a search light's map read through "drawShadowMap"), or a loop over several; it
// takes its own inputs along.
TEST_F(ScenePass, EachDrawRunsTheBuildWhoseLampPathsFitItsLightsAndKeepsItsInputs) {
    Engine::Entity* torchEntity = engine->rootEntity->CreateChild();
    torchEntity->transformation->Translate(glm::vec3(-200.0f, 50.0f, 0.0f));
    auto* torch = new Engine::SpotLight(10.0f, 35.0f);
    torchEntity->AddComponent(torch);
    torch->shadowCamera->LookAt(glm::vec3(-200.0f, 0.0f, 0.0f));
    // Light 1 gets shadow map 0 and light 2 map 1.
    AddSearchLight(engine, glm::vec3(200.0f, 100.0f, 0.0f), glm::vec3(200.0f, 0.0f, 0.0f));
    AddSearchLight(engine, glm::vec3(400.0f, 100.0f, 0.0f), glm::vec3(400.0f, 0.0f, 0.0f));
    StartScene();
    Frame();
    MainViewOnly();

    using Engine::SceneMaterial;
    Engine::RenderPass* scene = engine->renderPass;
    engine->renderingCamera = camera;
    for (bool specularMap : {true, false}) {
        scene->UseProgramFor(Engine::kRenderLit, specularMap);
        const SceneMaterial::Variant full = scene->material.BoundVariant();
        EXPECT_EQ(full.lamps, SceneMaterial::kLampLoop);
        EXPECT_EQ(full.searchLights, SceneMaterial::kLampLoop);
        Engine::DrawInputs inputs;
        inputs.model = glm::mat4(1.0f);
        inputs.model[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
        inputs.renderType = Engine::kRenderLit;
        inputs.diffuseUnit = inputs.specularUnit = 9;
        scene->SetDrawInputs(inputs);
        struct Case {
            const char* name;
            Engine::BoundingBox box;
            int lamps, searchLights; // the lights that reach the box
            int searchLight, map;    // with one search light: which, and its map
        };
        auto along = [](float fromX, float toX) {
            return Engine::BoundingBox{glm::vec3(fromX, -5.0f, -5.0f), glm::vec3(toX - fromX, 10.0f, 10.0f)};
        };
        const Case cases[] = {
            {"far from all", along(-5.0f, 5.0f), 0, 0, -1, -1},
            {"under the torch", along(-205.0f, -195.0f), 1, 0, -1, -1},
            {"under the second search light", along(395.0f, 405.0f), 0, 1, 2, 1},
            {"under the first search light", along(195.0f, 205.0f), 0, 1, 1, 0},
            {"under the torch and the first search light", along(-205.0f, 205.0f), 1, 1, 1, 0},
            {"under both search lights", along(195.0f, 405.0f), 0, 2, -1, -1},
            {"under all three", along(-205.0f, 405.0f), 1, 2, -1, -1},
            {"far again", along(-5.0f, 5.0f), 0, 0, -1, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (specularMap ? ", with a specular map" : ", without"));
            scene->SelectLightsFor(c.box);
            const SceneMaterial::Variant& bound = scene->material.BoundVariant();
            EXPECT_EQ(bound.renderType, full.renderType);
            EXPECT_EQ(bound.clipping, full.clipping);
            EXPECT_EQ(bound.specularMap, specularMap);
            // The build's GLSL was compiled for these lamp paths.
            const std::string& definitions = scene->material.BoundProgram()->definitions;
            EXPECT_NE(definitions.find("SCENE_LAMPS " + std::to_string(c.lamps)), std::string::npos) << definitions;
            EXPECT_NE(definitions.find("SCENE_SEARCH_LIGHTS " + std::to_string(c.searchLights)), std::string::npos)
                << definitions;
            EXPECT_NE(definitions.find(std::string("SCENE_SPECULAR_MAP ") + (specularMap ? "1" : "0")),
                      std::string::npos) << definitions;
            const GLuint id = scene->material.BoundProgram()->programId;
            glm::mat4 model(0.0f);
            glGetUniformfv(id, glGetUniformLocation(id, "model"), &model[0][0]);
            EXPECT_EQ(model, inputs.model);
            EXPECT_EQ(IntIn(id, "material.diffuse"), 9);
            // What the build's lamp paths read of the lists.
            if (c.lamps == 1) {
                EXPECT_EQ(IntIn(id, "drawSpotLights[0]"), 0);
            }
            if (c.searchLights == 1) {
                EXPECT_EQ(IntIn(id, "drawShadowLights[0]"), c.searchLight);
                EXPECT_EQ(IntIn(id, "drawShadowMap"), c.map) << "the unit of the light's own map";
            }
            if (c.searchLights == 2) {
                EXPECT_EQ(IntIn(id, "drawShadowLightCount"), 2);
            }
        }
    }
}

// A draw that a search light reaches only in part runs that light's build only over the pixels
// where its cone can show, scissored, and the build without it over the rest of the draw's
// picture: the pieces tile the pixels where the draw can show once, and no piece lies where it
// cannot (each piece runs all of the draw's geometry again).
TEST_F(ScenePass, ADrawPartlyUnderASearchLightRunsItsBuildOnlyWhereTheConeCanShow) {
    const glm::vec3 pool(0.0f, 0.0f, -150.0f);
    AddSearchLight(engine, pool + glm::vec3(0.0f, 100.0f, 0.0f), pool);
    StartScene();
    Frame();
    MainViewOnly();
    Engine::RenderPass* scene = engine->renderPass;
    engine->renderingCamera = camera;
    scene->UseProgramFor(Engine::kRenderLit);

    struct Piece {
        bool scissored;
        glm::ivec4 rect;
        bool searchLight;
    };
    std::vector<Piece> pieces;
    auto record = [&] {
        Piece piece{glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, glm::ivec4(0), false};
        glGetIntegerv(GL_SCISSOR_BOX, &piece.rect[0]);
        piece.searchLight = scene->material.BoundVariant().searchLights == Engine::SceneMaterial::kOneLamp;
        pieces.push_back(piece);
    };
    const glm::ivec2 view(camera->width, camera->height);

    const Engine::BoundingBox wide{{-500.0f, -5.0f, -400.0f}, {1000.0f, 10.0f, 400.0f}};
    const glm::ivec4 shown = camera->PixelRect(wide);
    ASSERT_GT(shown.z * shown.w, 0);
    ASSERT_LT(shown.w, view.y) << "the ground in front fills the lower part of the view only";
    scene->DrawLit(wide, record);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].searchLight) << "the lit part first";
    const glm::ivec2 centre = ScreenPixel(camera, pool);
    const glm::ivec4 lit = pieces[0].rect;
    EXPECT_TRUE(centre.x >= lit.x && centre.x < lit.x + lit.z && view.y - 1 - centre.y >= lit.y &&
                view.y - 1 - centre.y < lit.y + lit.w)
        << "the pool's centre at " << centre.x << " " << centre.y;
    EXPECT_LT(lit.z * lit.w, view.x * view.y / 4) << "a 20° pool 180 units away is a small part of the view";
    std::vector<glm::ivec4> rects;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].scissored) << i;
        EXPECT_EQ(pieces[i].searchLight, i == 0) << i;
        rects.push_back(pieces[i].rect);
    }
    ExpectTilesExactly(rects, shown);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the pass leaves the scissor off";

    // A draw lying across the pool's near edge only: its picture reaches beside and below the
    // lit part but not above it, so no piece is drawn there.
    pieces.clear();
    const Engine::BoundingBox nearHalf{{-500.0f, -5.0f, -150.0f}, {1000.0f, 10.0f, 100.0f}};
    const glm::ivec4 nearShown = camera->PixelRect(nearHalf);
    scene->DrawLit(nearHalf, record);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_LE(pieces.size(), 4u);
    rects.clear();
    for (const Piece& piece : pieces) {
        const glm::ivec4 a = piece.rect;
        EXPECT_LE(a.y + a.w, nearShown.y + nearShown.w) << "nothing above the draw's picture";
        rects.push_back(a);
    }
    ExpectTilesExactly(rects, nearShown);

    // A small draw in the middle of the pool: all it shows is lit, one unscissored draw.
    pieces.clear();
    scene->DrawLit(Engine::BoundingBox{pool - glm::vec3(2.0f, 1.0f, 2.0f), {4.0f, 2.0f, 4.0f}}, record);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FALSE(pieces[0].scissored);
    EXPECT_TRUE(pieces[0].searchLight);

    // Far from the pool: one draw, unscissored, without the light.
    pieces.clear();
    scene->DrawLit(Engine::BoundingBox{{200.0f, -5.0f, -400.0f}, {300.0f, 10.0f, 400.0f}}, record);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FALSE(pieces[0].scissored);
    EXPECT_FALSE(pieces[0].searchLight);

    // A water camera's view, which looks up no shadows, is not cut into pieces.
    pieces.clear();
    camera->enableClipping = true;
    scene->UseProgramFor(Engine::kRenderLit);
    scene->DrawLit(Engine::BoundingBox{{-500.0f, -5.0f, -400.0f}, {1000.0f, 10.0f, 400.0f}}, record);
    camera->enableClipping = false;
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FALSE(pieces[0].scissored);
    EXPECT_TRUE(pieces[0].searchLight);
}

// Each camera's run orders its draws for the depth test: screen images first, opaque draws
// nearest to that camera first, then the sea, the sky and blended draws, each of these in
// registration order.
TEST_F(ScenePass, DrawsRunByLayerAndOpaqueOnesNearestFirst) {
    using Engine::SceneDraw;
    std::vector<std::string> order;
    auto add = [&](const char* name, SceneDraw::Layer layer, glm::vec3 centre) {
        engine->renderPass->AddOperation(new OrderProbe(camera, name, layer, centre, &order));
    };
    // Registered out of order on purpose; the camera stands at (0, 10, 30).
    add("blended", SceneDraw::kBlendedLayer, glm::vec3(0.0f, 10.0f, 29.0f));
    add("sky", SceneDraw::kSkyLayer, glm::vec3(0.0f));
    add("far rock", SceneDraw::kOpaqueLayer, glm::vec3(0.0f, 0.0f, -200.0f));
    add("sea", SceneDraw::kWaterLayer, glm::vec3(0.0f, 10.0f, 30.0f));
    add("near rock", SceneDraw::kOpaqueLayer, glm::vec3(0.0f, 10.0f, 20.0f));
    add("first screen", SceneDraw::kScreenLayer, glm::vec3(0.0f, 0.0f, -500.0f));
    add("middle rock", SceneDraw::kOpaqueLayer, glm::vec3(0.0f, 0.0f, -50.0f));
    add("second screen", SceneDraw::kScreenLayer, glm::vec3(0.0f));
    StartScene();
    order.clear();
    MainViewOnly();
    EXPECT_EQ(order, (std::vector<std::string>{"first screen", "second screen", "near rock", "middle rock",
                                               "far rock", "sea", "sky", "blended"}));

    // Another eye, another order of the opaque draws.
    camera->entity->transformation->Translate(glm::vec3(0.0f, 0.0f, -260.0f));
    order.clear();
    MainViewOnly();
    EXPECT_EQ(order, (std::vector<std::string>{"first screen", "second screen", "far rock", "middle rock",
                                               "near rock", "sea", "sky", "blended"}));
}

// The material's light arrays come from the engine's limits, not from numbers of its own: the
// lit build lists as many lamps as MAX_SPOT_LIGHTS and as many search lights as there are
// shadow map samplers.
TEST_F(ScenePass, TheMaterialsLightArraysAreAsLongAsTheEnginesLimits) {
    StartScene();
    const GLuint program = Program();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    GLint drawSpotLights = 0, drawShadowLights = 0;
    for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, i, sizeof name, nullptr, &size, &type, name);
        if (std::string(name) == "drawSpotLights[0]")
            drawSpotLights = size;
        if (std::string(name) == "drawShadowLights[0]")
            drawShadowLights = size;
    }
    EXPECT_EQ(drawSpotLights, Engine::ShaderLimit::kMaxSpotLights);
    EXPECT_EQ(drawShadowLights, Engine::ShaderLimit::kShadowMaps);
    const std::string last = "spotLights[" + std::to_string(Engine::ShaderLimit::kMaxSpotLights - 1) + "].position";
    const std::string beyond = "spotLights[" + std::to_string(Engine::ShaderLimit::kMaxSpotLights) + "].position";
    EXPECT_NE(glGetUniformLocation(program, last.c_str()), -1);
    EXPECT_EQ(glGetUniformLocation(program, beyond.c_str()), -1);
    for (int map = 0; map < Engine::ShaderLimit::kShadowMaps; ++map)
        EXPECT_NE(glGetUniformLocation(program, ("shadowMap" + std::to_string(map)).c_str()), -1) << map;
}
