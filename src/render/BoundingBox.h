#pragma once
// Axis-aligned box and frustum plane records shared by cameras, culling and the helicopters.

#include <glm/glm.hpp>

namespace Engine {

struct BoundingBox {
    glm::vec3 corner{0.0f}; // minimum corner
    glm::vec3 size{0.0f};   // extent along x, y, z; never negative

    // Distance from `point` to the nearest point of the box; 0 inside it.
    float DistanceTo(const glm::vec3& point) const {
        return glm::length(point - glm::clamp(point, corner, corner + size));
    }
};

struct FrustumPlane {
    glm::vec3 normal{0.0f}; // unit length, pointing into the frustum
    glm::vec3 point{0.0f};  // a point on the plane
    float d = 0.0f;         // -(normal · point): signed distance of p is normal · p + d

    float Distance(const glm::vec3& p) const { return glm::dot(normal, p) + d; }
};

} // namespace Engine
