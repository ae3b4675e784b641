// The material binding and the filter overrides of F4 (sampling) and F5 (mipmaps): each image
// texture is re-filtered once per key press, and gets its mip chain when a filter first needs
// one; cameras' render targets never are re-filtered.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include "engine/Entity.h"
#include "render/Camera.h"
#include "render/MaterialBinding.h"

using namespace GlTest;

namespace {

// Key presses change the engine's debug state, and a later Bind or a drawn frame carries that
// state over to a texture; the tests then read the result back from GL. Both helpers leave the
// texture they inspect bound on the active unit, so a test that checks what Bind bound must query
// the binding before calling them.
class MaterialBinding : public EngineTest {
protected:
    // How many levels of the texture have an image, from level 0 on.
    static int MipLevels(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        int levels = 0;
        // A level without an image reports width 0, which ends the count. The cap of 8 is enough
        // for textures up to 128 texels wide; a 16-texel one stops at 5.
        while (levels < 8) {
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_WIDTH, &width);
            if (width == 0)
                break;
            ++levels;
        }
        return levels;
    }

    // Looks at level 1 alone, so it tells whether a chain was begun, not whether it is complete. A
    // texture one texel wide would give false even with mipmaps, as its chain is level 0 only.
    static bool HasMipmaps(GLuint texture) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
        return width > 0;
    }
};

} // namespace

TEST_F(MaterialBinding, BindsTheTextureOnTheActiveUnitAndLeavesFiltersAloneWithoutAKeyPress) {
    Engine::TextureResource* texture = SolidTexture(10, 20, 30, 255, 8);
    glActiveTexture(GL_TEXTURE5);
    Engine::MaterialBinding::Bind(engine, texture);
    GLint bound = 0;
    // GL answers for the unit that is active now, so this has to be read before unit 0 is selected
    // again.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->textureId);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texture->appliedSamplingGeneration, 0u);
}

TEST_F(MaterialBinding, F4SwitchesBothFiltersOncePerPressForEveryTexture) {
    Engine::TextureResource* first = SolidTexture(1, 1, 1);
    Engine::TextureResource* second = SolidTexture(2, 2, 2);
    Press(SDL_SCANCODE_F4);
    ASSERT_FALSE(engine->debug.linearSampling);
    // Two textures share one press: binding the first must not use the press up for the second.
    // Each texture keeps the generation it last applied, to be compared with the engine's.
    for (Engine::TextureResource* texture : {first, second}) {
        Engine::MaterialBinding::Bind(engine, texture);
        EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texture->appliedSamplingGeneration, engine->debug.samplingGeneration);
    }
    // Later draws in the same state do not touch the texture again.
    glBindTexture(GL_TEXTURE_2D, first->textureId);
    // The filter is changed behind Bind's back as a marker: if Bind applied the current state
    // again, it would turn back to GL_NEAREST.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Engine::MaterialBinding::Bind(engine, first);
    EXPECT_EQ(TextureParameter(first->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // The next press applies again, and stays applied after the flags are long set.
    Press(SDL_SCANCODE_F4);
    ASSERT_TRUE(engine->debug.linearSampling);
    Engine::MaterialBinding::Bind(engine, first);
    // The minification filter is the telling one here. It was still GL_NEAREST from the first
    // press, while the marker had already made the magnification filter linear.
    EXPECT_EQ(TextureParameter(first->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(first->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(MaterialBinding, F5StepsTheMinificationFilterThroughTheMipmapLevels) {
    Engine::TextureResource* texture = SolidTexture(9, 9, 9, 255, 16);
    // Entry i belongs to level i + 1, and the fifth press wraps round: press 4 gives (4 + 1) % 5 =
    // 0, plain GL_LINEAR.
    const GLint expected[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                              GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR};
    for (int press = 0; press < 5; ++press) {
        Press(SDL_SCANCODE_F5);
        ASSERT_EQ(engine->debug.mipmapLevel, (press + 1) % 5);
        Engine::MaterialBinding::Bind(engine, texture);
        EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MIN_FILTER), expected[press]) << "level " << engine->debug.mipmapLevel;
        // Magnification has no mipmapped modes in GL, so F5 must leave this filter as it was.
        EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        if (press == 0) {
            EXPECT_TRUE(HasMipmaps(texture->textureId)) << "level 1 generates the mip chain";
        }
    }
}

TEST_F(MaterialBinding, ATextureFirstBoundAtAnyMipmappedLevelGetsItsMipChain) {
    // Each texture is made after the press to its level, so only the first one sees level 1.
    struct Case {
        int level;
        GLint filter;
        bool mipChain;
    };
    // The rows follow the order in which F5 steps through the levels, one press per row, so they
    // cannot be reordered. Level 0 comes last, after the wrap, and shows that a new texture gets
    // no chain when its filter needs none.
    const Case cases[] = {{1, GL_NEAREST_MIPMAP_NEAREST, true},
                          {2, GL_LINEAR_MIPMAP_NEAREST, true},
                          {3, GL_NEAREST_MIPMAP_LINEAR, true},
                          {4, GL_LINEAR_MIPMAP_LINEAR, true},
                          {0, GL_LINEAR, false}};
    for (const Case& c : cases) {
        Press(SDL_SCANCODE_F5);
        ASSERT_EQ(engine->debug.mipmapLevel, c.level);
        Engine::TextureResource* late = SolidTexture(5, 5, 5, 255, 16);
        Engine::MaterialBinding::Bind(engine, late);
        EXPECT_EQ(TextureParameter(late->textureId, GL_TEXTURE_MIN_FILTER), c.filter) << "level " << c.level;
        EXPECT_EQ(MipLevels(late->textureId), c.mipChain ? 5 : 1) << "16, 8, 4, 2, 1; level " << c.level;
        EXPECT_EQ(late->hasMipmaps, c.mipChain) << "level " << c.level;
    }
}

// In GL a texture whose minification filter needs mipmaps but whose chain is missing is
// incomplete, and shaders sample it as black. Checking the filter alone would not reveal that, so
// this test compares drawn colours.
TEST_F(MaterialBinding, AMinifiedTextureFirstDrawnAtAMipmappedLevelLooksAsItDoesWithoutMipmaps) {
    // Quads 4 units wide some 85 units away: each 64-texel texture covers a few pixels. A new
    // quad with a new texture is shown at each level, first drawn there; its one colour must
    // come out as at level 0, not black.
    AddSun(engine);
    Engine::Camera* camera = AddMainCamera(engine, glm::vec3(0.0f, 60.0f, 60.0f), glm::vec3(0.0f));
    auto show = [this](float x) {
        Engine::TextureResource* texture = SolidTexture(200, 150, 100, 255, 64);
        AddModel(engine, new GeneratedResource({HorizontalQuad(glm::vec3(0.0f), glm::vec2(4.0f), texture)}),
                 glm::vec3(x, 0.0f, 0.0f));
        return texture;
    };
    auto colourAt = [this, camera](float x) {
        const glm::ivec2 pixel = ScreenPixel(camera, glm::vec3(x, 0.0f, 0.0f));
        const std::vector<uint8_t> window = ReadWindowPixels(width, height);
        // The rows of the window picture run opposite to the screen pixel's y, hence the flip: y =
        // 0 reads row height - 1. Each pixel takes 4 bytes, and alpha is left out.
        const uint8_t* p = &window[(static_cast<size_t>(height - 1 - pixel.y) * width + pixel.x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };

    show(-16.0f);
    StartScene();
    Frame();
    const glm::ivec3 reference = colourAt(-16.0f);
    // Without this floor an all-black picture would match itself at every level and the comparison
    // below would pass.
    ASSERT_GT(reference.r, 60) << "the level 0 quad shows its colour";

    for (int level = 1; level <= 4; ++level) {
        Press(SDL_SCANCODE_F5);
        ASSERT_EQ(engine->debug.mipmapLevel, level);
        // Levels 1 to 4 land at x = -8, 0, 8 and 16. With quads 4 units wide, the new one never
        // covers an earlier one.
        const float x = -16.0f + 8.0f * static_cast<float>(level);
        Engine::TextureResource* texture = show(x);
        Frames(2); // the model is initialised, then drawn
        EXPECT_TRUE(HasMipmaps(texture->textureId)) << "level " << level;
        // A black quad would miss the reference red by more than 60, far beyond the tolerance of
        // 6.
        const glm::ivec3 colour = colourAt(x);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(colour[channel], reference[channel], 6)
                << "level " << level << ", channel " << channel;
    }
}

// No key is pressed between the two binds, so the second one applies the filter only if Load also
// made the texture forget the generation it had applied.
TEST_F(MaterialBinding, AReuploadedTextureGetsTheChosenFilterAgain) {
    Engine::TextureResource* texture = SolidTexture(3, 3, 3);
    Press(SDL_SCANCODE_F4);
    Engine::MaterialBinding::Bind(engine, texture);
    texture->Load(); // a fresh GL texture with the default filters
    Engine::MaterialBinding::Bind(engine, texture);
    EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(MaterialBinding, AReuploadedTextureGetsItsMipChainAgain) {
    Engine::TextureResource* texture = SolidTexture(3, 3, 3, 255, 16);
    Press(SDL_SCANCODE_F5);
    Press(SDL_SCANCODE_F5);
    Engine::MaterialBinding::Bind(engine, texture);
    ASSERT_EQ(MipLevels(texture->textureId), 5);
    texture->Load(); // a fresh GL texture of one level
    // The flag must describe the new texture: left true, it would claim a chain that the single
    // uploaded level does not have.
    EXPECT_FALSE(texture->hasMipmaps);
    Engine::MaterialBinding::Bind(engine, texture);
    EXPECT_EQ(TextureParameter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(MipLevels(texture->textureId), 5);
}

TEST_F(MaterialBinding, CameraRenderTargetsAreNeverRefiltered) {
    auto* camera = new Engine::Camera(80.0f, 0.1f, 700.0f, 32, 32);
    camera->mode = Engine::Camera::Mode::kColourWithDepthBuffer;
    engine->rootEntity->CreateChild()->AddComponent(camera);
    camera->Init();
    // Both overrides are pending at the bind, so a target treated like an image texture would lose
    // its linear filters.
    Press(SDL_SCANCODE_F4);
    Press(SDL_SCANCODE_F5);
    Engine::MaterialBinding::Bind(engine, camera);
    GLint bound = 0;
    // Read before HasMipmaps, which binds the texture itself and would make this check pass
    // regardless.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), camera->texture);
    EXPECT_EQ(TextureParameter(camera->texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(camera->texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_FALSE(HasMipmaps(camera->texture));
    // Released last, since the checks above still read the target's texture.
    camera->ReleaseTarget();
}
