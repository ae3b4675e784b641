// Screen sprites with a real GL context: the quad in whole-pixel half sizes, its bounds, render
// type 1 and no shadow; the image shown upright at its own size where its entity stands; and
// screens stacking newest on top, opaque or additive.

#include <algorithm>
#include <ostream>
#include <string>

#include "GlTestSupport.h"
#include "SceneBuilders.h"
#include "TerrainTestFiles.h"

#include "render/Model.h"
#include "resources/Mesh.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

using namespace GlTest;

namespace {

class SpriteResource : public EngineTest {};

glm::u8vec3 PixelAt(const std::vector<uint8_t>& rgba, int width, int height, int x, int yFromTop) {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 4];
    return glm::u8vec3(p[0], p[1], p[2]);
}

} // namespace

TEST_F(SpriteResource, TheQuadHasWholePixelHalfSizesAndTheDesignedCorners) {
    struct Case {
        int width, height;
        float hw, hh;
    };
    const Case cases[] = {{801, 3, 400, 1}, {640, 480, 320, 240}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        auto* pixels = new uint8_t[static_cast<size_t>(c.width) * c.height * 3]();
        auto* image = new Engine::TextureResource(pixels, c.width, c.height, "screen", 3, true);
        auto* sprite = new Engine::SpriteResource(image);
        EXPECT_EQ(sprite->name, "");
        EXPECT_TRUE(sprite->castsShadows) << "until loaded";
        sprite->EnsureLoaded();

        EXPECT_FALSE(sprite->castsShadows);
        EXPECT_NE(image->GetTextureId(), 0u) << "the sprite prepares its image";
        ASSERT_EQ(sprite->meshes.size(), 1u);
        const Engine::Mesh* mesh = sprite->meshes[0];
        ASSERT_EQ(mesh->vertices.size(), 4u);
        const glm::vec3 positions[4] = {
            {-c.hw, c.hh, 0}, {-c.hw, -c.hh, 0}, {c.hw, c.hh, 0}, {c.hw, -c.hh, 0}};
        const glm::vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(mesh->vertices[v].position, positions[v])
                << c.width << " x " << c.height << ", vertex " << v;
            EXPECT_EQ(mesh->vertices[v].texCoords, uvs[v]);
            EXPECT_EQ(mesh->vertices[v].normal, glm::vec3(0.0f));
            EXPECT_EQ(mesh->vertices[v].tangent, glm::vec3(0.0f));
        }
        EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 1}));
        EXPECT_EQ(mesh->drawMode, static_cast<GLenum>(GL_TRIANGLES));
        EXPECT_EQ(mesh->restartIndex, Engine::Mesh::kNoRestart);
        EXPECT_EQ(mesh->renderType, Engine::kRenderSprite);
        ASSERT_EQ(mesh->diffuseTexture.size(), 1u);
        EXPECT_EQ(mesh->diffuseTexture[0], static_cast<TextureRenderable*>(image));
        EXPECT_EQ(mesh->boundsMin, glm::vec3(-c.hw, -c.hh, 0));
        EXPECT_EQ(mesh->boundsMax, glm::vec3(c.hw, c.hh, 0));
        EXPECT_NE(mesh->vao, 0u);
    }
}

TEST_F(SpriteResource, AnImageFileIsShownUprightAtItsPixelSizeAroundItsEntity) {
    TemporaryWorkDir dir;
    // Top half red, bottom half blue, 64 × 48 pixels.
    WriteImage("textures/screen.png", 64, 48, 3,
               [](int, int y) { return y < 24 ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255); });
    auto* sprite = new Engine::SpriteResource(new Engine::TextureResource("textures/screen.png", true));
    AddModel(engine, sprite, glm::vec3(100.0f, 80.0f, 0.0f));
    AddMainCamera(engine, glm::vec3(0.0f, 10.0f, 10.0f), glm::vec3(0.0f));
    StartScene();
    Frames(2);

    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir.SaveArtefact("sprite-upright", window, width, height);
    // The sprite spans x 68 … 132 and y 56 … 104 (screen pixels, y down).
    EXPECT_EQ(PixelAt(window, width, height, 100, 62), glm::u8vec3(255, 0, 0)) << "red on top";
    EXPECT_EQ(PixelAt(window, width, height, 100, 98), glm::u8vec3(0, 0, 255)) << "blue below";
    EXPECT_EQ(PixelAt(window, width, height, 70, 60), glm::u8vec3(255, 0, 0));
    EXPECT_EQ(PixelAt(window, width, height, 130, 100), glm::u8vec3(0, 0, 255));
    EXPECT_EQ(PixelAt(window, width, height, 64, 80), glm::u8vec3(0, 0, 0)) << "left of the sprite";
    EXPECT_EQ(PixelAt(window, width, height, 100, 108), glm::u8vec3(0, 0, 0)) << "below the sprite";
}

namespace {

// Two screens over the same pixels, shown one frame apart. Opaque screens are drawn before the
// scene and additive ones after it, yet the one shown second must end up on top either way.
struct StackedScreens {
    const char* name;
    glm::u8vec4 first, second; // solid colours, alpha used by additive screens
    bool firstAdditive, secondAdditive;
    glm::ivec3 expected; // the colour where the two overlap
};

void PrintTo(const StackedScreens& screens, std::ostream* out) {
    *out << screens.name;
}

class ScreenStack : public EngineTest, public testing::WithParamInterface<StackedScreens> {
protected:
    // A 40 × 40 screen centred in the window, shown as the game shows its screens.
    void Show(const glm::u8vec4& colour, bool additive) {
        auto* image = SolidTexture(colour.r, colour.g, colour.b, colour.a, 40);
        Engine::Model* model = AddModel(engine, new Engine::SpriteResource(image),
                                        glm::vec3(width / 2, height / 2, 0.0f), false);
        model->alpha = additive ? 0.5f : 1.0f; // any alpha but 1 draws additively
    }
};

} // namespace

TEST_P(ScreenStack, TheScreenShownLastIsOnTop) {
    const StackedScreens& c = GetParam();
    AddMainCamera(engine, glm::vec3(0.0f, 10.0f, 10.0f), glm::vec3(0.0f));
    Show(c.first, c.firstAdditive);
    StartScene();
    Frame();
    Show(c.second, c.secondAdditive); // while running: initialised at the start of the next frame
    Frame();

    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    SaveArtefact(std::string("screen-stack-") + c.name, window, width, height);
    const glm::ivec3 centre(PixelAt(window, width, height, width / 2, height / 2));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(centre[channel], c.expected[channel], 2) << "channel " << channel;
}

// Additive screens add colour × alpha: 128 of green over black or red.
INSTANTIATE_TEST_SUITE_P(
    BothOrders, ScreenStack,
    testing::Values(
        StackedScreens{"blue-over-red", {255, 0, 0, 255}, {0, 0, 255, 255}, false, false, {0, 0, 255}},
        StackedScreens{"red-over-blue", {0, 0, 255, 255}, {255, 0, 0, 255}, false, false, {255, 0, 0}},
        StackedScreens{
            "added-green-over-red", {255, 0, 0, 255}, {0, 255, 0, 128}, false, true, {255, 128, 0}},
        StackedScreens{"red-over-added-green", {0, 255, 0, 128}, {255, 0, 0, 255}, true, false, {255, 0, 0}},
        StackedScreens{
            "added-blue-over-added-green", {0, 255, 0, 128}, {0, 0, 255, 128}, true, true, {0, 128, 128}}),
    [](const testing::TestParamInfo<StackedScreens>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
