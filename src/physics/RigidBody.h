#pragma once
// RigidBody: gives an entity one static or dynamic body in the physics world, carrying one
// shape per geometry description. Init() (re)builds the body at the entity's current world
// pose; the engine's physics step writes moved dynamic bodies back into the entity through
// the body's user pointer, which is this component.
//
// Ownership: the descriptions and the compound shape belong to this component. The body
// belongs to the world while the world exists (its teardown deletes every body and joint);
// a RigidBody destroyed or rebuilt before that removes and deletes its own body, together with
// every joint that holds it (a RopeJoint clears its holder's pointer when deleted).

#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/Component.h"

class btCompoundShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace Engine {

class BaseGeometry;

class RigidBody : public Component {
public:
    bool isStatic = false;
    btRigidBody* actor = nullptr;     // the body in the world; replaced by each Init()
    btCompoundShape* shape = nullptr; // the shapes of `geometries` at their local poses (owned)
    float staticFriction = 0.0f;      // Bullet's one friction coefficient
    float dynamicFriction = 0.0f;     // kept for the record; Bullet has no separate sliding value
    float restitution = 0.0f;
    float density = 10.0f;                 // mass per cubic unit, dynamic bodies only
    // An invisible static body (the island's edge walls) stops bodies and the player but not
    // rays: a line of sight passes through what is not drawn.
    bool invisible = false;
    // The collision filter group of invisible bodies, which RaycastClosest leaves out.
    static constexpr int kInvisibleFilter = 64; // the first group Bullet leaves free
    std::vector<BaseGeometry*> geometries; // appended by the creator before attaching (owned)
    // Centre-of-mass frame relative to the entity: body pose = entity pose × principal.
    // Identity for static bodies.
    btTransform principal = btTransform::getIdentity();
    // The body pose last written into the entity (or the pose it was built at); the physics
    // step writes back only bodies that moved away from it.
    btTransform writtenPose = btTransform::getIdentity();

    ~RigidBody() override;
    void Init() override;

    // After a physics step: entity pose = body pose × principal⁻¹, then Update().
    void WritePoseToEntity();
    bool MovedSinceWrite() const;
    // A point given in the entity's frame (a joint anchor), in the body's frame.
    btVector3 BodyPointFromEntity(const btVector3& entityPoint) const {
        return principal.inverse() * entityPoint;
    }

    // Removes `body` from `world` and deletes it with its motion state, after removing and
    // deleting every constraint that references it (Bullet would read a deleted body otherwise)
    // and waking the bodies that touch it, which would otherwise float on in their sleep.
    static void DeleteBody(btDiscreteDynamicsWorld* world, btRigidBody* body);

private:
    btTransform EntityPose() const;
};

} // namespace Engine
