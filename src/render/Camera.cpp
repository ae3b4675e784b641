#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "platform/FatalError.h"
#include "platform/FrameProfiler.h"
#include "render/ProfileStepName.h"
#include "render/RenderPass.h"

namespace Engine {

namespace {
void CheckFramebufferComplete() {
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        FatalError("Incomplete Framebuffer");
}

// A plane through three points, its normal facing the side from which P, Q, R run clockwise.
FrustumPlane PlaneFromPoints(const glm::vec3& p, const glm::vec3& q, const glm::vec3& r) {
    FrustumPlane plane;
    plane.normal = glm::normalize(glm::cross(r - q, p - q));
    plane.point = q;
    plane.d = -glm::dot(plane.normal, plane.point);
    return plane;
}

// `up` for a view along eye → target. A camera looking straight along its up vector (a spot
// light aimed straight down) has no defined roll; any perpendicular up is as good as another,
// and without one the view matrix and the frustum planes would be NaN.
glm::vec3 UsableUp(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 forward = target - eye;
    const float forwardLength = glm::length(forward);
    if (forwardLength == 0.0f || glm::length(glm::cross(forward / forwardLength, up)) > 1e-4f * glm::length(up))
        return up;
    return std::fabs(forward.z) < std::fabs(forward.x) ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
}
} // namespace

Camera::Camera(float fov, float nearPlane, float farPlane, int width, int height)
    : width(width), height(height), fov(fov), nearPlane(nearPlane), farPlane(farPlane) {
    aspect = static_cast<float>(width) / static_cast<float>(height);
    projection = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
    const float t = std::tan(glm::radians(fov) / 2.0f);
    nearHalfHeight = t * nearPlane;
    nearHalfWidth = nearHalfHeight * aspect;
    farHalfHeight = t * farPlane;
    farHalfWidth = farHalfHeight * aspect;
}

void Camera::Init() {
    if (!active)
        return;
    GameEngine* engine = entity->engine;
    if (!drawPass)
        drawPass = engine->renderPass;
    CreateTarget();
    if (providesReflection)
        engine->renderPass->reflectionTexture = GetTextureId();
    if (providesRefraction)
        engine->renderPass->refractionTexture = GetTextureId();
    engine->cameraPass->AddOperation(new CameraRenderOperation(this));
}

void Camera::CreateTarget() {
    switch (mode) {
    case Mode::kColourWithDepthBuffer:
    case Mode::kColourWithDepthTexture:
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0);
        if (mode == Mode::kColourWithDepthBuffer) {
            glGenRenderbuffers(1, &depthRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
        } else {
            glGenTextures(1, &depthTexture);
            glBindTexture(GL_TEXTURE_2D, depthTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTexture, 0);
        }
        CheckFramebufferComplete();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    case Mode::kShadowMap: {
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // Depth 1.0 outside the map: whatever the light's map does not cover is lit.
        const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        // Cleared once whole: each frame then redraws only the part its light's cone covers.
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    }
    case Mode::kWindow:
        break;
    default:
        FatalError("Unknown mode");
    }
}

void Camera::ReleaseTarget() {
    if (texture != 0 && entity) {
        // A deleted name may be handed out again: the scene pass must not sample it as water.
        RenderPass* scene = entity->engine->renderPass;
        if (scene->reflectionTexture == texture)
            scene->reflectionTexture = 0;
        if (scene->refractionTexture == texture)
            scene->refractionTexture = 0;
    }
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    if (depthTexture != 0)
        glDeleteTextures(1, &depthTexture);
    if (depthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &depthRenderbuffer);
    framebuffer = texture = depthTexture = depthRenderbuffer = 0;
}

void Camera::LookAt(const glm::vec3& point) {
    target = point;
    frustumDirty = true;
    OnTransformationChanged();
}

glm::vec3 Camera::EyePosition() const { return entity->transformation->WorldPosition(); }

void Camera::UpdateView() {
    const glm::vec3 eye = EyePosition();
    view = glm::lookAt(eye, target, UsableUp(eye, target, up));
    frustumDirty = true;
    viewDirty = false;
}

void Camera::UpdateFrustum() {
    const glm::vec3 eye = EyePosition();
    const glm::vec3 z = glm::normalize(eye - target);
    const glm::vec3 x = glm::normalize(glm::cross(UsableUp(eye, target, up), z));
    const glm::vec3 y = glm::cross(z, x);

    const glm::vec3 nc = eye - z * nearPlane;
    const glm::vec3 fc = eye - z * farPlane;
    const glm::vec3 ntl = nc + y * nearHalfHeight - x * nearHalfWidth;
    const glm::vec3 ntr = nc + y * nearHalfHeight + x * nearHalfWidth;
    const glm::vec3 nbl = nc - y * nearHalfHeight - x * nearHalfWidth;
    const glm::vec3 nbr = nc - y * nearHalfHeight + x * nearHalfWidth;
    const glm::vec3 ftl = fc + y * farHalfHeight - x * farHalfWidth;
    const glm::vec3 ftr = fc + y * farHalfHeight + x * farHalfWidth;
    const glm::vec3 fbl = fc - y * farHalfHeight - x * farHalfWidth;
    const glm::vec3 fbr = fc - y * farHalfHeight + x * farHalfWidth;

    frustumPlanes[kTop] = PlaneFromPoints(ntr, ntl, ftl);
    frustumPlanes[kBottom] = PlaneFromPoints(nbl, nbr, fbr);
    frustumPlanes[kLeft] = PlaneFromPoints(ntl, nbl, fbl);
    frustumPlanes[kRight] = PlaneFromPoints(nbr, ntr, fbr);
    frustumPlanes[kNear] = PlaneFromPoints(ntl, ntr, nbr);
    frustumPlanes[kFar] = PlaneFromPoints(ftr, ftl, fbl);
    if (lightConeDegrees > 0.0f)
        lightCone = SpotCone::Towards(eye, target, lightConeDegrees);
    frustumDirty = false;
}

int Camera::BoxInFrustum(const BoundingBox& box) const {
    int result = kInside;
    for (const FrustumPlane& plane : frustumPlanes) {
        // The corner farthest along the normal decides "outside"; the nearest one "crossing".
        glm::vec3 positive = box.corner, negative = box.corner;
        for (int axis = 0; axis < 3; ++axis) {
            if (plane.normal[axis] > 0.0f)
                positive[axis] += box.size[axis];
            if (plane.normal[axis] < 0.0f)
                negative[axis] += box.size[axis];
        }
        if (plane.Distance(positive) < 0.0f)
            return kOutside;
        if (plane.Distance(negative) < 0.0f)
            result = kIntersecting;
    }
    return result;
}

bool Camera::PointInFrustum(const glm::vec3& point) const {
    for (const FrustumPlane& plane : frustumPlanes)
        if (plane.Distance(point) < 0.0f)
            return false;
    return true;
}

bool Camera::BoxClippedAway(const BoundingBox& box) const {
    if (!enableClipping)
        return false;
    // The corner farthest along the plane's normal is the last one to be cut.
    const glm::vec3 normal(clippingPlane);
    glm::vec3 farthest = box.corner;
    for (int axis = 0; axis < 3; ++axis)
        if (normal[axis] > 0.0f)
            farthest[axis] += box.size[axis];
    return glm::dot(normal, farthest) + clippingPlane.w < 0.0f;
}

bool Camera::CanSkip(const BoundingBox& box) const {
    if (lightConeDegrees > 0.0f && !lightCone.MayReach(box))
        return true;
    return BoxClippedAway(box) || BoxInFrustum(box) == kOutside;
}

glm::ivec4 Camera::PixelRect(const BoundingBox& box) const {
    // What is drawn of the box is its part beyond the near plane (clip w is the distance in
    // front of the eye): the hull of the corners there and of the points where its edges
    // cross that plane. Its picture is the hull of theirs.
    const glm::mat4 clipFromWorld = projection * view;
    glm::vec4 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = clipFromWorld * glm::vec4(box.corner + box.size * glm::vec3(k & 1, (k >> 1) & 1, (k >> 2) & 1), 1.0f);
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    auto add = [&](const glm::vec4& clip) {
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
    };
    bool seen = false;
    for (int k = 0; k < 8; ++k) {
        if (corners[k].w >= nearPlane) {
            add(corners[k]);
            seen = true;
        }
        for (int axis = 1; axis < 8; axis <<= 1) {
            const int other = k | axis;
            if (other == k)
                continue;
            const glm::vec4 &a = corners[k], &b = corners[other];
            if ((a.w < nearPlane) != (b.w < nearPlane))
                add(glm::mix(a, b, (nearPlane - a.w) / (b.w - a.w)));
        }
    }
    if (!seen)
        return glm::ivec4(0);
    // A pixel more on each side for the rasteriser's rounding.
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    const glm::vec2 first = glm::floor((glm::max(low, -2.0f) * 0.5f + 0.5f) * size) - 1.0f;
    const glm::vec2 last = glm::ceil((glm::min(high, 2.0f) * 0.5f + 0.5f) * size) + 1.0f;
    const glm::ivec2 from = glm::ivec2(glm::clamp(first, glm::vec2(0.0f), size));
    const glm::ivec2 to = glm::ivec2(glm::clamp(last, glm::vec2(0.0f), size));
    return glm::ivec4(from, glm::max(to - from, glm::ivec2(0)));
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

void CameraRenderOperation::Execute() {
    Camera* camera = static_cast<Camera*>(component);
    FRAME_PROFILE_STEP(ProfileStepName(*camera));
    GameEngine* engine = camera->entity->engine;
    if (camera->viewDirty)
        camera->UpdateView();
    Camera* previous = engine->renderingCamera;
    engine->renderingCamera = camera;
    if (camera->frustumDirty)
        camera->UpdateFrustum();
    if (camera->framebuffer != 0) {
        // The target texture may still be bound on the current unit from the last frame's
        // sampling; unbind it before rendering into it.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, camera->framebuffer);
    }
    glViewport(0, 0, camera->width, camera->height);
    camera->drawPass->Run();
    if (camera->framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine->renderingCamera = previous;
}

void CameraRenderOperation::Release() { static_cast<Camera*>(component)->ReleaseTarget(); }

int CameraRenderOperation::GetOrder() {
    Camera* camera = static_cast<Camera*>(component);
    return camera->entity->engine->playerCamera == camera ? -1000 : 0;
}

} // namespace Engine
