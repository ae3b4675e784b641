#include "game/HelicopterBehaviour.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/Player.h"
#include "physics/PhysicsQueries.h"
#include "render/Camera.h"
#include "render/SpotLight.h"
#include "resources/HeightMapResource.h"

namespace Game {

using namespace Game::Helicopter;

void HelicopterBehaviour::WireUp() { entity->WireUpComponent(spotLight); }

void HelicopterBehaviour::Init() {
    auto* operation = new HelicopterBehaviourOperation(this);
    ChooseState();
    entity->engine->logicPass->AddOperation(operation);
}

void HelicopterBehaviour::ChooseState() {
    // F7 calls the first flying helicopter: it chases whenever it picks a new state.
    if (entity->engine->cheats.helicopterCalled && index == 0)
        state = State::kChase;
    else
        state = static_cast<State>(entity->engine->random.Below(kChosenStates));
    stateStart = entity->engine->gameTimeMs;
    stateDuration = entity->engine->random.Below(kStateMsRange) + kMinStateMs;
}

float HelicopterBehaviourOperation::Fly(HelicopterBehaviour& helicopter, float dt) {
    Engine::Transformation* transformation = helicopter.entity->transformation;
    const glm::vec3 position = transformation->WorldPosition();
    // Hover at a fixed height above the ground below (−1 beyond the island's edge).
    const float ground = static_cast<float>(
        helicopter.terrain->GetHeightAt(static_cast<int>(position.x), static_cast<int>(position.z)));
    const float hover = kHoverHeight + kHoverHeightPerIndex * static_cast<float>(helicopter.index);
    glm::vec3 motion(0.0f, ground - position.y + hover, 0.0f);

    switch (helicopter.state) {
    case HelicopterBehaviour::State::kTurnPositive:
    case HelicopterBehaviour::State::kTurnNegative: {
        const float angle = static_cast<float>(static_cast<double>(dt) * kTurnRate);
        if (angle != 0.0f) {
            const float axis = helicopter.state == HelicopterBehaviour::State::kTurnPositive ? 1.0f : -1.0f;
            transformation->Rotate(glm::radians(angle), {0.0f, axis, 0.0f});
        }
        motion.z = static_cast<float>(static_cast<double>(dt) * kPatrolSpeed);
        break;
    }
    case HelicopterBehaviour::State::kPatrol:
        motion.z = static_cast<float>(static_cast<double>(dt) * kPatrolSpeed);
        break;
    case HelicopterBehaviour::State::kChase:
    case HelicopterBehaviour::State::kReturnToCentre: {
        const glm::vec3 target = helicopter.state == HelicopterBehaviour::State::kChase
                                     ? helicopter.player->entity->transformation->WorldPosition()
                                     : helicopter.terrain->size * 0.5f;
        const float dx = target.x - position.x, dz = target.z - position.z;
        if (std::sqrt(dx * dx + dz * dz) > kArrivalRadius) {
            // Face the target: the helicopter flies along its local +z; any earlier heading goes.
            const float heading = glm::half_pi<float>() - std::atan2(dz, dx);
            transformation->localMatrix =
                glm::rotate(glm::translate(glm::mat4(1.0f), position), heading, glm::vec3(0.0f, 1.0f, 0.0f));
            motion.z = static_cast<float>(static_cast<double>(dt) * kChaseSpeed);
        } else if (helicopter.state == HelicopterBehaviour::State::kReturnToCentre) {
            helicopter.ChooseState();
        }
        break;
    }
    case HelicopterBehaviour::State::kHover:
        break;
    }
    // In the helicopter's own frame: z is forward, y puts it at the hover height.
    transformation->Translate(motion);
    return kRotorSpeedFlying;
}

void HelicopterBehaviourOperation::Search(HelicopterBehaviour& helicopter, const glm::vec3& positionBefore, float dt) {
    Engine::Camera* light = helicopter.spotLight->shadowCamera;
    Engine::Camera* search = helicopter.searchCamera;
    Engine::GameEngine* engine = helicopter.entity->engine;

    // The search frustum looks where the light pointed last frame.
    search->LookAt(light->target);
    search->UpdateFrustum();

    if (engine->gameTimeMs - helicopter.stateStart > static_cast<uint64_t>(helicopter.stateDuration))
        helicopter.ChooseState();

    // Sweep the beam round the helicopter on a breathing circle; it points down to height 0.
    const float a = glm::radians(helicopter.sweepAngle);
    const float radius = kSweepRadius * (std::sin(a) + kSweepRadiusOffset);
    const glm::vec3 here = helicopter.entity->transformation->WorldPosition();
    light->LookAt({here.x + std::cos(a) * radius, 0.0f, here.z + std::sin(a) * radius});

    const glm::vec3 playerPosition = helicopter.player->entity->transformation->WorldPosition();
    if (search->PointInFrustum(playerPosition)) {
        // The beam lingers on the player, whether or not the view is free.
        helicopter.sweepAngle = static_cast<float>(helicopter.sweepAngle + static_cast<double>(dt) * kSweepRateWatching);
        const glm::vec3 direction = glm::normalize(playerPosition - positionBefore);
        bool hit = false;
        Engine::RigidBody* first =
            Engine::RaycastClosest(engine->physics.scene, btVector3(positionBefore.x, positionBefore.y, positionBefore.z),
                                   btVector3(direction.x, direction.y, direction.z), search->farPlane, hit);
        // Every body but the player's carries its RigidBody: a first hit without one is the player.
        if (hit && first == nullptr)
            helicopter.player->OnSpotted();
    } else {
        helicopter.sweepAngle = static_cast<float>(helicopter.sweepAngle + static_cast<double>(dt) * kSweepRate);
    }
}

void HelicopterBehaviourOperation::Execute() {
    auto& helicopter = *static_cast<HelicopterBehaviour*>(component);
    const float dt = static_cast<float>(helicopter.entity->engine->frameMs);
    float rotorSpeed = kRotorSpeedIdle;
    // A parked helicopter idles; after a win the flying ones hold still and idle too.
    if (!helicopter.landed && !helicopter.player->won) {
        const glm::vec3 positionBefore = helicopter.entity->transformation->WorldPosition();
        rotorSpeed = Fly(helicopter, dt);
        Search(helicopter, positionBefore, dt);
    }
    // The degree conversion is applied twice on purpose, glm::radians(glm::radians(degrees)):
    // it is what sets the rotors' pace, and the rotor speeds are tuned to it.
    const float turn = glm::radians(rotorSpeed * dt);
    if (turn != 0.0f) {
        helicopter.mainRotor->Rotate(glm::radians(turn), {0.0f, 1.0f, 0.0f});
        helicopter.sideRotor->Rotate(glm::radians(turn), {1.0f, 0.0f, 0.0f});
    }
}

} // namespace Game
