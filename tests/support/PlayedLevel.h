#pragma once
// PlayedLevel: a GL test fixture holding the default level as main() builds it, in a copy of
// the ready run folder (config, models, images; the sea paints its small cache there), played
// for five seconds with the intro dismissed and god mode on, then frozen: from there on every
// frame takes 0 ms, so nothing moves, falls, turns or sweeps, and two pictures of one view
// differ only by what the test changed between them.

#include "GlTestSupport.h"
#include "TerrainTestFiles.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/FixedScene.h"

namespace Engine {
class HeightMapResource;
}
namespace Game {
class CameraMovement;
class CameraMovementOperation;
} // namespace Game

namespace GlTest {

class PlayedLevel : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles;
    Engine::HeightMapResource* terrain = nullptr;
    Game::CameraMovement* movement = nullptr;
    Game::CameraMovementOperation* steering = nullptr; // holds the view's yaw and pitch

    void SetUp() override;
    void TearDown() override;

    // Puts the player's eye at `eye` looking at `target` and renders until the water textures
    // and shadow maps of the main view are this view's (they come from the frame before);
    // returns the window's pixels.
    std::vector<uint8_t> Look(const glm::vec3& eye, const glm::vec3& target);
};

} // namespace GlTest
