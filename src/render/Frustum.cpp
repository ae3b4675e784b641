/*
 * Builds the six planes of a view, tests boxes and points against them, and turns a box into the
 * pixels it can cover. Planes() points the normals inwards, and BoxInside() and PointInside() rely
 * on that: a negative distance to one plane already means outside. BoxCutAway() and PixelRect()
 * work from a world plane or a matrix instead. Nothing is kept between calls, so the caller
 * rebuilds its planes when the eye, aim or lens changes.
 */
#include "render/Frustum.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {
// A plane through three points, its normal facing the side from which P, Q, R run clockwise.
FrustumPlane PlaneFromPoints(const glm::vec3& p, const glm::vec3& q, const glm::vec3& r) {
    FrustumPlane plane;
    // Swapping P and R flips the normal, so callers must keep the order; points on one line give a
    // NaN normal.
    plane.normal = glm::normalize(glm::cross(r - q, p - q));
    plane.point = q;
    plane.d = -glm::dot(plane.normal, plane.point);
    return plane;
}
} // namespace

glm::vec3 Frustum::UsableUp(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 forward = target - eye;
    const float forwardLength = glm::length(forward);
    // The cross product's length is the sine of the angle times up's length, so up is kept beyond
    // about 0.0001 radians from the view line. The zero test comes first to avoid dividing by
    // zero.
    if (forwardLength == 0.0f || glm::length(glm::cross(forward / forwardLength, up)) > 1e-4f * glm::length(up))
        return up;
    // Takes the horizontal axis the view leans on less, so the two can't be parallel: straight
    // down gives -x, along x gives -z.
    return std::fabs(forward.z) < std::fabs(forward.x) ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
}

void Frustum::Planes(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up, float nearPlane,
                     float farPlane, const glm::vec2& nearHalfSize, const glm::vec2& farHalfSize,
                     FrustumPlane (&planes)[6]) {
    // z points backwards, from target to eye, hence the minus signs below. Eye and target must
    // differ, or every plane becomes NaN.
    const glm::vec3 z = glm::normalize(eye - target);
    const glm::vec3 x = glm::normalize(glm::cross(UsableUp(eye, target, up), z));
    const glm::vec3 y = glm::cross(z, x);
    const float nearHalfWidth = nearHalfSize.x, nearHalfHeight = nearHalfSize.y;
    const float farHalfWidth = farHalfSize.x, farHalfHeight = farHalfSize.y;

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

    // The point order turns each normal inwards: for the near plane, down × left gives -z, away
    // from the eye.
    planes[kTop] = PlaneFromPoints(ntr, ntl, ftl);
    planes[kBottom] = PlaneFromPoints(nbl, nbr, fbr);
    planes[kLeft] = PlaneFromPoints(ntl, nbl, fbl);
    planes[kRight] = PlaneFromPoints(nbr, ntr, fbr);
    planes[kNear] = PlaneFromPoints(ntl, ntr, nbr);
    planes[kFar] = PlaneFromPoints(ftr, ftl, fbl);
}

int Frustum::BoxInside(const FrustumPlane (&planes)[6], const BoundingBox& box) {
    int result = kInside;
    for (const FrustumPlane& plane : planes) {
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
        // No early return here, as a later plane may still put the box outside. A box beyond a
        // frustum corner but not wholly behind any single plane also counts as crossing.
        if (plane.Distance(negative) < 0.0f)
            result = kIntersecting;
    }
    return result;
}

bool Frustum::PointInside(const FrustumPlane (&planes)[6], const glm::vec3& point) {
    for (const FrustumPlane& plane : planes)
        if (plane.Distance(point) < 0.0f)
            return false;
    return true;
}

bool Frustum::BoxCutAway(const glm::vec4& clippingPlane, const BoundingBox& box) {
    // The corner farthest along the plane's normal is the last one to be cut.
    const glm::vec3 normal(clippingPlane);
    glm::vec3 farthest = box.corner;
    for (int axis = 0; axis < 3; ++axis)
        if (normal[axis] > 0.0f)
            farthest[axis] += box.size[axis];
    // Only the sign matters, so the normal needn't be unit length. With plane (0, 1, 0, -2), a box
    // topping out at y = 1 gives -1 and is cut; at y = 2 it gives 0 and stays.
    return glm::dot(normal, farthest) + clippingPlane.w < 0.0f;
}

glm::ivec4 Frustum::PixelRect(const glm::mat4& clipFromWorld, float nearPlane, int width, int height,
                              const BoundingBox& box) {
    // What is drawn of the box is its part beyond the near plane (clip w is the distance in
    // front of the eye): the hull of the corners there and of the points where its edges
    // cross that plane. Its picture is the hull of theirs.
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
            // Going only from a clear bit to a set one visits each of the 12 edges once.
            if (other == k)
                continue;
            const glm::vec4 &a = corners[k], &b = corners[other];
            // Mixed before the divide by w, where edges are still straight: w from -1 to 3 with
            // the near plane at 1 gives 0.5. The ends lie on different sides, so the divisor isn't
            // zero.
            if ((a.w < nearPlane) != (b.w < nearPlane))
                add(glm::mix(a, b, (nearPlane - a.w) / (b.w - a.w)));
        }
    }
    // A crossing edge has one end beyond the near plane, so testing corners is enough.
    if (!seen)
        return glm::ivec4(0);
    // A pixel more on each side for the rasteriser's rounding.
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    // For width 800, x from -0.5 to 0.25 gives 199 to 501. Limiting to ±2 changes nothing visible,
    // since that is already half a view outside.
    const glm::vec2 first = glm::floor((glm::max(low, -2.0f) * 0.5f + 0.5f) * size) - 1.0f;
    const glm::vec2 last = glm::ceil((glm::min(high, 2.0f) * 0.5f + 0.5f) * size) + 1.0f;
    const glm::ivec2 from = glm::ivec2(glm::clamp(first, glm::vec2(0.0f), size));
    const glm::ivec2 to = glm::ivec2(glm::clamp(last, glm::vec2(0.0f), size));
    return glm::ivec4(from, glm::max(to - from, glm::ivec2(0)));
}

} // namespace Engine
