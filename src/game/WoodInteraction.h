#pragma once
// WoodInteraction: a wood log the player can take with E (tied behind the player on a rope),
// drop with E, and deliver at the collecting place. Lives on the log's entity next to its
// RigidBody; its operation runs in the logic pass after the collecting place's.

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Engine {
class Model;
class RigidBody;
class RopeJoint;
} // namespace Engine

namespace Game {

class CollectingPlaceBehaviour;
class Player;

class WoodInteraction : public Engine::Component {
public:
    Engine::RigidBody* body = nullptr; // the log's body, found at wire-up (not owned)
    Player* player;                    // (not owned)
    Engine::Model* model;              // the log's model on a child entity (not owned)
    bool delivered = false;            // final: a delivered log ignores E
    Engine::RopeJoint* joint = nullptr; // the rope to the player while carried (owned by the world)

    WoodInteraction(Player* player, Engine::Model* model) : player(player), model(model) {}
    ~WoodInteraction() override;

    void WireUp() override;
    void Init() override;

    // Dropped from above the place, counted for the player, out of the game from now on.
    void Deliver(CollectingPlaceBehaviour* place);
    // Ties the log to the player's body (taking it); the first time also lifts it and makes it dynamic.
    void Take(float distance);
    void ReleaseRope();
};

class WoodInteractionOperation : public Engine::Operation {
public:
    explicit WoodInteractionOperation(WoodInteraction* wood) : Operation(wood) {}
    void Execute() override;
};

} // namespace Game
