#pragma once
// CameraMovement: makes the player walk, fall and jump as a capsule character controller and
// aims every camera that follows the player (main, refraction, mirrored reflection) and the
// torch. Lives on the player entity; its operation runs in the logic pass.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Engine {
class Camera;
class CharacterController;
class SpotLight;
} // namespace Engine

namespace Game {

class Player;

class CameraMovement : public Engine::Component {
public:
    Engine::CharacterController* controller = nullptr; // created by Init() (owned)
    Engine::Camera* camera = nullptr;           // the entity's main camera, found at wire-up (not owned)
    Engine::Camera* reflectionCamera = nullptr; // on a child entity (not owned)
    Engine::Camera* refractionCamera = nullptr; // on another child entity (not owned)
    Engine::SpotLight* torch = nullptr;         // on a child entity (not owned)
    Player* player = nullptr;                   // on the same entity (not owned)

    ~CameraMovement() override;
    void WireUp() override;
    void Init() override;
};

class CameraMovementOperation : public Engine::Operation {
public:
    float yaw = 0.0f;   // degrees; 0 looks along +x, growing turns towards +z; never wrapped
    float pitch = 0.0f; // degrees above the horizon, within [-89, 89]
    bool jumpHeld = false;
    glm::vec3 velocity{0.0f}; // jump velocity; only y is ever non-zero

    explicit CameraMovementOperation(CameraMovement* movement) : Operation(movement) {}
    void Execute() override;
};

} // namespace Game
