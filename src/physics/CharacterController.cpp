#include "physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>

#include "engine/GameEngine.h"
#include "physics/RigidBody.h"
#include "platform/FatalError.h"

namespace Engine {

namespace {
const btVector3 kUp(0.0f, 1.0f, 0.0f);
constexpr int kMaxSlides = 10;                // collide-and-slide iterations per move
constexpr int kMaxRecoveries = 4;             // push-out iterations per move
constexpr btScalar kPenetrationSlop = 0.001f; // overlaps shallower than this are left alone
constexpr btScalar kClimbTolerance = 0.01f;   // rising less than this is not climbing
constexpr btScalar kEdgeProbe = 0.05f;        // how far past a ground edge its face is looked at

// Things the capsule stops at: everything solid except the player's own body and what is tied
// to it by a joint that keeps the two from colliding (a dragged log). Such a log swings
// through the capsule; leaving it along the deepest overlap could push the capsule down
// through the ground, below which nothing would ever hold it.
bool Blocks(const btCollisionObject* object, const btCollisionObject* self) {
    return object != self && object->hasContactResponse() && self->checkCollideWith(object);
}

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    const btCollisionObject* self;
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self) &&
               ClosestConvexResultCallback::needsCollision(proxy);
    }
};

// Collects the deepest overlap of the probe capsule: the direction and depth to leave it.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    const btCollisionObject* self;
    const btCollisionObject* probe;
    btScalar depth = 0.0f;
    btVector3 push{0, 0, 0};
    OverlapCallback(const btCollisionObject* self, const btCollisionObject* probe)
        : self(self), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self) &&
               ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar penetration = -point.getDistance();
        if (penetration > depth) {
            depth = penetration;
            // The normal points from the second object towards the first.
            push = a->getCollisionObject() == probe ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        }
        return 0.0f;
    }
};

btTransform At(const btVector3& point) {
    return btTransform(btQuaternion::getIdentity(), point);
}

bool IsHeightField(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
        return true;
    if (!shape->isCompound())
        return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
            return true;
    return false;
}
} // namespace

CharacterController::CharacterController(GameEngine* engine, const btVector3& centre)
    : engine(engine), position(centre), bodyFrom(centre) {
    assert(engine != nullptr);
    if (!engine->physics.scene)
        FatalError("Cannot create the player's character controller: the physics world does not exist yet");
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !std::isfinite(centre.z())) {
        std::ostringstream message;
        message << "Cannot create the player's character controller at (" << centre.x() << ", " << centre.y()
                << ", " << centre.z() << "): the start position is not a finite point";
        FatalError(message.str());
    }

    sweepShape = new btCapsuleShape(radius, height);
    bodyShape = new btCapsuleShape(radius * bodyScale, height * bodyScale);
    probe = new btCollisionObject();
    probe->setCollisionShape(sweepShape);

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, bodyShape);
    info.m_startWorldTransform = At(centre);
    // The player's material: 0.25 friction and restitution.
    info.m_friction = 0.25f;
    info.m_restitution = 0.25f;
    body = new btRigidBody(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body that sleeps stops pushing and stops being followed by joints.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setUserPointer(nullptr);
    engine->physics.scene->addRigidBody(body);
    engine->physics.stepListeners.push_back(this);
}

CharacterController::~CharacterController() {
    auto& listeners = engine->physics.stepListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
    if (engine->physics.scene)
        RigidBody::DeleteBody(engine->physics.scene, body);
    delete probe;
    delete bodyShape;
    delete sweepShape;
}

void CharacterController::BeforeSubstep(int index, int count) {
    const btScalar along = static_cast<btScalar>(index + 1) / static_cast<btScalar>(count);
    body->setWorldTransform(At(bodyFrom.lerp(position, along)));
    if (index + 1 == count)
        bodyFrom = position;
}

unsigned CharacterController::Move(const btVector3& displacement, float minDistance, float /*elapsedMs*/) {
    RecoverFromOverlap();
    const btVector3 start = position;
    bool climbedSteep = false;
    unsigned flags = MovePasses(displacement, minDistance, true, climbedSteep);
    // The step-up lifted the capsule onto a slope too steep to walk: it would climb a ramp half
    // a unit per frame. Do the move again as if there were no step offset.
    if (climbedSteep) {
        position = start;
        flags = MovePasses(displacement, minDistance, false, climbedSteep);
    }
    return flags;
}

// Up (the rising part and the step offset), sideways with sliding, then down (the falling part
// and the step offset again), each pass stopping short of what it hits.
unsigned CharacterController::MovePasses(const btVector3& displacement, float minDistance, bool allowStep,
                                         bool& climbedSteep) {
    unsigned flags = 0;
    climbedSteep = false;
    const btVector3 start = position;
    const btScalar vertical = displacement.y();
    btVector3 sideways(displacement.x(), 0.0f, displacement.z());

    // 1. Up.
    const btScalar step = allowStep && sideways.length() > minDistance ? stepOffset : 0.0f;
    const btScalar rise = std::max(vertical, btScalar(0.0f)) + step;
    btScalar stepGained = 0.0f;
    if (rise > 0.0f) {
        const btScalar before = position.y();
        if (SweepBy(kUp * rise).hit)
            flags |= kCollisionUp;
        stepGained = std::min(step, position.y() - before);
    }

    // 2. Sideways, sliding along what it hits. A surface too steep to walk on is treated as a
    // vertical wall, so sliding along it never lifts the capsule.
    for (int i = 0; i < kMaxSlides; ++i) {
        // The first slide always runs, however short, so walking works at any frame rate.
        if (sideways.length2() <= SIMD_EPSILON || (i > 0 && sideways.length() < minDistance))
            break;
        const btVector3 before = position;
        const Hit hit = SweepBy(sideways);
        if (!hit.hit)
            break;
        sideways -= position - before;
        flags |= kCollisionSides;
        btVector3 normal = hit.normal;
        if (normal.dot(kUp) < slopeLimit) {
            normal.setY(0.0f);
            if (normal.length2() <= SIMD_EPSILON)
                break;
            normal.normalize();
        }
        const btScalar into = sideways.dot(normal);
        if (into < 0.0f)
            sideways -= normal * into;
    }

    // 3. Down: the fall, plus the height the step-up gained.
    const btScalar drop = std::min(vertical, btScalar(0.0f)) - stepGained;
    if (drop < 0.0f) {
        const Hit hit = SweepBy(kUp * drop);
        if (hit.hit) {
            flags |= kCollisionDown;
            groundNormal = hit.normal;
            climbedSteep = step > 0.0f && position.y() > start.y() + kClimbTolerance && !Walkable(hit);
        }
    }
    return flags;
}

// Walkable ground under a landing capsule: a gentle contact, or a terrain edge whose face just
// beyond the contact is gentle (a sphere resting on an edge reports a steeper normal than the
// ground it stands on).
bool CharacterController::Walkable(const Hit& hit) const {
    if (hit.normal.dot(kUp) >= slopeLimit)
        return true;
    btVector3 outwards = hit.point - position;
    outwards.setY(0.0f);
    return outwards.length2() > SIMD_EPSILON && IsHeightField(hit.object) &&
           FaceBeyondIsWalkable(hit, outwards.normalized());
}

CharacterController::Hit CharacterController::SweepBy(const btVector3& delta) {
    Hit result;
    const btScalar length = delta.length();
    if (length <= SIMD_EPSILON)
        return result;
    const btVector3 target = position + delta;
    SweepCallback closest(position, target, body);
    engine->physics.scene->convexSweepTest(sweepShape, At(position), At(target), closest);
    if (!closest.hasHit()) {
        position = target;
        return result;
    }
    // Stop contactOffset short along the way, never behind the start.
    const btScalar travel = std::max(btScalar(0.0f), closest.m_closestHitFraction * length - contactOffset);
    position += delta * (travel / length);
    result.hit = true;
    result.point = closest.m_hitPointWorld;
    result.object = closest.m_hitCollisionObject;
    result.normal = closest.m_hitNormalWorld.normalized();
    if (result.normal.dot(delta) > 0.0f)
        result.normal = -result.normal; // face the capsule, whichever way the cast reported it
    return result;
}

// The face of the hit tile a little past the contact along `direction`, looked at straight
// down on that tile alone: rays on a height field report the face's own normal.
bool CharacterController::FaceBeyondIsWalkable(const Hit& hit, const btVector3& direction) const {
    const btVector3 from = hit.point + direction * kEdgeProbe + kUp * kEdgeProbe;
    const btVector3 to = hit.point + direction * kEdgeProbe - kUp * kEdgeProbe;
    btCollisionWorld::ClosestRayResultCallback face(from, to);
    btCollisionWorld::rayTestSingle(At(from), At(to), const_cast<btCollisionObject*>(hit.object),
                                    hit.object->getCollisionShape(), hit.object->getWorldTransform(), face);
    return face.hasHit() && face.m_hitNormalWorld.normalized().dot(kUp) >= slopeLimit;
}

// A capsule that starts a move inside something (a log rolled into it, a body rebuilt on top
// of it) could not sweep out of it; push it out along the deepest overlap first.
void CharacterController::RecoverFromOverlap() {
    for (int i = 0; i < kMaxRecoveries; ++i) {
        probe->setWorldTransform(At(position));
        OverlapCallback overlap(body, probe);
        engine->physics.scene->contactTest(probe, overlap);
        if (overlap.depth <= kPenetrationSlop)
            return;
        position += overlap.push * (overlap.depth + kPenetrationSlop);
    }
}

} // namespace Engine
