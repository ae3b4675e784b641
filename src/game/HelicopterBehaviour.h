#pragma once
// HelicopterBehaviour: a helicopter on its root entity. A flying one hovers above the ground,
// wanders by a small random state machine, sweeps its search light and watches a narrow
// search frustum; a player inside it with a free line of sight is spotted. A parked one only
// idles its rotors. Its operation runs in the logic pass.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Engine {
class Camera;
class HeightMapResource;
class SpotLight;
class Transformation;
} // namespace Engine

namespace Game {

class Player;

class HelicopterBehaviour : public Engine::Component {
public:
    // Flight states. A new state is drawn from the first kChosenStates at random; kHover, a
    // helicopter holding its place above the ground, is only ever set from outside.
    enum class State { kChase, kPatrol, kTurnPositive, kTurnNegative, kReturnToCentre, kHover };
    static constexpr int kChosenStates = 5;

    Engine::SpotLight* spotLight = nullptr;   // the search light on this entity, found at wire-up (not owned)
    bool landed;                              // parked: no flight, no search, slow rotors
    Engine::Transformation* mainRotor;        // (not owned)
    Engine::Transformation* sideRotor;        // (not owned)
    Engine::HeightMapResource* terrain;       // ground heights and the island's size (not owned)
    State state = State::kChase;
    Player* player;                           // (not owned)
    uint64_t stateStart = 0;                  // the engine's game time when the state was chosen
    int stateDuration = 0;                    // ms, 2000 … 6999
    float sweepAngle = 0.0f;                  // degrees; only grows
    Engine::Camera* searchCamera;             // inactive camera giving the search frustum; null when parked (not owned)
    int index;                                // 0, 1, 2 … for flying helicopters; -1 when parked

    HelicopterBehaviour(bool landed, Engine::Transformation* mainRotor, Engine::Transformation* sideRotor,
                        Engine::HeightMapResource* terrain, Player* player, Engine::Camera* searchCamera, int index)
        : landed(landed), mainRotor(mainRotor), sideRotor(sideRotor), terrain(terrain), player(player),
          searchCamera(searchCamera), index(index) {}

    void WireUp() override;
    void Init() override;
    void ChooseState();
};

class HelicopterBehaviourOperation : public Engine::Operation {
public:
    explicit HelicopterBehaviourOperation(HelicopterBehaviour* helicopter) : Operation(helicopter) {}
    void Execute() override;

private:
    // Returns the rotor speed factor for this frame.
    float Fly(HelicopterBehaviour& helicopter, float dt);
    void Search(HelicopterBehaviour& helicopter, const glm::vec3& positionBefore, float dt);
};

} // namespace Game
