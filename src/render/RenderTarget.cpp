/*
 * Allocates and frees the GL objects behind a camera, choosing them by its mode and sizing them
 * from its width and height. Create writes the names into the camera and Release deletes whichever
 * are non-zero, so the camera's fields are the only record of what exists. Both need a current GL
 * context. Create overwrites names without deleting them, so a camera that already holds objects
 * must go through Release first.
 */
#include "render/RenderTarget.h"

#include <GL/glew.h>

#include "platform/FatalError.h"
#include "render/Camera.h"

namespace Engine {

namespace {
// Looks at the framebuffer bound for drawing, so it must run after the attachments are made and
// before the window is bound again.
void CheckFramebufferComplete() {
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        FatalError("Incomplete Framebuffer");
}
} // namespace

void RenderTarget::Create(Camera& camera) {
    const int width = camera.width, height = camera.height;
    camera.shadowMapContents = 0;
    switch (camera.mode) {
    case Camera::Mode::kColourWithDepthBuffer:
    case Camera::Mode::kColourWithDepthTexture:
        glGenFramebuffers(1, &camera.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, camera.framebuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glGenTextures(1, &camera.texture);
        glBindTexture(GL_TEXTURE_2D, camera.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, camera.texture, 0);
        // Both choices give the depth test its storage, but only the texture can be sampled by a
        // later pass.
        if (camera.mode == Camera::Mode::kColourWithDepthBuffer) {
            glGenRenderbuffers(1, &camera.depthRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, camera.depthRenderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, camera.depthRenderbuffer);
        } else {
            glGenTextures(1, &camera.depthTexture);
            glBindTexture(GL_TEXTURE_2D, camera.depthTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, camera.depthTexture, 0);
        }
        CheckFramebufferComplete();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    case Camera::Mode::kShadowMap: {
        glGenFramebuffers(1, &camera.framebuffer);
        glGenTextures(1, &camera.texture);
        glBindTexture(GL_TEXTURE_2D, camera.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // Nearest filtering returns stored depths as they are, where linear would blend those of
        // neighbouring texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // Depth 1.0 outside the map: whatever the light's map does not cover is lit.
        const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glBindFramebuffer(GL_FRAMEBUFFER, camera.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, camera.texture, 0);
        // No colour image is attached, so colour output is switched off; older GL versions
        // otherwise count the framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        // Cleared once whole: each frame then redraws only the part its light's cone covers.
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    }
    case Camera::Mode::kWindow:
        break;
    default:
        FatalError("Unknown mode");
    }
}

void RenderTarget::Release(Camera& camera) {
    if (camera.framebuffer != 0)
        glDeleteFramebuffers(1, &camera.framebuffer);
    if (camera.texture != 0)
        glDeleteTextures(1, &camera.texture);
    if (camera.depthTexture != 0)
        glDeleteTextures(1, &camera.depthTexture);
    if (camera.depthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &camera.depthRenderbuffer);
    // Zero means "none": a second Release deletes nothing, and RenderPass::TakeWaterTextures then
    // passes on 0 instead of a deleted texture's name.
    camera.framebuffer = camera.texture = camera.depthTexture = camera.depthRenderbuffer = 0;
    camera.shadowMapContents = 0;
    camera.stillCasters.Release();
}

} // namespace Engine
