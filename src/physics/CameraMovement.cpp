#include "physics/CameraMovement.h"

#include <LinearMath/btVector3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/Player.h"
#include "physics/CharacterController.h"
#include "platform/StickInput.h"
#include "render/Camera.h"
#include "render/SpotLight.h"

namespace Game {

namespace {
// The jump's decay rate per millisecond: a factor kJumpDecayPerFrame every 60 Hz frame.
float JumpDecayRate() {
    static const float rate = std::log(1.0f / Movement::kJumpDecayPerFrame) / Movement::kJumpDecayFrameMs;
    return rate;
}

// Aims a camera at `point`: target, frustum and view are refreshed on next use.
void Aim(Engine::Camera* camera, const glm::vec3& point) {
    if (camera)
        camera->LookAt(point);
}
} // namespace

CameraMovement::~CameraMovement() {
    delete controller;
}

void CameraMovement::WireUp() {
    entity->WireUpComponent(camera);
}

void CameraMovement::Init() {
    const glm::vec3 start = entity->transformation->WorldPosition();
    controller = new Engine::CharacterController(entity->engine, btVector3(start.x, start.y, start.z));
    entity->engine->logicPass->AddOperation(new CameraMovementOperation(this));
}

void CameraMovementOperation::Execute() {
    auto* movement = static_cast<CameraMovement*>(component);
    Engine::Entity* playerEntity = movement->entity;
    Engine::GameEngine* engine = playerEntity->engine;
    Player* player = movement->player;
    Engine::Camera* camera = movement->camera;

    // 1. Keys that work in every state. The controller's south button jumps, and ends the
    // intro as Return does: a player with only a controller must get past it.
    const Engine::InputState& input = engine->input;
    const bool southButton = input.IsHeld(SDL_CONTROLLER_BUTTON_A);
    const bool jumpKey = input.IsHeld(SDL_SCANCODE_Q) || input.IsHeld(SDL_SCANCODE_SPACE) || southButton;
    if (input.IsHeld(SDL_SCANCODE_RETURN) || southButton)
        player->DismissIntro();

    // 2. The player entity (and with it the eye, the torch and the water cameras) follows the
    // controller; an unchanged position leaves the tree alone.
    const btVector3 centre = movement->controller->GetPosition();
    const glm::vec3 p(centre.x(), centre.y(), centre.z());
    if (p != playerEntity->transformation->WorldPosition()) {
        playerEntity->transformation->localMatrix = glm::translate(glm::mat4(1.0f), p);
        playerEntity->transformation->Update();
    }

    // 3–5. View direction F and its mirror image M below the water.
    const bool playing = !player->lost && !player->won;
    glm::vec3 forward;
    glm::vec3 mirrored;
    const Engine::PlayerSettings& settings = engine->settings;
    if (playing) {
        yaw += static_cast<float>(input.mouseDeltaX) * settings.mouseSensitivity;
        pitch -= static_cast<float>(input.mouseDeltaY) * settings.mouseSensitivity *
                 (settings.invertMouseY ? -1.0f : 1.0f);
        // The right stick turns at a rate, over this frame's game time (none while paused).
        const glm::vec2 look = Engine::StickPosition(input.padAxis[SDL_CONTROLLER_AXIS_RIGHTX],
                                                     input.padAxis[SDL_CONTROLLER_AXIS_RIGHTY],
                                                     settings.controllerDeadZone);
        const float turn = settings.controllerLookSpeed * static_cast<float>(engine->frameMs) / 1000.0f;
        yaw += look.x * turn;
        pitch -= look.y * turn;
    }
    if (pitch > Movement::kPitchLimit)
        pitch = Movement::kPitchLimit;
    if (pitch < -Movement::kPitchLimit)
        pitch = -Movement::kPitchLimit;
    if (playing) {
        const float y = glm::radians(yaw);
        const float q = glm::radians(pitch);
        forward =
            glm::normalize(glm::vec3(std::cos(y) * std::cos(q), std::sin(q), std::sin(y) * std::cos(q)));
        mirrored =
            glm::normalize(glm::vec3(std::cos(-q) * std::cos(y), std::sin(-q), std::cos(-q) * std::sin(y)));
    } else {
        // Game over: the view turns slowly a little above the horizon, one step per frame.
        yaw += Movement::kSpinStep;
        const float y = glm::radians(yaw);
        forward = glm::normalize(glm::vec3(Movement::kSpinHorizontal * std::cos(y), 1.0f,
                                           Movement::kSpinHorizontal * std::sin(y)));
        mirrored = forward;
    }

    // 6. Aim the torch and the cameras.
    if (movement->torch && movement->torch->shadowCamera)
        Aim(movement->torch->shadowCamera,
            movement->torch->entity->transformation->WorldPosition() + forward);
    Aim(camera, p + forward);
    Aim(movement->refractionCamera, p + forward);
    if (movement->reflectionCamera) {
        // The reflection eye is the real eye mirrored in the water plane: as far below
        // kWaterHeight as the eye is above it.
        Engine::Transformation* mirror = movement->reflectionCamera->entity->transformation;
        mirror->localMatrix = glm::translate(
            glm::mat4(1.0f),
            glm::vec3(0.0f, (p.y - Engine::World::kWaterHeight) * Movement::kMirrorFactor, 0.0f));
        mirror->Update();
        Aim(movement->reflectionCamera, mirror->WorldPosition() + mirrored);
    }

    // 7. Jump: one per press of Space or Q, also in mid-air.
    if (jumpKey) {
        if (!jumpHeld) {
            velocity = glm::vec3(0.0f, Movement::kJumpVelocity, 0.0f);
            jumpHeld = true;
        }
    } else {
        jumpHeld = false;
    }

    // 8. Vertical motion over this frame's milliseconds. The jump's upward speed decays
    // continuously, by the same kJumpDecayPerFrame per kJumpDecayFrameMs as ever, and the move is
    // its exact integral minus the constant fall. Decaying by kJumpDecayPerFrame per frame
    // instead, as a per-frame step would, makes a jump reach 87 units at 10 fps and under 2 at
    // 500 fps; this way it is about 16 units at every frame rate, and a frame of 0 ms changes
    // nothing.
    const float ms = static_cast<float>(engine->frameMs);
    const float rate = JumpDecayRate();
    const float decay = std::exp(-rate * ms);
    const float rise = velocity.y * (1.0f - decay) / rate - Movement::kFall * ms;
    velocity *= decay;
    glm::vec3 displacement(0.0f, rise * Movement::kDisplacementScale, 0.0f);

    // 9. Walking, while playing and after the intro. F carries the pitch, so walking while
    // looking up or down moves up or down too; diagonals are not normalised.
    if (playing && !player->introActive) {
        // The left stick walks like the keys, as far as it is pushed (up is ahead); with both,
        // neither walks faster than the keys alone.
        const glm::vec2 walk = Engine::StickPosition(input.padAxis[SDL_CONTROLLER_AXIS_LEFTX],
                                                     input.padAxis[SDL_CONTROLLER_AXIS_LEFTY],
                                                     settings.controllerDeadZone);
        const float ahead = std::clamp((input.IsHeld(SDL_SCANCODE_W) ? 1.0f : 0.0f) -
                                           (input.IsHeld(SDL_SCANCODE_S) ? 1.0f : 0.0f) - walk.y,
                                       -1.0f, 1.0f);
        const float strafe = std::clamp((input.IsHeld(SDL_SCANCODE_D) ? 1.0f : 0.0f) -
                                            (input.IsHeld(SDL_SCANCODE_A) ? 1.0f : 0.0f) + walk.x,
                                        -1.0f, 1.0f);
        if (ahead != 0.0f || strafe != 0.0f) {
            const glm::vec3 right = glm::normalize(glm::cross(forward, camera->up));
            displacement += (ahead * forward + strafe * right) * (ms * Movement::kDisplacementScale);
        }
    }

    movement->controller->Move(btVector3(displacement.x, displacement.y, displacement.z),
                               Movement::kMinMoveDistance, ms);
}

} // namespace Game
