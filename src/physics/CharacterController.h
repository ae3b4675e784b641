#pragma once
// CharacterController: the player's capsule. It moves by a displacement with collide-and-slide
// against everything solid in the world (sweeps of the capsule, not simulation), steps up small
// ledges, refuses to climb slopes that are too steep, and pushes itself out of overlaps. Owned
// by CameraMovement. Its kinematic body stands for the player in the simulation: logs bump into
// it, the rope ties to it, rays hit it; its user pointer is null, which marks it as the player.
// Between the frame's physics sub-steps the body is walked from where it stood after the last
// step to the controller's position, so Bullet sees a steady velocity instead of one jump.

#include <LinearMath/btVector3.h>

#include "physics/PhysicsStepListener.h"

class btCapsuleShape;
class btCollisionObject;
class btRigidBody;

namespace Engine {

class GameEngine;

class CharacterController : public PhysicsStepListener {
public:
    // Move() result flags.
    static constexpr unsigned kCollisionSides = 1; // touched something while moving sideways
    static constexpr unsigned kCollisionUp = 2;    // touched a ceiling while moving up
    static constexpr unsigned kCollisionDown = 4;  // stands on something

    // Capsule of the sweeps.
    const float radius = 1.0f;        // world units
    const float height = 8.0f;        // distance between the sphere centres, world units
    const float stepOffset = 0.5f;    // ledges up to this high are stepped onto while walking
    const float slopeLimit = 0.707f;  // cosine of the steepest walkable slope (45°)
    const float contactOffset = 0.1f; // the capsule stops this far from what it hits
    // The body in the world is a little smaller than the swept capsule, so it never rubs
    // against the walls and floors the controller stops at.
    const float bodyScale = 0.8f;

    GameEngine* engine;                   // (not owned)
    btRigidBody* body = nullptr;          // kinematic body in the world; see the destructor
    btCapsuleShape* bodyShape = nullptr;  // the sweep capsule scaled by bodyScale (owned)
    btCapsuleShape* sweepShape = nullptr; // radius × height (owned)
    btVector3 position;                   // capsule centre, world units
    btVector3 bodyFrom;                   // body position after the last physics step
    btVector3 groundNormal{0, 1, 0};      // of the surface below after the last Move()

    // Creates the capsule at `centre` in the engine's world; without a world, or at a position
    // that is not finite, it takes the fatal-error path.
    CharacterController(GameEngine* engine, const btVector3& centre);
    // Removes the body from the world if the world still exists (otherwise the world's
    // teardown deleted it already), then frees the shapes.
    ~CharacterController() override;

    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    // Moves by `displacement` (world units). Sideways slides shorter than `minDistance` are
    // dropped. `elapsedMs` is the frame time the move belongs to; the sweeps themselves do
    // not depend on it. Returns kCollision… flags.
    unsigned Move(const btVector3& displacement, float minDistance, float elapsedMs);
    btVector3 GetPosition() const { return position; }

    void BeforeSubstep(int index, int count) override;

private:
    struct Hit {
        bool hit = false;
        btVector3 normal{0, 0, 0}; // of the contact, facing the capsule
        btVector3 point{0, 0, 0};  // of the contact, world units
        const btCollisionObject* object = nullptr;
    };
    btCollisionObject* probe = nullptr; // the sweep capsule for overlap tests, never in the world (owned)

    unsigned MovePasses(const btVector3& displacement, float minDistance, bool allowStep, bool& climbedSteep);
    Hit SweepBy(const btVector3& delta);
    bool Walkable(const Hit& hit) const;
    bool FaceBeyondIsWalkable(const Hit& hit, const btVector3& direction) const;
    void RecoverFromOverlap();
};

} // namespace Engine
