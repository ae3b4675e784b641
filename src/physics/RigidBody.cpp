#include "physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "physics/BaseGeometry.h"
#include "platform/FatalError.h"

namespace Engine {

namespace {
// Bullet's defaults (0.8 units/s, 1 rad/s) are for metre-sized objects. Our logs are 90 units
// long: a log rocking at 0.5 rad/s moves its ends by 22 units/s, and a log resting on a tilted
// terrain triangle creeps at a few units per second before friction holds it. These keep such
// bodies awake until they are really still.
constexpr btScalar kSleepLinear = 0.5f;  // units per second
constexpr btScalar kSleepAngular = 0.2f; // radians per second
// Continuous collision: a body moving more than this fraction of its thinnest half extent in
// one sub-step is swept, so a long thin log cannot slip through a terrain tile.
constexpr btScalar kCcdFraction = 0.5f;
} // namespace

RigidBody::~RigidBody() {
    // While the world exists the body is in it and is ours to take out; after the world's
    // teardown it was already deleted with the world.
    if (actor && entity && entity->engine->physics.scene)
        DeleteBody(entity->engine->physics.scene, actor);
    actor = nullptr;
    delete shape;
    for (BaseGeometry* geometry : geometries)
        delete geometry;
}

btTransform RigidBody::EntityPose() const {
    const glm::mat4& world = entity->transformation->worldMatrix;
    // Bodies are meant to sit on unscaled entities, but orthonormalise anyway so that a stray
    // scale cannot shear the body's frame: Gram-Schmidt on the x and y columns.
    btVector3 x(world[0][0], world[0][1], world[0][2]);
    btVector3 y(world[1][0], world[1][1], world[1][2]);
    x.normalize();
    y = (y - x * x.dot(y)).normalized();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its elements row by row; x, y, z are its columns.
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, btVector3(world[3][0], world[3][1], world[3][2]));
}

void RigidBody::Init() {
    assert(entity != nullptr);
    assert(!geometries.empty());
    btDiscreteDynamicsWorld* world = entity->engine->physics.scene;
    if (!world)
        FatalError("Cannot build a rigid body: the physics world does not exist yet");

    if (actor) {
        DeleteBody(world, actor);
        actor = nullptr;
    }

    for (BaseGeometry* description : geometries)
        if (!description->geometry)
            description->geometry = description->CreateGeometry(*this);

    // The compound is rebuilt every time: its children's frames depend on the centre of mass,
    // which exists only for dynamic bodies.
    delete shape;
    shape = new btCompoundShape();
    for (BaseGeometry* description : geometries)
        shape->addChildShape(description->localPose * description->shapeOffset, description->geometry);

    btScalar mass = 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    principal.setIdentity();
    if (!isStatic) {
        std::vector<btScalar> masses;
        for (BaseGeometry* description : geometries) {
            masses.push_back(density * description->Volume());
            if (!(masses.back() > 0.0f))
                FatalError("Cannot build a dynamic rigid body: each of its shapes needs a volume and the "
                           "body a density above 0 (height fields cannot move)");
            mass += masses.back();
        }
        // Bullet's own compound inertia is a bounding-box guess; this sums the children's
        // inertia about the centre of mass and finds its principal axes. The children are then
        // placed relative to that frame, which becomes the body's frame.
        shape->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        auto* centred = new btCompoundShape();
        for (int i = 0; i < shape->getNumChildShapes(); ++i)
            centred->addChildShape(toPrincipal * shape->getChildTransform(i), shape->getChildShape(i));
        delete shape;
        shape = centred;
    }

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = EntityPose() * principal;
    info.m_friction = staticFriction;
    info.m_restitution = restitution;
    actor = new btRigidBody(info);
    actor->setUserPointer(this);
    if (!isStatic) {
        actor->setSleepingThresholds(kSleepLinear, kSleepAngular);
        btScalar thinnest = BT_LARGE_FLOAT;
        for (int i = 0; i < shape->getNumChildShapes(); ++i) {
            btVector3 low, high;
            shape->getChildShape(i)->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 half = (high - low) * btScalar(0.5);
            thinnest = std::min(thinnest, half[half.minAxis()]);
        }
        actor->setCcdMotionThreshold(kCcdFraction * thinnest);
        actor->setCcdSweptSphereRadius(kCcdFraction * thinnest);
    }
    if (invisible) {
        // A group of its own that rays leave out (see RaycastClosest); moving bodies and sweeps
        // still collide with it, other static bodies need not.
        world->addRigidBody(actor, kInvisibleFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ kInvisibleFilter);
    } else {
        world->addRigidBody(actor);
    }
    writtenPose = actor->getWorldTransform();
}

void RigidBody::WritePoseToEntity() {
    const btTransform pose = actor->getWorldTransform() * principal.inverse();
    btScalar m[16];
    pose.getOpenGLMatrix(m);
    glm::mat4 world;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            world[column][row] = m[column * 4 + row];
    Transformation* transformation = entity->transformation;
    // Bodies normally hang directly under the root, where local and world agree; any other
    // parent is taken out so the entity still ends up where the body is.
    Entity* parent = entity->parent;
    transformation->localMatrix = parent ? glm::inverse(parent->transformation->worldMatrix) * world : world;
    transformation->Update();
    writtenPose = actor->getWorldTransform();
}

bool RigidBody::MovedSinceWrite() const {
    return !(actor->getWorldTransform() == writtenPose);
}

void RigidBody::DeleteBody(btDiscreteDynamicsWorld* world, btRigidBody* body) {
    for (int i = world->getNumConstraints() - 1; i >= 0; --i) {
        btTypedConstraint* constraint = world->getConstraint(i);
        if (&constraint->getRigidBodyA() == body || &constraint->getRigidBodyB() == body) {
            world->removeConstraint(constraint);
            delete constraint;
        }
    }
    btDispatcher* dispatcher = world->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == body)
            other = manifold->getBody1();
        else if (manifold->getBody1() == body)
            other = manifold->getBody0();
        if (other && manifold->getNumContacts() > 0)
            const_cast<btCollisionObject*>(other)->activate();
    }
    world->removeRigidBody(body);
    delete body->getMotionState();
    delete body;
}

} // namespace Engine
