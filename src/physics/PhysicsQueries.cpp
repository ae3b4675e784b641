/*
 * Casts one ray through the Bullet world and maps the closest hit back to its RigidBody.
 */
#include "physics/PhysicsQueries.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cassert>

#include "physics/RigidBody.h"

namespace Engine {

RigidBody* RaycastClosest(btCollisionWorld* world, const btVector3& origin, const btVector3& unitDirection,
                          btScalar length, bool& hit) {
    assert(world != nullptr);
    const btVector3 end = origin + unitDirection * length;
    btCollisionWorld::ClosestRayResultCallback closest(origin, end);
    // XOR clears the invisible bit from the all-ones mask, so the ray passes through bodies
    // RigidBody::Init added under that group.
    closest.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ RigidBody::kInvisibleFilter;
    world->rayTest(origin, end, closest);
    hit = closest.hasHit();
    if (!hit)
        return nullptr;
    return static_cast<RigidBody*>(closest.m_collisionObject->getUserPointer());
}

} // namespace Engine
