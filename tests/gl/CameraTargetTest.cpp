// Cameras' render targets: what each mode attaches, that the framebuffers are complete, the
// "Unknown mode" error, which only an active camera can raise, that the engine's release at
// shutdown deletes every target, and that the scene pass samples the water cameras' targets.

#include "FatalErrorCatcher.h"
#include "GlTestSupport.h"
#include "SceneBuilders.h"

#include "engine/Entity.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/RenderPass.h"
#include "render/SpotLight.h"

using namespace GlTest;

namespace {

// Drives cameras through creation, drawing and release on a live GL context and reads the results
// back from GL itself, not only from the camera's fields. Some tests call Init() on one camera and
// inspect its framebuffer; the last two start a whole scene, where the main view's run copies the
// water cameras' texture names into the render pass. The fixture supplies cameras of a chosen mode
// and small GL queries. Mode, active flag and water flags are set before Init() or StartScene(),
// and binding 0 is restored after each query.
class CameraTarget : public EngineTest {
protected:
    // Width 64 and height 32 differ on purpose of the checks: a target created with the two
    // swapped would fail the size comparison. The camera hangs on a fresh child of the root, so
    // several can be added to one scene.
    Engine::Camera* AddCamera(Engine::Camera::Mode mode, bool active = true) {
        auto* camera = new Engine::Camera(80.0f, 0.1f, 700.0f, 64, 32);
        camera->mode = mode;
        camera->active = active;
        engine->rootEntity->CreateChild()->AddComponent(camera);
        return camera;
    }

    // Asks about whichever framebuffer is bound to GL_FRAMEBUFFER, so the caller binds the
    // camera's first. The value starts at -1 because GL leaves it untouched when the query fails,
    // and -1 matches no expected type or name.
    GLint Attachment(GLenum attachment, GLenum query) {
        GLint value = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, query, &value);
        return value;
    }

    // Runs the main camera's view alone; it renders first, so its operation is the first.
    void RunMainView() {
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_EQ(engine->cameraPass->operations[0]->component, engine->playerCamera);
        engine->cameraPass->operations[0]->Execute();
    }

    // Reads level 0 of the texture and leaves texture 0 bound on the active unit, so a caller must
    // rebind before making further queries of its own.
    GLint TextureLevel(GLuint texture, GLenum query) {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, query, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
};

} // namespace

TEST_F(CameraTarget, ModeOneRendersColourIntoATextureWithADepthRenderbuffer) {
    Engine::Camera* camera = AddCamera(Engine::Camera::Mode::kColourWithDepthBuffer);
    camera->Init();
    // Stops here on 0, since binding 0 selects the window's framebuffer and the checks below would
    // then describe the wrong object.
    ASSERT_NE(camera->framebuffer, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, camera->framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              camera->texture);
    EXPECT_EQ(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              camera->depthRenderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Depth lives in the renderbuffer in this mode, so no depth texture may exist beside it.
    EXPECT_EQ(camera->depthTexture, 0u);
    EXPECT_EQ(TextureLevel(camera->texture, GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(TextureLevel(camera->texture, GL_TEXTURE_HEIGHT), 32);
    EXPECT_EQ(camera->GetTextureId(), camera->texture);
    camera->ReleaseTarget();
}

TEST_F(CameraTarget, ModeTwoAddsADepthTextureInsteadOfTheRenderbuffer) {
    Engine::Camera* camera = AddCamera(Engine::Camera::Mode::kColourWithDepthTexture);
    camera->Init();
    glBindFramebuffer(GL_FRAMEBUFFER, camera->framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              camera->texture);
    EXPECT_EQ(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              camera->depthTexture);
    // The attachment queries need the framebuffer bound; the texture query below does not, so the
    // default is restored first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(camera->depthRenderbuffer, 0u);
    // The depth texture must keep the exact 32-bit format; a driver's or a caller's switch to
    // another depth format fails here.
    EXPECT_EQ(TextureLevel(camera->depthTexture, GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT32);
    camera->ReleaseTarget();
}

TEST_F(CameraTarget, ModeThreeIsADepthOnlyShadowMapClampedToDepthOne) {
    Engine::Camera* camera = AddCamera(Engine::Camera::Mode::kShadowMap);
    camera->Init();
    glBindFramebuffer(GL_FRAMEBUFFER, camera->framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(Attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    // In this mode the depth texture is stored in the camera's texture field, not in depthTexture,
    // which holds depth only beside a colour texture.
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              camera->texture);
    // The draw buffer is part of the framebuffer object's state, so it has to be read before the
    // binding goes back to 0.
    GLint drawBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Shadow comparisons rely on real depth precision: a 16-bit map would make shadows crawl
    // at the helicopters' working distances.
    EXPECT_GE(TextureLevel(camera->texture, GL_TEXTURE_DEPTH_SIZE), 24);
    glBindTexture(GL_TEXTURE_2D, camera->texture);
    GLint minFilter = 0, wrapS = 0;
    GLfloat border[4] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Nearest filtering returns stored depths unmixed. With the border clamp, a lookup beyond the
    // map yields the border's first component, 1.0, the farthest depth, so nothing out there
    // counts as nearer to the light.
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_BORDER);
    EXPECT_FLOAT_EQ(border[0], 1.0f);
    camera->ReleaseTarget();
}

TEST_F(CameraTarget, TheWindowModeCreatesNoGlObject) {
    Engine::Camera* camera = AddCamera(Engine::Camera::Mode::kWindow);
    camera->Init();
    EXPECT_EQ(camera->framebuffer, 0u);
    EXPECT_EQ(camera->texture, 0u);
    // The window camera owns no target, yet Init() still registers its one drawing operation.
    EXPECT_EQ(engine->cameraPass->operations.size(), 1u);
}

TEST_F(CameraTarget, AnUnknownModeIsFatalOnlyForAnActiveCamera) {
    TestFatal::ThrowOnFatal fatal;
    // The cast lets the enum carry numbers that the camera does not accept, 0 and 5 here.
    for (int mode : {0, 5}) {
        Engine::Camera* inactive = AddCamera(static_cast<Engine::Camera::Mode>(mode), false);
        // An inactive camera returns before its mode is judged, so the same bad value passes
        // quietly and creates nothing.
        EXPECT_NO_THROW(inactive->Init());
        EXPECT_EQ(inactive->framebuffer, 0u);
        Engine::Camera* active = AddCamera(static_cast<Engine::Camera::Mode>(mode), true);
        try {
            active->Init();
            ADD_FAILURE() << "mode " << mode << " must be refused";
        } catch (const TestFatal::FatalErrorThrown& error) {
            EXPECT_STREQ(error.what(), "Unknown mode");
        }
    }
    // Neither path may leave an operation behind: the inactive cameras register none, and the
    // refusal comes before registration.
    EXPECT_TRUE(engine->cameraPass->operations.empty());
}

// The scene pass takes the water's pictures from the cameras that provide them, at each run:
// only from cameras that render, and never a texture that was released.
TEST_F(CameraTarget, TheScenePassSamplesTheTexturesOfTheRenderingWaterCameras) {
    AddMainCamera(engine, {0.0f, 50.0f, 100.0f}, {0.0f, 0.0f, 0.0f});
    Engine::Camera* reflection = AddCamera(Engine::Camera::Mode::kColourWithDepthBuffer);
    reflection->providesReflection = true;
    Engine::Camera* refraction = AddCamera(Engine::Camera::Mode::kColourWithDepthTexture);
    refraction->providesRefraction = true;
    // Added after the rendering reflection camera, so a pass that simply took the last provider
    // would end up with this one.
    Engine::Camera* inactive = AddCamera(Engine::Camera::Mode::kColourWithDepthBuffer, false);
    inactive->providesReflection = true;
    StartScene();
    EXPECT_EQ(engine->renderPass->reflectionTexture, 0u) << "before the first run";
    EXPECT_EQ(engine->renderPass->refractionTexture, 0u);

    RunMainView();
    // Without this, two zeros would compare equal below and prove nothing.
    ASSERT_NE(reflection->texture, 0u);
    EXPECT_EQ(engine->renderPass->reflectionTexture, reflection->texture);
    EXPECT_EQ(engine->renderPass->refractionTexture, refraction->texture);

    // Only one of the two is released, which shows that each picture is looked up separately:
    // reflection falls to 0 while refraction keeps its texture.
    reflection->ReleaseTarget();
    RunMainView();
    EXPECT_EQ(engine->renderPass->reflectionTexture, 0u);
    EXPECT_EQ(engine->renderPass->refractionTexture, refraction->texture);
    refraction->ReleaseTarget();
}

TEST_F(CameraTarget, ReleasingTheCameraPassDeletesEveryTargetAndTheSceneStopsSamplingTheWater) {
    // The game's kinds of camera, started and drawn once: the window, a search light's shadow
    // map and the two water cameras.
    AddMainCamera(engine, {0.0f, 50.0f, 100.0f}, {0.0f, 0.0f, 0.0f});
    Engine::SpotLight* light = AddSearchLight(engine, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    Engine::Camera* reflection = AddCamera(Engine::Camera::Mode::kColourWithDepthBuffer);
    reflection->providesReflection = true;
    Engine::Camera* refraction = AddCamera(Engine::Camera::Mode::kColourWithDepthTexture);
    refraction->providesRefraction = true;
    for (Engine::Camera* camera : {reflection, refraction}) {
        camera->entity->transformation->Translate({0.0f, 50.0f, 100.0f});
        camera->LookAt({0.0f, 0.0f, 0.0f});
    }
    StartScene();
    Frame();
    Engine::Camera* shadow = light->shadowCamera;
    ASSERT_EQ(shadow->mode, Engine::Camera::Mode::kShadowMap);
    // One window view, one shadow map and two water views make four operations.
    ASSERT_EQ(engine->cameraPass->operations.size(), 4u);

    // The names are copied now because Release() zeroes the camera fields, and GL could not be
    // asked about them afterwards. The refraction camera contributes two textures, colour and
    // depth; the reflection camera contributes the only renderbuffer.
    const GLuint framebuffers[] = {shadow->framebuffer, reflection->framebuffer, refraction->framebuffer};
    const GLuint textures[] = {shadow->texture, reflection->texture, refraction->texture, refraction->depthTexture};
    const GLuint renderbuffer = reflection->depthRenderbuffer;
    // GL reports a name as an object only once it has been bound, so these checks prove real
    // objects exist before their deletion is tested.
    for (GLuint name : framebuffers)
        EXPECT_EQ(glIsFramebuffer(name), GL_TRUE) << name;
    for (GLuint name : textures)
        EXPECT_EQ(glIsTexture(name), GL_TRUE) << name;
    EXPECT_EQ(glIsRenderbuffer(renderbuffer), GL_TRUE);
    EXPECT_EQ(engine->renderPass->reflectionTexture, reflection->texture);

    // What GameEngine::Shutdown() does for the cameras while the context is still current.
    engine->cameraPass->Release();

    for (GLuint name : framebuffers)
        EXPECT_EQ(glIsFramebuffer(name), GL_FALSE) << name;
    for (GLuint name : textures)
        EXPECT_EQ(glIsTexture(name), GL_FALSE) << name;
    EXPECT_EQ(glIsRenderbuffer(renderbuffer), GL_FALSE);
    // Deleting the GL objects is not enough: a field still holding an old name could later refer
    // to somebody else's object.
    for (const Engine::Camera* camera : {shadow, reflection, refraction}) {
        EXPECT_EQ(camera->framebuffer, 0u);
        EXPECT_EQ(camera->texture, 0u);
        EXPECT_EQ(camera->depthTexture, 0u);
        EXPECT_EQ(camera->depthRenderbuffer, 0u);
    }
    // A deleted name may be handed out again: the scene pass must not sample it as water.
    RunMainView();
    // The operations outlive Release(), so the main view can run again; it finds both cameras'
    // textures at 0 and drops the names it kept from the earlier frame.
    EXPECT_EQ(engine->renderPass->reflectionTexture, 0u);
    EXPECT_EQ(engine->renderPass->refractionTexture, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
