#pragma once
// SpotCone: where a spot light's cone reaches, for leaving out what it cannot light: the
// scene pass gives a draw only the lamps whose cones reach its box, and a search light's depth
// pass draws only what lies in its cone (an occluder of a lit point lies on the ray from the
// light to that point, so inside the cone too).

#include <glm/glm.hpp>

#include "render/BoundingBox.h"

namespace Engine {

struct SpotCone {
    glm::vec3 apex{0.0f};
    glm::vec3 axis{0.0f, -1.0f, 0.0f}; // unit, from the light along its aim
    float cosOuter = 1.0f;             // cosine and sine of the outer half-angle
    float sinOuter = 0.0f;
    bool aimed = false;                // a light aimed at its own position lights nothing
    bool wide = false;                 // a half-angle of 90° or more: no box is left out

    // The cone from `apex` towards `target` with the outer half-angle `outerDegrees`.
    static SpotCone Towards(const glm::vec3& apex, const glm::vec3& target, float outerDegrees);

    // Whether the cone can reach any point of the box (conservatively: of its bounding sphere).
    bool MayReach(const BoundingBox& box) const;

    // A box around every point of `box` that the cone reaches, much smaller than `box` where
    // a narrow cone crosses a wide box; false when the cone reaches no point of it.
    bool LitPart(const BoundingBox& box, BoundingBox& part) const;
};

} // namespace Engine
