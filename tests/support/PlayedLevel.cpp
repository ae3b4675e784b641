/*
 * Builds the default level in a copied run folder, finds the two objects that control the view,
 * and plays 100 frames of 50 ms. Look then steers through the pointers SetUp has filled, so SetUp
 * must have passed its assertions first.
 */
#include "PlayedLevel.h"

#include <cmath>
#include <filesystem>

#include "engine/Entity.h"
#include "engine/Operation.h"
#include "engine/Pass.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"

namespace GlTest {

void PlayedLevel::SetUp() {
    EngineTest::SetUp();
    dir = new TemporaryWorkDir();
    dir->CopyRunFolder();

    const Game::BuiltLevel level = Game::BuildLevel(engine, 1.0f);
    handles = level.handles;
    terrain = level.terrain;
    for (Engine::Component* component : handles.playerEntity->components)
        if (auto* found = dynamic_cast<Game::CameraMovement*>(component))
            movement = found;
    ASSERT_NE(movement, nullptr);

    StartScene();
    for (Engine::Operation* operation : engine->logicPass->operations)
        if (auto* found = dynamic_cast<Game::CameraMovementOperation*>(operation))
            steering = found;
    ASSERT_NE(steering, nullptr);
    handles.player->introActive = false;
    handles.player->introShown = true;
    // Five seconds of play lift the helicopters and their search lights off the ground (god
    // mode: no red tint); then frames of 0 ms.
    engine->cheats.godMode = true;
    Frames(100, 50);
}

void PlayedLevel::TearDown() {
    // The engine's tear-down runs while the temporary folder is still the working directory;
    // deleting `dir` switches back and removes it.
    EngineTest::TearDown();
    delete dir;
}

std::vector<uint8_t> PlayedLevel::Look(const glm::vec3& eye, const glm::vec3& target) {
    movement->controller->position = btVector3(eye.x, eye.y, eye.z);
    // `target` must differ from `eye`: a zero vector has no direction to normalise.
    const glm::vec3 d = glm::normalize(target - eye);
    // Yaw turns from +x towards +z, so a target straight along +z gives 90 degrees.
    steering->yaw = glm::degrees(std::atan2(d.z, d.x));
    steering->pitch = glm::degrees(std::asin(d.y));
    Frames(3, 0);
    return ReadWindowPixels(width, height);
}

} // namespace GlTest
