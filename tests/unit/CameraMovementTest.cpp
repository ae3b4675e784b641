// First-person movement on a real world: walking keys, mouse look and its clamp, the aim of
// the cameras and the torch, the mirrored reflection camera, the game-over spin, and the jump,
// whose height no longer depends on the frame rate.

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/FixedScene.h"
#include "engine/Pass.h"
#include "game/Player.h"
#include "physics/BoxGeometry.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"
#include "render/Camera.h"
#include "render/SpotLight.h"

using namespace Engine;
using Game::CameraMovementOperation;

namespace {

class CountMoves : public Component {
public:
    int moves = 0;
    void OnTransformationChanged() override { ++moves; }
};

// The player as the game builds it (the fixed scene's own builder), standing on a wide floor
// whose top is at 0. Only the movement is started: the rest of the scene is what it aims.
class CameraMovement : public PhysicsTest::PhysicsWorldTest {
protected:
    Entity* playerEntity = nullptr;
    Game::Player* player = nullptr;
    Camera* camera = nullptr;
    Camera* reflection = nullptr;
    Camera* refraction = nullptr;
    SpotLight* torch = nullptr;
    Game::CameraMovement* movement = nullptr;
    CameraMovementOperation* operation = nullptr;

    void SetUp() override {
        // The mouse reaches the frame as SDL events, as in the game; the event queue needs no window.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        PhysicsWorldTest::SetUp();
        AddBody(MakeEntity({0, -1, 0}), {new BoxGeometry({4000, 2, 4000})}, true, 10.0f);
        const SceneHandles scene = BuildScene(engine, 1.0f);
        playerEntity = scene.playerEntity;
        playerEntity->transformation->Translate({0, 5.1f, 0});
        player = scene.player;
        player->introActive = false;
        for (Component* component : playerEntity->components)
            if (auto* found = dynamic_cast<Game::CameraMovement*>(component))
                movement = found;
        ASSERT_NE(movement, nullptr);
        movement->WireUp();
        movement->Init();
        camera = movement->camera;
        reflection = movement->reflectionCamera;
        refraction = movement->refractionCamera;
        torch = movement->torch;
        ASSERT_EQ(camera, engine->playerCamera);
        operation = static_cast<CameraMovementOperation*>(engine->logicPass->operations.back());
        Frames(10, 16); // settle on the floor
    }
    void TearDown() override {
        PhysicsWorldTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // One frame of the engine (physics, then the movement) with these keys held and this mouse
    // motion arriving as an event.
    void Frame(int frameMs, std::initializer_list<SDL_Scancode> held = {}, int mouseX = 0, int mouseY = 0) {
        for (bool& key : engine->input.keyHeld)
            key = false;
        for (SDL_Scancode key : held)
            engine->input.keyHeld[key] = true;
        if (mouseX != 0 || mouseY != 0) {
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.xrel = mouseX;
            motion.motion.yrel = mouseY;
            ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
        }
        ASSERT_TRUE(engine->RunFrame(frameMs));
    }
    void Frames(int count, int frameMs, std::initializer_list<SDL_Scancode> held = {}) {
        for (int i = 0; i < count; ++i)
            Frame(frameMs, held);
    }
    glm::vec3 Position() const {
        const btVector3 p = movement->controller->GetPosition();
        return glm::vec3(p.x(), p.y(), p.z());
    }
    void PlaceAt(const glm::vec3& p) {
        movement->controller->position = movement->controller->bodyFrom = PhysicsTest::ToBt(p);
    }

    // Highest point above the start of a jump begun by `key` and held, in frames of `frameMs`.
    float JumpApex(int frameMs, SDL_Scancode key) {
        const float ground = Position().y;
        float apex = 0.0f;
        for (int ms = 0; ms < 1500; ms += frameMs) {
            Frame(frameMs, {key});
            apex = std::max(apex, Position().y - ground);
        }
        return apex;
    }
};

TEST_F(CameraMovement, WalkingKeysMoveAlongTheViewAndItsRightHandSide) {
    struct Case {
        const char* what;
        std::initializer_list<SDL_Scancode> keys;
        float forward, right; // expected motion along +x and +z after 16 ms
        bool intro = false;
        bool lost = false;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"W", {SDL_SCANCODE_W}, 0.96f, 0},
        {"S", {SDL_SCANCODE_S}, -0.96f, 0},
        {"W and S cancel", {SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0},
        {"D", {SDL_SCANCODE_D}, 0, 0.96f},
        {"A", {SDL_SCANCODE_A}, 0, -0.96f},
        {"W and D: F + R, 1.41 times as fast", {SDL_SCANCODE_W, SDL_SCANCODE_D}, 0.96f, 0.96f},
        {"W during the intro", {SDL_SCANCODE_W}, 0, 0, true},
        {"W once lost", {SDL_SCANCODE_W}, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        player->introActive = c.intro;
        player->lost = c.lost;
        operation->yaw = 0;
        PlaceAt({0, 5.1f, 0});
        Frame(16);
        const glm::vec3 before = Position();
        Frame(16, c.keys);
        const glm::vec3 moved = Position() - before;
        EXPECT_NEAR(moved.x, c.forward, 1e-3f) << c.what;
        EXPECT_NEAR(moved.z, c.right, 1e-3f) << c.what;
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(CameraMovement, MouseLookTurnsAndTheViewStopsOneDegreeShortOfStraightUpOrDown) {
    Frame(16, {}, 30, 0);
    EXPECT_FLOAT_EQ(operation->yaw, 30.0f);
    Frame(16, {}, 0, 200);
    EXPECT_FLOAT_EQ(operation->pitch, -89.0f);
    Frame(16, {}, 0, -10);
    EXPECT_FLOAT_EQ(operation->pitch, -79.0f);
    Frame(16, {}, 0, -500);
    EXPECT_FLOAT_EQ(operation->pitch, 89.0f);
    player->lost = true;
    Frame(16, {}, 0, 50);
    EXPECT_FLOAT_EQ(operation->pitch, 89.0f); // the mouse no longer steers
}

TEST_F(CameraMovement, TheMouseSettingsScaleTheTurnAndMayInvertLookingUpAndDown) {
    struct Case {
        float sensitivity;
        bool invert;
        float yaw, pitch; // after a motion of (20, −10) pixels
    };
    for (const Case& c : {Case{1.0f, false, 20.0f, 10.0f}, Case{0.5f, false, 10.0f, 5.0f},
                          Case{2.5f, true, 50.0f, -25.0f}}) {
        engine->settings.mouseSensitivity = c.sensitivity;
        engine->settings.invertMouseY = c.invert;
        operation->yaw = 0.0f;
        operation->pitch = 0.0f;
        Frame(16, {}, 20, -10);
        EXPECT_FLOAT_EQ(operation->yaw, c.yaw) << c.sensitivity;
        EXPECT_FLOAT_EQ(operation->pitch, c.pitch) << c.sensitivity << (c.invert ? " inverted" : "");
    }
}

TEST_F(CameraMovement, CamerasAndTorchLookAlongTheViewFromTheControllersPosition) {
    Frame(16, {}, 90, -30); // yaw 90: along +z; pitch 30 up
    const glm::vec3 p = Position();
    const float q = glm::radians(30.0f);
    const glm::vec3 forward(0, std::sin(q), std::cos(q));
    EXPECT_EQ(playerEntity->transformation->WorldPosition(), p);
    for (Camera* view : {camera, refraction}) {
        EXPECT_NEAR(glm::length(view->target - (p + forward)), 0.0f, 1e-4f);
        EXPECT_TRUE(view->frustumDirty);
    }
    const glm::vec3 torchAt = torch->entity->transformation->WorldPosition();
    EXPECT_NEAR(glm::length(torch->shadowCamera->target - (torchAt + forward)), 0.0f, 1e-4f);
    // The reflection looks down as far as the view looks up.
    const glm::vec3 mirrorAt = reflection->entity->transformation->WorldPosition();
    EXPECT_NEAR(glm::length(reflection->target - (mirrorAt + glm::vec3(0, -forward.y, forward.z))), 0.0f,
                1e-4f);
}

TEST_F(CameraMovement, TheReflectionCameraSitsAtFortyMinusTheEyeHeight) {
    for (float eye : {35.0f, 5.1f, 60.0f}) {
        PlaceAt({10, eye, -4});
        Frame(0);
        EXPECT_NEAR(reflection->entity->transformation->WorldPosition().y, 40.0f - eye, 1e-4f) << eye;
        EXPECT_NEAR(reflection->entity->transformation->WorldPosition().x, 10.0f, 1e-4f);
    }
}

TEST_F(CameraMovement, AFrameOfNoTimeMovesNothingAndKeepsTheJumpAsItWas) {
    Frame(0, {SDL_SCANCODE_SPACE}); // the jump starts, but no time passes
    EXPECT_FLOAT_EQ(operation->velocity.y, 8.3385009765625f);
    EXPECT_NEAR(Position().y, 5.1f, 0.02f);
    Frame(16, {SDL_SCANCODE_SPACE});
    const float velocity = operation->velocity.y;
    const glm::vec3 before = Position();
    Frame(0, {SDL_SCANCODE_SPACE, SDL_SCANCODE_W});
    EXPECT_EQ(operation->velocity.y, velocity);
    EXPECT_EQ(Position(), before);
}

TEST_F(CameraMovement, HoldingTheJumpKeyJumpsOnceAndQActsLikeSpace) {
    const float withSpace = JumpApex(16, SDL_SCANCODE_SPACE);
    // Still held after landing: no second jump.
    EXPECT_NEAR(Position().y, 5.1f, 0.02f);
    Frames(30, 16, {SDL_SCANCODE_SPACE});
    EXPECT_NEAR(Position().y, 5.1f, 0.02f);
    Frame(16); // released
    const float withQ = JumpApex(16, SDL_SCANCODE_Q);
    EXPECT_GT(withSpace, 10.0f);
    EXPECT_NEAR(withQ, withSpace, 1e-3f);

    // Released for one frame in mid-air and pressed again: a second jump, in the air.
    Frame(16);
    Frames(5, 16, {SDL_SCANCODE_SPACE});
    const float falling = operation->velocity.y;
    Frame(16);
    Frame(16, {SDL_SCANCODE_Q});
    EXPECT_LT(falling, 7.0f);
    // Restarted at 8.3385 and decayed over this frame's 16 ms.
    EXPECT_NEAR(operation->velocity.y, 8.3385f * std::pow(0.95f, 16 / (1000.0f / 60)), 1e-3f);
    EXPECT_GT(Position().y, 10.0f);
}

TEST_F(CameraMovement, AJumpReachesTheSameHeightAtTenSixtyAndFiveHundredFramesPerSecond) {
    float apex[3];
    const int frameTimes[3] = {100, 17, 2};
    for (int i = 0; i < 3; ++i) {
        Frames(60, 16); // land and let go of the key
        apex[i] = JumpApex(frameTimes[i], SDL_SCANCODE_SPACE);
        RecordProperty("apexAt" + std::to_string(frameTimes[i]) + "ms", std::to_string(apex[i]));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(apex[i], 14.5f) << frameTimes[i] << " ms";
        EXPECT_LT(apex[i], 17.5f) << frameTimes[i] << " ms";
        EXPECT_NEAR(apex[i] / apex[1], 1.0f, 0.1f) << frameTimes[i] << " ms against 17 ms";
    }
}

TEST_F(CameraMovement, OnceTheGameIsOverTheViewSpinsOneDegreePerFrame) {
    player->won = true;
    operation->yaw = 10.0f;
    const glm::vec3 before = Position();
    Frame(200, {SDL_SCANCODE_W}, 40, 40);
    Frame(1, {SDL_SCANCODE_W}, 40, 40);
    EXPECT_FLOAT_EQ(operation->yaw, 12.0f);
    const float y = glm::radians(12.0f);
    const glm::vec3 spin = glm::normalize(glm::vec3(5 * std::cos(y), 1, 5 * std::sin(y)));
    EXPECT_NEAR(glm::length(camera->target - (Position() + spin)), 0.0f, 1e-4f);
    // The mirror camera looks the same way: no mirrored pitch while spinning.
    EXPECT_NEAR(
        glm::length(reflection->target - (reflection->entity->transformation->WorldPosition() + spin)), 0.0f,
        1e-4f);
    EXPECT_NEAR(Position().x, before.x, 1e-4f);
}

TEST_F(CameraMovement, ReturnEndsTheIntroAndAnUnmovedPlayerIsLeftAlone) {
    player->introActive = true;
    Frame(16, {SDL_SCANCODE_RETURN});
    EXPECT_FALSE(player->introActive);

    auto* counter = new CountMoves();
    playerEntity->AddComponent(counter);
    Frames(10, 16);
    EXPECT_EQ(counter->moves, 0);
    // The entity follows the controller at the start of the next frame, once.
    Frame(16, {SDL_SCANCODE_W});
    Frames(3, 16);
    EXPECT_EQ(counter->moves, 1);
}

} // namespace
