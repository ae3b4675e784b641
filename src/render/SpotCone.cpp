#include "render/SpotCone.h"

#include <algorithm>
#include <cmath>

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

} // namespace Engine
