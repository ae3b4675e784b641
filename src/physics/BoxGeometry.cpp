#include "physics/BoxGeometry.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>
#include <sstream>

#include "platform/FatalError.h"

namespace Engine {

btCollisionShape* BoxGeometry::CreateGeometry(RigidBody&) {
    // Written so that NaN fails too.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x + size.y + size.z)) {
        std::ostringstream message;
        message << "Cannot build a box collision shape of size (" << size.x << ", " << size.y << ", "
                << size.z << "): every edge must be longer than 0";
        FatalError(message.str());
    }
    // Bullet takes half extents and keeps its collision margin inside them, so the box
    // collides at exactly the given size.
    return new btBoxShape(btVector3(size.x, size.y, size.z) * btScalar(0.5));
}

} // namespace Engine
