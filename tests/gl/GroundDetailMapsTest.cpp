// The ground's fine detail on a small terrain of the test's own, in a temporary working
// directory: the maps made at load (the detail image with its mip chain, the layers' shares
// sampled nearest), F4 and F5 acting on the detail image and never on the shares, which
// builds the scene pass binds for the terrain's blocks (the detail build only for the main
// view, within the fade distance, with the setting on), and a broken layer image leaving the
// ground plain with one line that names it.

#include "GlTestSupport.h"
#include "SceneBuilders.h"
#include "StdoutCapture.h"
#include "TerrainTestFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "render/Camera.h"
#include "render/DrawInputs.h"
#include "render/RenderPass.h"
#include "render/SceneMaterial.h"
#include "render/ShaderProgram.h"
#include "render/ShaderTable.h"
#include "resources/HeightMapResource.h"
#include "resources/Mesh.h"
#include "resources/TextureResource.h"

using namespace GlTest;
using Engine::HeightMapResource;
using Engine::TextureResource;

namespace {

const std::string kHeightMap = "textures/heightmap.png";
const std::string kSandLayer = "textures/sand.png";
constexpr float kTerrainSize = 64.0f; // world units on a side
constexpr float kTerrainHeight = 128.0f;

class GroundDetailMaps : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        // Heights through all three bands, and three layers with grain of their own.
        WriteImage(kHeightMap, 8, 8, 3, [](int x, int y) {
            const uint8_t h = static_cast<uint8_t>((y * 8 + x) * 4);
            return glm::u8vec4(h, h, h, 255);
        });
        WriteImage(kSandLayer, 16, 16, 3,
                   [](int x, int y) { return glm::u8vec4(200, 180 + (x * 7 + y * 3) % 40, 100, 255); });
        WriteImage("textures/grass.png", 16, 16, 3,
                   [](int x, int y) { return glm::u8vec4(40, 120 + (x * 5 + y * 11) % 60, 40, 255); });
        WriteImage("textures/stone.png", 16, 16, 3,
                   [](int x, int y) { return glm::u8vec4(100 + (x * y) % 50, 110, 120, 255); });
    }
    void TearDown() override {
        delete dir;
        EngineTest::TearDown();
    }

    // A fresh terrain with the ground's detail, loaded, as a start of the game would make it.
    HeightMapResource* LoadTerrain() {
        auto* heights = new TextureResource(kHeightMap, false);
        heights->EnsureLoaded();
        auto* terrain = new HeightMapResource(heights, glm::vec3(kTerrainSize, kTerrainHeight, kTerrainSize), 32, 32);
        terrain->AddTexture(new TextureResource(kSandLayer, true), 0.0, 0.5);
        terrain->AddTexture(new TextureResource("textures/grass.png", true), 0.4, 0.75);
        terrain->AddTexture(new TextureResource("textures/stone.png", true), 0.6, 1.0);
        terrain->groundDetail = true;
        terrain->EnsureLoaded();
        return terrain;
    }

    static GLint LevelWidth(GLuint texture, int level) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        return width;
    }
};

} // namespace

TEST_F(GroundDetailMaps, TheDetailImageIsMipmappedAndFollowsF4AndF5WhileTheSharesStayNearest) {
    HeightMapResource* terrain = LoadTerrain();
    Engine::Mesh* mesh = terrain->mesh;
    ASSERT_NE(mesh->groundDetail, nullptr);
    ASSERT_NE(mesh->layerShares, nullptr);
    const GLuint detail = mesh->groundDetail->GetTextureId();
    const GLuint shares = mesh->layerShares->GetTextureId();
    EXPECT_EQ(LevelWidth(detail, 0), 512);
    EXPECT_EQ(LevelWidth(detail, 9), 1) << "the whole mip chain, down to one texel";
    EXPECT_EQ(TextureParameter(detail, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(LevelWidth(shares, 0), 8) << "one texel per height sample";
    EXPECT_EQ(LevelWidth(shares, 1), 0);

    // The terrain in view, close to the eye: drawn, it binds its maps.
    AddModel(engine, terrain);
    AddMainCamera(engine, glm::vec3(10.0f, 90.0f, 10.0f), glm::vec3(30.0f, 40.0f, 30.0f));
    StartScene();
    Frame();
    struct Step {
        SDL_Scancode key;
        GLint detailMin, detailMag;
    };
    const Step steps[] = {
        {SDL_SCANCODE_F4, GL_NEAREST, GL_NEAREST},
        {SDL_SCANCODE_F4, GL_LINEAR, GL_LINEAR},
        {SDL_SCANCODE_F5, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},
        {SDL_SCANCODE_F5, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key == SDL_SCANCODE_F4 ? "F4" : "F5");
        Press(step.key);
        Frame();
        EXPECT_EQ(TextureParameter(detail, GL_TEXTURE_MIN_FILTER), step.detailMin);
        EXPECT_EQ(TextureParameter(detail, GL_TEXTURE_MAG_FILTER), step.detailMag);
        EXPECT_EQ(TextureParameter(shares, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(TextureParameter(shares, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    }
}

// The terrain's blocks draw with the ground-detail build only in the main view, only where
// they reach within the fade's end of the eye, and only with the setting on; the draw's own
// inputs go along to whichever build it binds.
TEST_F(GroundDetailMaps, OnlyTheMainViewsBlocksNearTheEyeRunTheDetailBuild) {
    HeightMapResource* terrain = LoadTerrain();
    const glm::vec3 eye(10.0f, 90.0f, 10.0f);
    Engine::Camera* main = AddMainCamera(engine, eye, glm::vec3(30.0f, 40.0f, 30.0f));
    auto* reflection = new Engine::Camera(80.0f, 0.1f, 700.0f, width, height);
    reflection->enableClipping = true;
    reflection->clippingPlane = glm::vec4(0.0f, 1.0f, 0.0f, -20.0f);
    main->entity->CreateChild()->AddComponent(reflection);
    AddModel(engine, terrain);
    StartScene();
    Frame();

    Engine::RenderPass* scene = engine->renderPass;
    const float fadeEnd = Engine::ShaderLook::kGroundDetailFadeEnd;
    // A 10-unit box whose nearest point lies `distance` from the eye along x.
    auto at = [&eye](float distance) {
        return Engine::BoundingBox{eye + glm::vec3(distance, -5.0f, -5.0f), glm::vec3(10.0f)};
    };
    const Engine::BoundingBox around{eye - glm::vec3(5.0f), glm::vec3(10.0f)};
    struct Case {
        const char* name;
        Engine::Camera* camera;
        bool settingOn;
        Engine::BoundingBox box;
        bool detail;
    };
    const Case cases[] = {
        {"the block under the eye", main, true, around, true},
        {"a block half-way to the fade's end", main, true, at(0.5f * fadeEnd), true},
        {"a block just inside the fade's end", main, true, at(fadeEnd - 0.5f), true},
        {"a block just beyond the fade's end", main, true, at(fadeEnd + 0.5f), false},
        {"a block far away", main, true, at(300.0f), false},
        {"the block under the eye again", main, true, around, true},
        {"the block under the eye with the setting off", main, false, around, false},
        {"the block under the eye for the water's mirror camera", reflection, true, around, false},
        {"a block far away for the water's mirror camera", reflection, true, at(300.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->renderingCamera = c.camera;
        engine->settings.groundDetail = c.settingOn;
        // As the terrain's draw does: its build, its inputs, then the choice per block.
        scene->UseProgramFor(Engine::kRenderLit, false);
        Engine::DrawInputs inputs;
        inputs.model[3] = glm::vec4(c.box.corner, 1.0f);
        inputs.renderType = Engine::kRenderLit;
        inputs.diffuseUnit = inputs.specularUnit = 9;
        scene->SetDrawInputs(inputs);
        scene->UseGroundDetailFor(*terrain->mesh, c.box);
        scene->SelectLightsFor(c.box);

        const Engine::SceneMaterial::Variant& bound = scene->material.BoundVariant();
        EXPECT_EQ(bound.groundDetail, c.detail);
        EXPECT_EQ(bound.clipping, c.camera->enableClipping);
        const std::string& definitions = scene->material.BoundProgram()->definitions;
        EXPECT_NE(definitions.find(std::string("SCENE_GROUND_DETAIL ") + (c.detail ? "1" : "0")), std::string::npos)
            << definitions;
        const GLuint program = scene->material.BoundProgram()->programId;
        glm::mat4 model(0.0f);
        glGetUniformfv(program, glGetUniformLocation(program, "model"), &model[0][0]);
        EXPECT_EQ(model, inputs.model) << "the draw's inputs reach the build it runs";
        if (c.detail) {
            GLint unit = -1;
            glGetUniformiv(program, glGetUniformLocation(program, "groundDetail"), &unit);
            EXPECT_EQ(unit, Engine::TextureUnit::kGroundDetail);
            glGetUniformiv(program, glGetUniformLocation(program, "layerShares"), &unit);
            EXPECT_EQ(unit, Engine::TextureUnit::kLayerShares);
        }
    }
    engine->settings.groundDetail = true;
    reflection->ReleaseTarget();
}

// A layer image that cannot be read while the painting comes from its cache: the ground is
// drawn plain, and one line says which file and why.
TEST_F(GroundDetailMaps, ABrokenLayerImageLeavesTheGroundPlainWithOneLineNamingIt) {
    LoadTerrain(); // paints and caches the terrain texture
    ASSERT_TRUE(std::filesystem::exists(kHeightMap + ".tex.bmp"));
    std::string good;
    {
        std::ifstream in(kSandLayer, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* name;
        std::string contents; // "" : the file is removed
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", "cannot be read"},
        {"cut off", good.substr(0, good.size() / 2), "cannot be read (the PNG data"},
        {"not an image", "this is not a picture\n", "cannot be read (not a PNG, JPEG, BMP or TGA image)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(kSandLayer);
        if (!c.contents.empty())
            std::ofstream(kSandLayer, std::ios::binary) << c.contents;
        StdoutCapture capture;
        HeightMapResource* terrain = LoadTerrain();
        const std::string said = capture.Text();
        EXPECT_EQ(terrain->mesh->groundDetail, nullptr);
        EXPECT_EQ(terrain->mesh->layerShares, nullptr);
        EXPECT_EQ(terrain->mesh->diffuseTexture.size(), 1u) << "the painting is still drawn";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("Ground detail: " + kSandLayer + " " + c.reason, 0), 0u) << said;
        EXPECT_NE(said.find("; the ground is drawn without its fine detail"), std::string::npos) << said;
    }
}

// A block under the eye that reaches far beyond the detail's reach runs the detail build only
// over the rectangle where its near ground can show, scissored, and the build without it over
// the rest of its picture: the pieces tile the block's picture once.
TEST_F(GroundDetailMaps, ANearBlockRunsTheDetailBuildOnlyWhereItsNearGroundShows) {
    HeightMapResource* terrain = LoadTerrain();
    const glm::vec3 eye(0.0f, 5.0f, 0.0f);
    Engine::Camera* main = AddMainCamera(engine, eye, glm::vec3(100.0f, 2.0f, 0.0f), 80.0f);
    StartScene();
    Frame();
    Engine::RenderPass* scene = engine->renderPass;
    engine->renderingCamera = main;
    scene->UseProgramFor(Engine::kRenderLit, false);

    struct Piece {
        bool scissored;
        glm::ivec4 rect;
        bool detail;
    };
    std::vector<Piece> pieces;
    auto record = [&] {
        Piece piece{glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, glm::ivec4(0), scene->material.BoundVariant().groundDetail};
        glGetIntegerv(GL_SCISSOR_BOX, &piece.rect[0]);
        pieces.push_back(piece);
    };
    // Flat ground a block wide around the eye.
    const Engine::BoundingBox block{{-128.0f, -1.0f, -128.0f}, {256.0f, 1.0f, 256.0f}};
    const glm::ivec4 shown = main->PixelRect(block);
    ASSERT_GT(shown.z * shown.w, 0);
    scene->DrawMeshBlock(*terrain->mesh, block, record);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].detail) << "the near ground first";
    // Where the ground at the fade's end shows: everything nearer lies below it on screen.
    const glm::ivec2 fadeEnd = ScreenPixel(main, glm::vec3(Engine::ShaderLook::kGroundDetailFadeEnd, 0.0f, 0.0f));
    const int fadeEndRow = height - 1 - fadeEnd.y;
    const glm::ivec4 near = pieces[0].rect;
    EXPECT_EQ(near.y, shown.y) << "the near ground reaches the bottom of the block's picture";
    EXPECT_GT(near.y + near.w, fadeEndRow) << "the detail covers the ground up to the fade's end";
    EXPECT_LT(near.y + near.w, shown.y + shown.w) << "the far ground of the block has no detail build";
    std::vector<glm::ivec4> rects;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].scissored) << i;
        EXPECT_EQ(pieces[i].detail, i == 0) << i;
        rects.push_back(pieces[i].rect);
    }
    ExpectTilesExactly(rects, shown);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the pass leaves the scissor off";

    // Looking up at the sky: the near ground is out of view, the block draws once without it.
    pieces.clear();
    main->LookAt(eye + glm::vec3(100.0f, 60.0f, 0.0f));
    Frame();
    engine->renderingCamera = main;
    scene->UseProgramFor(Engine::kRenderLit, false);
    const glm::ivec4 farShown = main->PixelRect(block);
    scene->DrawMeshBlock(*terrain->mesh, block, record);
    if (farShown.z > 0 && farShown.w > 0) {
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_FALSE(pieces[0].detail);
    }
}
