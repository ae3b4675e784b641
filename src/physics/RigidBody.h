#pragma once
// RigidBody: gives an entity one static or dynamic body in the physics world, carrying one
// shape per geometry description. Init() (re)builds the body at the entity's current world
// pose; the engine's physics step writes moved dynamic bodies back into the entity through
// the body's user pointer, which is this component.

#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/Component.h"

class btCompoundShape;
class btRigidBody;

namespace Engine {

class BaseGeometry;

class RigidBody : public Component {
public:
    bool isStatic = false;
    btRigidBody* actor = nullptr;     // the body in the world; replaced by each Init()
    btCompoundShape* shape = nullptr; // the shapes of `geometries` at their local poses
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    float restitution = 0.0f;
    float density = 10.0f;                  // mass per unit volume, dynamic bodies only
    std::vector<BaseGeometry*> geometries;  // appended by the creator before attaching (owned)
    // Centre-of-mass frame relative to the entity: body pose = entity pose × principal.
    btTransform principal = btTransform::getIdentity();

    ~RigidBody() override;
    void Init() override;

    // After a physics step: entity local matrix = body pose × principal⁻¹, then Update().
    void WritePoseToEntity();
};

} // namespace Engine
