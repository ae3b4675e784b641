#pragma once
// BoxGeometry: a box collision shape given by its full edge lengths (logs, rocks, palm crowns,
// parked helicopters). Owned by its RigidBody.

#include <glm/glm.hpp>

#include "physics/BaseGeometry.h"

namespace Engine {

class BoxGeometry : public BaseGeometry {
public:
    glm::vec3 size; // full edge lengths along the local x, y, z axes, world units

    explicit BoxGeometry(const glm::vec3& size) : size(size) {}

    btCollisionShape* CreateGeometry(RigidBody& body) override;
    float Volume() const override { return size.x * size.y * size.z; }
};

} // namespace Engine
