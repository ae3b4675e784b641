#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "platform/FrameProfiler.h"
#include "render/ProfileStepName.h"
#include "render/RenderPass.h"
#include "render/RenderTarget.h"

namespace Engine {

Camera::Camera(float fov, float nearPlane, float farPlane, int width, int height)
    : width(width), height(height), fov(fov), nearPlane(nearPlane), farPlane(farPlane) {
    SetAspect(static_cast<float>(width) / static_cast<float>(height));
}

void Camera::SetAspect(float newAspect) {
    aspect = newAspect;
    projection = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
    const float t = std::tan(glm::radians(fov) / 2.0f);
    nearHalfHeight = t * nearPlane;
    nearHalfWidth = nearHalfHeight * aspect;
    farHalfHeight = t * farPlane;
    farHalfWidth = farHalfHeight * aspect;
    frustumDirty = true;
}

void Camera::OnViewResized(int windowWidth, int windowHeight) {
    if (viewScale <= 0.0f)
        return;
    const auto scaled = [this](int side) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * viewScale)));
    };
    SetAspect(static_cast<float>(windowWidth) / static_cast<float>(windowHeight));
    // Screen sprites are placed in the window's pixels from its top-left corner.
    hudProjection = glm::ortho(0.0f, static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0.0f,
                               -1.0f, 1.0f);
    // The main view samples the pictures other cameras drew in the frame before (the sea's
    // reflection and refraction). A picture made anew holds nothing yet: drawn now, the very
    // next frame at the new size shows the sea as it should be, not for one frame blank.
    if (Resize(scaled(windowWidth), scaled(windowHeight)))
        Render();
}

void Camera::Init() {
    if (!active)
        return;
    GameEngine* engine = entity->engine;
    if (!drawPass)
        drawPass = engine->renderPass;
    RenderTarget::Create(*this);
    engine->cameraPass->AddOperation(new CameraRenderOperation(this));
}

void Camera::ReleaseTarget() { RenderTarget::Release(*this); }

void Camera::LookAt(const glm::vec3& point) {
    target = point;
    frustumDirty = true;
    OnTransformationChanged();
}

glm::vec3 Camera::EyePosition() const { return entity->transformation->WorldPosition(); }

void Camera::UpdateView() {
    const glm::vec3 eye = EyePosition();
    view = glm::lookAt(eye, target, Frustum::UsableUp(eye, target, up));
    frustumDirty = true;
    viewDirty = false;
}

void Camera::UpdateFrustum() {
    const glm::vec3 eye = EyePosition();
    Frustum::Planes(eye, target, up, nearPlane, farPlane, glm::vec2(nearHalfWidth, nearHalfHeight),
                    glm::vec2(farHalfWidth, farHalfHeight), frustumPlanes);
    if (lightConeDegrees > 0.0f)
        lightCone = SpotCone::Towards(eye, target, lightConeDegrees);
    frustumDirty = false;
}

int Camera::BoxInFrustum(const BoundingBox& box) const { return Frustum::BoxInside(frustumPlanes, box); }

bool Camera::PointInFrustum(const glm::vec3& point) const { return Frustum::PointInside(frustumPlanes, point); }

bool Camera::BoxClippedAway(const BoundingBox& box) const {
    return enableClipping && Frustum::BoxCutAway(clippingPlane, box);
}

bool Camera::CanSkip(const BoundingBox& box) const {
    if (lightConeDegrees > 0.0f && !lightCone.MayReach(box))
        return true;
    return BoxClippedAway(box) || BoxInFrustum(box) == kOutside;
}

glm::ivec4 Camera::PixelRect(const BoundingBox& box) const {
    return Frustum::PixelRect(projection * view, nearPlane, width, height, box);
}

bool Camera::TooSmallToDraw(const BoundingBox& box) const {
    if (smallestDrawPixels <= 0.0f)
        return false;
    // The box's bounding sphere seen from the eye: its width in pixels is its angular size
    // over the view's angle per pixel (the vertical one; pixels are square).
    const float radius = 0.5f * glm::length(box.size);
    const float distance = glm::length(box.corner + 0.5f * box.size - EyePosition());
    if (distance <= radius)
        return false;
    const float pixelsPerRadian = 0.5f * static_cast<float>(height) / std::tan(glm::radians(0.5f * fov));
    return 2.0f * std::asin(radius / distance) * pixelsPerRadian < smallestDrawPixels;
}

bool Camera::LeavesLampsOff(const BoundingBox& box) const {
    return smallestLampLitSize > 0.0f && glm::length(box.size) < smallestLampLitSize;
}

bool Camera::Resize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height)
        return false;
    const bool hadTarget = framebuffer != 0;
    ReleaseTarget();
    width = newWidth;
    height = newHeight;
    if (hadTarget)
        RenderTarget::Create(*this);
    return hadTarget;
}

int Camera::LightConeHalfSize() const {
    const int half = std::max(width, height) / 2;
    if (lightConeDegrees <= 0.0f || lightConeDegrees >= 0.5f * fov)
        return half;
    // The cone's radius on the map, plus the texel the shadow filter reads beyond a point and
    // one for rounding.
    const float fraction = std::tan(glm::radians(lightConeDegrees)) / std::tan(glm::radians(0.5f * fov));
    return std::min(half, static_cast<int>(std::ceil(fraction * static_cast<float>(half))) + 2);
}

void Camera::Render() {
    FRAME_PROFILE_STEP(ProfileStepName(*this));
    GameEngine* engine = entity->engine;
    if (viewDirty)
        UpdateView();
    Camera* previous = engine->renderingCamera;
    engine->renderingCamera = this;
    if (frustumDirty)
        UpdateFrustum();
    if (framebuffer != 0) {
        // The target texture may still be bound on the current unit from the last frame's
        // sampling; unbind it before rendering into it.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    glViewport(0, 0, width, height);
    drawPass->Run();
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine->renderingCamera = previous;
}

void CameraRenderOperation::Execute() { static_cast<Camera*>(component)->Render(); }

void CameraRenderOperation::Release() { static_cast<Camera*>(component)->ReleaseTarget(); }

int CameraRenderOperation::GetOrder() {
    Camera* camera = static_cast<Camera*>(component);
    return camera->entity->engine->playerCamera == camera ? -1000 : 0;
}

} // namespace Engine
