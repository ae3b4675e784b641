#include "physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "physics/PhysicsStepListener.h"
#include "physics/RigidBody.h"

namespace Engine {

namespace {
// Physics sub-steps: a long software-rendered frame (up to ~0.67 s of simulated time) is cut
// into equal steps of at most 1/60 s, so nothing tunnels and the whole frame time is advanced
// at once, leaving real poses behind (no accumulator carrying time into the next frame).
constexpr float kMaxSubstepSeconds = 1.0f / 60.0f;
constexpr int kMaxSubsteps = 64;
constexpr float kTimeScale = 0.0033333336f; // simulated seconds per frame millisecond
constexpr float kGravity = -9.81f;

template <btScalar (btCollisionObject::*coefficient)() const>
btScalar AverageCoefficients(const btCollisionObject* a, const btCollisionObject* b) {
    return ((a->*coefficient)() + (b->*coefficient)()) * btScalar(0.5);
}
} // namespace

void PhysicsWorld::Create() {
    Destroy();
    timeScale = kTimeScale;
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    scene = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    scene->setGravity(btVector3(0, kGravity, 0));
    // Two touching bodies use the mean of their coefficients, as the game was tuned with.
    // Bullet multiplies them by default: a log (0.5) on the terrain (0.5) would slide at 0.25.
    gCalculateCombinedFrictionCallback = AverageCoefficients<&btCollisionObject::getFriction>;
    gCalculateCombinedRestitutionCallback = AverageCoefficients<&btCollisionObject::getRestitution>;
}

void PhysicsWorld::Destroy() {
    if (scene) {
        // Constraints before bodies, bodies before the world that holds them.
        for (int i = scene->getNumConstraints() - 1; i >= 0; --i) {
            btTypedConstraint* constraint = scene->getConstraint(i);
            scene->removeConstraint(constraint);
            delete constraint;
        }
        btCollisionObjectArray& objects = scene->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) {
            btCollisionObject* object = objects[i];
            btRigidBody* body = btRigidBody::upcast(object);
            if (body && body->getMotionState())
                delete body->getMotionState();
            scene->removeCollisionObject(object);
            delete object;
        }
    }
    delete scene;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete collisionConfiguration;
    scene = nullptr;
    solver = nullptr;
    broadphase = nullptr;
    dispatcher = nullptr;
    collisionConfiguration = nullptr;
}

void PhysicsWorld::Step(int frameMs) {
    if (frameMs <= 0 || !scene)
        return;
    const float seconds = static_cast<float>(frameMs) * timeScale;
    int substeps = static_cast<int>(std::ceil(seconds / kMaxSubstepSeconds));
    substeps = substeps < 1 ? 1 : (substeps > kMaxSubsteps ? kMaxSubsteps : substeps);
    const float substepSeconds = seconds / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        for (PhysicsStepListener* listener : stepListeners)
            listener->BeforeSubstep(i, substeps);
        scene->stepSimulation(substepSeconds, 0);
    }
    WriteBackMovedBodies();
}

// The bodies this step moved: dynamic bodies that belong to a RigidBody and are not where
// they were last written. Sleeping bodies never qualify; a body that fell asleep during this
// frame's sub-steps still gets the little it moved before. The player's body has no user
// pointer.
void PhysicsWorld::WriteBackMovedBodies() {
    btCollisionObjectArray& objects = scene->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || body->isStaticOrKinematicObject())
            continue;
        auto* owner = static_cast<RigidBody*>(body->getUserPointer());
        if (owner && owner->MovedSinceWrite())
            owner->WritePoseToEntity();
    }
}

} // namespace Engine
