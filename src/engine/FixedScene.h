#pragma once
// The fixed part of every level, built once before the engine runs: the shared model
// resources, the sun, the player with its cameras, sky box, torch and movement, and the sea.
// The creation order is the order of wire-up, initialisation, light and camera registration.

#include "config/PlayerSettings.h"

namespace Engine {
class Camera;
class Entity;
class GameEngine;
class Model;
class ModelResource;
} // namespace Engine

namespace Game {
class Player;
}

namespace Engine {

// What the level layout needs from the fixed scene.
struct SceneHandles {
    enum ModelIndex {
        kPalm,
        kSecondPalm,
        kFarPalm,       // kPalm's far cut
        kSecondFarPalm, // kSecondPalm's
        kHelicopterBody,
        kMainRotor,
        kTailRotor,
        kArrow,
        kRock,
        kWood,
        kModelCount
    };
    ModelResource* models[kModelCount] = {}; // shared by every placed object (not owned)
    Game::Player* player = nullptr;
    Entity* playerEntity = nullptr;
    Model* skyboxModel = nullptr; // its entity follows the player start
};

SceneHandles BuildScene(GameEngine* engine, float brightness);

// Sizes a water camera's picture for a window of this size and gives it the path the
// settings' water detail asks for. BuildScene() calls it for both water cameras; the camera
// then keeps that fraction of the window's size whenever the window is resized.
void ApplyWaterDetail(Camera& camera, const PlayerSettings& settings, int windowWidth, int windowHeight);

// Sizes the player's view for a window of this size at the settings' render scale: the whole
// window, or below a scale of 1 a target of its own at that fraction of the window, which the
// scene pass scales up to the window before it draws the screens there. Before Init() only.
void ApplyRenderScale(Camera& mainCamera, const PlayerSettings& settings, int windowWidth, int windowHeight);

} // namespace Engine
