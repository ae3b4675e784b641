// Screen sprites with a real GL context: the quad in whole-pixel half sizes, its bounds, render
// type 1 and no shadow; and the image shown upright at its own size where its entity stands.

#include "GlTestSupport.h"
#include "SceneBuilders.h"
#include "TerrainTestFiles.h"

#include "resources/Mesh.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

using namespace GlTest;

namespace {

class Sprite : public EngineTest {};

glm::u8vec3 PixelAt(const std::vector<uint8_t>& rgba, int width, int height, int x, int yFromTop) {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 4];
    return glm::u8vec3(p[0], p[1], p[2]);
}

} // namespace

TEST_F(Sprite, TheQuadHasWholePixelHalfSizesAndTheDesignedCorners) {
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

TEST_F(Sprite, AnImageFileIsShownUprightAtItsPixelSizeAroundItsEntity) {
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
