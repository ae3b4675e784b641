#pragma once
// Frustum: the maths of a view volume, with no GL: its six planes from an eye, an aim and the
// near and far rectangles, whether a box or point lies inside them, which side of a clipping
// plane a box lies on, and where a box can show in the window. A camera keeps its planes and
// answers with these; tests call them directly.

#include <glm/glm.hpp>

#include "render/BoundingBox.h"

namespace Engine {

class Frustum {
public:
    enum Side { kTop, kBottom, kLeft, kRight, kNear, kFar }; // the order of the planes
    // BoxInside() results.
    static constexpr int kOutside = 0, kIntersecting = 1, kInside = 2;

    // `up` for a view along eye → target. A view looking straight along its up vector (a spot
    // light aimed straight down) has no defined roll; any perpendicular up is as good as
    // another, and without one the view matrix and the planes would be NaN.
    static glm::vec3 UsableUp(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);

    // The planes, normals inwards, of the view from `eye` towards `target` with `up` (made
    // usable), its near and far planes at those distances with the half sizes (width, height)
    // given.
    static void Planes(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up, float nearPlane,
                       float farPlane, const glm::vec2& nearHalfSize, const glm::vec2& farHalfSize,
                       FrustumPlane (&planes)[6]);

    // kOutside, kIntersecting or kInside; a box touching a plane from inside is not outside.
    static int BoxInside(const FrustumPlane (&planes)[6], const BoundingBox& box);
    static bool PointInside(const FrustumPlane (&planes)[6], const glm::vec3& point);

    // Whether the whole box lies where the clipping plane (a, b, c, d) cuts: a·x + b·y + c·z + d < 0.
    static bool BoxCutAway(const glm::vec4& clippingPlane, const BoundingBox& box);

    // The pixels of a `width` × `height` view where `box` can appear through `clipFromWorld`
    // (projection × view) with its near plane at `nearPlane`: x, y from the bottom left, width,
    // height, within the view; empty (0 × 0) when none can.
    static glm::ivec4 PixelRect(const glm::mat4& clipFromWorld, float nearPlane, int width, int height,
                                const BoundingBox& box);
};

} // namespace Engine
