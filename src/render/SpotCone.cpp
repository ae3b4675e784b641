#include "render/SpotCone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace Engine {

SpotCone SpotCone::Towards(const glm::vec3& apex, const glm::vec3& target, float outerDegrees) {
    SpotCone cone;
    cone.apex = apex;
    const glm::vec3 direction = target - apex;
    cone.aimed = glm::dot(direction, direction) > 1e-12f;
    if (cone.aimed)
        cone.axis = glm::normalize(direction);
    const float outer = glm::radians(outerDegrees);
    cone.wide = outer >= glm::half_pi<float>();
    cone.cosOuter = std::cos(outer);
    cone.sinOuter = std::sin(outer);
    return cone;
}

bool SpotCone::MayReach(const BoundingBox& box) const {
    if (!aimed)
        return false;
    if (wide)
        return true;
    const glm::vec3 centre = box.corner + 0.5f * box.size;
    const float radius = 0.5f * glm::length(box.size);
    const glm::vec3 v = centre - apex;
    const float along = glm::dot(v, axis);
    if (along < -radius)
        return false; // wholly behind the light
    const float across = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
    // Distance from the sphere's centre to the cone's surface, positive outside the cone.
    return cosOuter * across - sinOuter * along <= radius;
}

bool SpotCone::LitPart(const BoundingBox& box, BoundingBox& part) const {
    if (!aimed)
        return false;
    if (wide) {
        part = box;
        return true;
    }
    // The box's points lie between its nearest and farthest corner along the axis; the cone
    // between those two distances lies in the hull of its two discs there, and each disc in
    // the box around it.
    float nearest = std::numeric_limits<float>::max(), farthest = -std::numeric_limits<float>::max();
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner = box.corner + box.size * glm::vec3(k & 1, (k >> 1) & 1, (k >> 2) & 1);
        const float along = glm::dot(corner - apex, axis);
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
    }
    if (farthest <= 0.0f)
        return false;
    nearest = std::max(nearest, 0.0f);
    // A little wider than the cone, for the rounding of the shader's own cone test.
    const float slope = 1.001f * sinOuter / cosOuter;
    const glm::vec3 across = glm::sqrt(glm::max(glm::vec3(1.0f) - axis * axis, glm::vec3(0.0f)));
    glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const float along : {nearest, farthest}) {
        const glm::vec3 centre = apex + along * axis;
        const glm::vec3 extent = (along * slope + 0.01f) * across + glm::vec3(0.01f);
        low = glm::min(low, centre - extent);
        high = glm::max(high, centre + extent);
    }
    low = glm::max(low, box.corner);
    high = glm::min(high, box.corner + box.size);
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return false;
    part = BoundingBox{low, high - low};
    return true;
}

} // namespace Engine
