#pragma once
// Queries against the physics world that game logic asks between steps: the helicopters'
// line-of-sight ray. Free functions on the world; they own nothing.

#include <LinearMath/btVector3.h>

class btCollisionWorld;

namespace Engine {

class RigidBody;

// Casts a ray from `origin` along `unitDirection` for `length` units and reports the closest
// blocking hit in `hit`. Returns the hit body's user pointer: its RigidBody, or null when the
// ray hit the player (whose body carries none) or nothing at all. A ray that starts inside a
// shape does not see that shape, and no ray sees an invisible body.
RigidBody* RaycastClosest(btCollisionWorld* world, const btVector3& origin, const btVector3& unitDirection,
                          btScalar length, bool& hit);

} // namespace Engine
