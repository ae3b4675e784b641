#pragma once
// BaseGeometry: describes one collision shape of a RigidBody and its pose on the body. Owned by
// the RigidBody that lists it. The Bullet shape is built on first use and kept, so a body that
// is rebuilt (static → dynamic) reuses it and a height field is converted only once.

#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace Engine {

class RigidBody;

class BaseGeometry {
public:
    btTransform localPose = btTransform::getIdentity(); // pose on the body, in the entity's frame
    btCollisionShape* geometry = nullptr; // built by CreateGeometry() on first use, then reused (owned)
    // Where the Bullet shape's own origin lies in this description's frame. Identity except for
    // shapes that Bullet centres elsewhere than our frame puts them (height fields).
    btTransform shapeOffset = btTransform::getIdentity();

    BaseGeometry() = default;
    virtual ~BaseGeometry();

    BaseGeometry(const BaseGeometry&) = delete;
    BaseGeometry& operator=(const BaseGeometry&) = delete;

    // A new Bullet shape for this description; called once by RigidBody::Init(). Bad dimensions
    // take the fatal-error path.
    virtual btCollisionShape* CreateGeometry(RigidBody& body) = 0;
    // Volume in cubic world units, for mass from density; 0 for shapes that cannot move.
    virtual float Volume() const = 0;
};

} // namespace Engine
