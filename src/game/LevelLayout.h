#pragma once
// The level layout: walks the object map once before the engine runs and builds, for every
// coloured pixel, the object it stands for at that spot of the island (palms, rocks, wood
// logs, helicopters, the collecting place, the player's start). The five factories are
// exposed for tests.

#include <glm/glm.hpp>

#include "engine/FixedScene.h"
#include "game/LevelFiles.h"

namespace Engine {
class Entity;
class GameEngine;
class HeightMapResource;
class ModelResource;
class TextureResource;
} // namespace Engine

namespace Game {

class Player;

// Object-map colours.
struct ObjectColour {
    unsigned char r, g, b;
};
inline constexpr ObjectColour kPalmColour{255, 0, 0};
inline constexpr ObjectColour kRockColour{255, 0, 255};
inline constexpr ObjectColour kWoodColour{255, 255, 255};
inline constexpr ObjectColour kStartColour{255, 255, 0};
inline constexpr ObjectColour kParkedHelicopterColour{0, 0, 255};
inline constexpr ObjectColour kFlyingHelicopterColour{0, 255, 0};
inline constexpr ObjectColour kCollectingPlaceColour{0, 255, 255};

// The whole level as the game starts it from its files (the game's own by default): the fixed
// scene, the island, the objects of the object map and the sounds that watch them.
struct BuiltLevel {
    Engine::SceneHandles handles;
    Engine::HeightMapResource* terrain = nullptr;
};
BuiltLevel BuildLevel(Engine::GameEngine* engine, float brightness, const LevelFiles& files = {});

void PlaceObjects(Engine::TextureResource* objectMap, Engine::Entity* root, Engine::HeightMapResource* terrain,
                  const Engine::SceneHandles& handles);

// The world position of object-map pixel (j, i) on the terrain.
glm::vec3 ObjectPosition(int j, int i, int mapWidth, int mapHeight, const Engine::HeightMapResource& terrain);

// With `farModel`, the palm is drawn from it beyond Level::kPalmFarCutDistance from the player's
// eye, and from `model` nearer.
void CreatePalm(Engine::Entity* root, const glm::vec3& position, Engine::ModelResource* model,
                Engine::ModelResource* farModel = nullptr);
void CreateRock(Engine::Entity* root, Engine::ModelResource* model, const glm::vec3& position);
void CreateWood(Engine::Entity* root, Engine::ModelResource* model, Player* player, const glm::vec3& position);
void CreateCollectingPlace(Engine::Entity* root, Engine::ModelResource* model, const glm::vec3& position,
                           Player* player);
void CreateHelicopter(Engine::Entity* root, Engine::ModelResource* body, Engine::ModelResource* mainRotor,
                      Engine::ModelResource* tailRotor, const glm::vec3& position, bool landed,
                      Engine::HeightMapResource* terrain, Player* player, int index);

} // namespace Game
