#pragma once
// CapsuleGeometry: a capsule whose axis is the shape's local x axis (the palms' trunks, which
// their creator turns upright with localPose). Owned by its RigidBody.

#include "physics/BaseGeometry.h"

namespace Engine {

class CapsuleGeometry : public BaseGeometry {
public:
    float radius;     // world units
    float halfHeight; // half the distance between the two sphere centres, world units

    CapsuleGeometry(float radius, float halfHeight) : radius(radius), halfHeight(halfHeight) {}

    btCollisionShape* CreateGeometry(RigidBody& body) override;
    // A cylinder of length 2·halfHeight and the two half spheres.
    float Volume() const override;
};

} // namespace Engine
