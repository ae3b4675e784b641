#include "physics/BaseGeometry.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace Engine {

// Bodies using the shape are gone by now: either the world's teardown deleted them or the
// RigidBody removed its own body before deleting its descriptions.
BaseGeometry::~BaseGeometry() {
    delete geometry;
}

} // namespace Engine
