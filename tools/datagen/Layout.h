// Layout: the one place for the numbers and names the game and the generator share.
// World units: the island is 2048 × 2048 with heights up to 128 (height byte 255); the
// sea lies at height 20. Change a size here, not in the generators.
#pragma once

#include "engine/EngineConstants.h"
#include "game/GameFiles.h"
#include "game/GameRules.h"

#include <string>

namespace Datagen::Layout {

constexpr float kWorldSize = 2048.0f;  // island extent along x and z, world units
constexpr float kMaxHeight = 128.0f;   // height of a height-map byte of 255, world units
constexpr float kWaterHeight = 20.0f;  // the sea plane, world units
constexpr int kHeightMapSize = 256;    // samples per side (8 world units each); a multiple of 8
constexpr int kObjectMapSize = 256;    // pixels per side (8 world units each)

// Height-map bytes where the game's terrain painter switches layers.
constexpr int kSandTopByte = 102;      // sand up to here
constexpr int kGrassBottomByte = 128;  // pure grass from here ...
constexpr int kGrassTopByte = 153;     // ... to here
constexpr int kStoneBottomByte = 192;  // pure stone from here

// The player's controller cannot climb where the surface normal's y falls below 0.707; the
// level check calls a step walkable up to this rise over run (about 39°).
constexpr float kWalkableSlope = Game::LevelRules::kClimbableSlope;

inline float ByteToHeight(int byte) { return byte / 255.0f * kMaxHeight; }
inline float WaterByte() { return kWaterHeight / kMaxHeight * 255.0f; } // about 39.8

// Output files, relative to the output folder: the names the game reads, taken from its own
// headers so that a file renamed there is renamed here.
constexpr const char* kConfigFile = Engine::Files::kConfig;
constexpr const char* kHeightMap = Engine::Files::kHeightMap;
constexpr const char* kSandTexture = Engine::Files::kSandLayer;
constexpr const char* kGrassTexture = Engine::Files::kGrassLayer;
constexpr const char* kStoneTexture = Engine::Files::kStoneLayer;
constexpr const char* kWaterHeights = Engine::Water::kHeightMap;
constexpr const char* kWaterNormals = Engine::Water::kNormalMap;
constexpr const char* kWaterDudv = Engine::Water::kDudvMap;
constexpr const char* kObjectMap = Game::Files::kObjectMap;
constexpr const char* kIntroScreen = Game::Files::kIntroScreen;
constexpr const char* kWinScreen = Game::Files::kWinScreen;
constexpr const char* kLostScreen = Game::Files::kLostScreen;
// Models, each with its .mtl and textures in the same folder.
constexpr const char* kPalmModel = Game::Files::kPalmModel;
constexpr const char* kSecondPalmModel = Game::Files::kSecondPalmModel;
constexpr const char* kFarPalmModel = Game::Files::kFarPalmModel;
constexpr const char* kSecondFarPalmModel = Game::Files::kSecondFarPalmModel;
constexpr const char* kHelicopterBodyModel = Game::Files::kHelicopterBodyModel;
constexpr const char* kMainRotorModel = Game::Files::kMainRotorModel;
constexpr const char* kTailRotorModel = Game::Files::kTailRotorModel;
constexpr const char* kArrowModel = Game::Files::kArrowModel;
constexpr const char* kRockModel = Game::Files::kRockModel;
constexpr const char* kWoodModel = Game::Files::kWoodModel;
constexpr const char* kSkyboxModel = Game::Files::kSkyboxModel;
// Sound effects.
constexpr const char* kRotorSound = Game::Sounds::kRotor;         // a seamless loop
constexpr const char* kWavesSound = Game::Sounds::kWaves;         // a seamless loop
inline constexpr const auto& kSandSteps = Game::Sounds::kSandSteps;
inline constexpr const auto& kGrassSteps = Game::Sounds::kGrassSteps;
inline constexpr const auto& kStoneSteps = Game::Sounds::kStoneSteps;
constexpr const char* kSplashSound = Game::Sounds::kSplash;
constexpr const char* kLogTakenSound = Game::Sounds::kLogTaken;
constexpr const char* kLogDroppedSound = Game::Sounds::kLogDropped;
constexpr const char* kLogDeliveredSound = Game::Sounds::kLogDelivered;
constexpr const char* kAlarmSound = Game::Sounds::kAlarm;
constexpr const char* kWinSound = Game::Sounds::kWin;
constexpr const char* kLostSound = Game::Sounds::kLost;

// The painted texture the game caches beside a height map (the island's and the sea's) on its
// first run. It is never checked against the height map again, so a generator that rewrites a
// height map removes this file with it.
inline std::string GameCacheOf(const char* heightMap) {
    return heightMap + std::string(Engine::TerrainCache::kBmpSuffix);
}

// Fonts come from the Debian package fonts-dejavu-core.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

} // namespace Datagen::Layout
