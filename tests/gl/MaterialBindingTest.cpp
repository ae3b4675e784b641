// The material binding and the filter overrides of F4 (sampling) and F5 (mipmaps): each image
// texture is re-filtered once per key press; cameras' render targets never are.

#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include "engine/Entity.h"
#include "render/Camera.h"
#include "render/MaterialBinding.h"

using namespace GlTest;
using Engine::MaterialBinding;

namespace {

class Binding : public EngineTest {
protected:
    void Press(SDL_Scancode key) {
        engine->keyPressed[key] = true;
        engine->HandleFunctionKeys();
    }

    static GLint Filter(GLuint texture, GLenum which) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        return value;
    }

    static bool HasMipmaps(GLuint texture) {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
        return width > 0;
    }
};

} // namespace

TEST_F(Binding, BindsTheTextureOnTheActiveUnitAndLeavesFiltersAloneWithoutAKeyPress) {
    Engine::TextureResource* texture = SolidTexture(10, 20, 30, 255, 8);
    glActiveTexture(GL_TEXTURE5);
    MaterialBinding::Bind(engine, texture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture->textureId);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texture->appliedSamplingGeneration, 0u);
}

TEST_F(Binding, F4SwitchesBothFiltersOncePerPressForEveryTexture) {
    Engine::TextureResource* first = SolidTexture(1, 1, 1);
    Engine::TextureResource* second = SolidTexture(2, 2, 2);
    Press(SDL_SCANCODE_F4);
    ASSERT_FALSE(engine->linearSampling);
    for (Engine::TextureResource* texture : {first, second}) {
        MaterialBinding::Bind(engine, texture);
        EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texture->appliedSamplingGeneration, engine->samplingGeneration);
    }
    // Later draws in the same state do not touch the texture again.
    glBindTexture(GL_TEXTURE_2D, first->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    MaterialBinding::Bind(engine, first);
    EXPECT_EQ(Filter(first->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    // The next press applies again, and stays applied after the flags are long set.
    Press(SDL_SCANCODE_F4);
    ASSERT_TRUE(engine->linearSampling);
    MaterialBinding::Bind(engine, first);
    EXPECT_EQ(Filter(first->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Filter(first->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(Binding, F5StepsTheMinificationFilterThroughTheMipmapLevels) {
    Engine::TextureResource* texture = SolidTexture(9, 9, 9, 255, 16);
    const GLint expected[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                              GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR};
    for (int press = 0; press < 5; ++press) {
        Press(SDL_SCANCODE_F5);
        ASSERT_EQ(engine->mipmapLevel, (press + 1) % 5);
        MaterialBinding::Bind(engine, texture);
        EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MIN_FILTER), expected[press]) << "level " << engine->mipmapLevel;
        EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        if (press == 0) {
            EXPECT_TRUE(HasMipmaps(texture->textureId)) << "level 1 generates the mip chain";
        }
    }
}

TEST_F(Binding, ATextureFirstDrawnAfterLevelOneHasNoGeneratedMipmaps) {
    Press(SDL_SCANCODE_F5);
    Press(SDL_SCANCODE_F5);
    ASSERT_EQ(engine->mipmapLevel, 2);
    Engine::TextureResource* late = SolidTexture(5, 5, 5, 255, 16);
    MaterialBinding::Bind(engine, late);
    EXPECT_EQ(Filter(late->textureId, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_FALSE(HasMipmaps(late->textureId));
}

TEST_F(Binding, AReuploadedTextureGetsTheChosenFilterAgain) {
    Engine::TextureResource* texture = SolidTexture(3, 3, 3);
    Press(SDL_SCANCODE_F4);
    MaterialBinding::Bind(engine, texture);
    texture->Load(); // a fresh GL texture with the default filters
    MaterialBinding::Bind(engine, texture);
    EXPECT_EQ(Filter(texture->textureId, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(Binding, CameraRenderTargetsAreNeverRefiltered) {
    auto* camera = new Engine::Camera(80.0f, 0.1f, 700.0f, 32, 32);
    camera->mode = Engine::Camera::kModeColourWithDepthBuffer;
    engine->rootEntity->CreateChild()->AddComponent(camera);
    camera->Init();
    Press(SDL_SCANCODE_F4);
    Press(SDL_SCANCODE_F5);
    MaterialBinding::Bind(engine, camera);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), camera->texture);
    EXPECT_EQ(Filter(camera->texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Filter(camera->texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_FALSE(HasMipmaps(camera->texture));
    camera->ReleaseTarget();
}
