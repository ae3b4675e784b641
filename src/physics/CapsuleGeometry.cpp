/*
 * Checks a capsule's two dimensions before building its Bullet shape, and computes its volume from
 * the same two numbers.
 */
#include "physics/CapsuleGeometry.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <sstream>

#include "platform/FatalError.h"

namespace Engine {

btCollisionShape* CapsuleGeometry::CreateGeometry(RigidBody&) {
    // The negated test also catches NaN, and the sum catches infinity. A half height of 0 passes:
    // the capsule is then a sphere.
    if (!(radius > 0.0f && halfHeight >= 0.0f) || !std::isfinite(radius + halfHeight)) {
        std::ostringstream message;
        message << "Cannot build a capsule collision shape of radius " << radius << " and half height "
                << halfHeight << ": the radius must be above 0 and the half height at least 0";
        FatalError(message.str());
    }
    // Bullet's height is the distance between the sphere centres; its X variant lies along x.
    return new btCapsuleShapeX(radius, 2.0f * halfHeight);
}

float CapsuleGeometry::Volume() const {
    const float pi = glm::pi<float>();
    // Radius 1 and half height 1 give 2π + 4π/3, about 10.47.
    return pi * radius * radius * 2.0f * halfHeight + 4.0f / 3.0f * pi * radius * radius * radius;
}

} // namespace Engine
