// Layout: the one place for the numbers and names the game and the generator share.
// World units: the island is 2048 × 2048 with heights up to 128 (height byte 255); the
// sea lies at height 20. Change a size here, not in the generators.
#pragma once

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

// The player's controller cannot climb where the surface normal's y falls below 0.707.
constexpr float kWalkableSlope = 0.8f; // rise over run we still call comfortable (about 39°)

inline float ByteToHeight(int byte) { return byte / 255.0f * kMaxHeight; }
inline float WaterByte() { return kWaterHeight / kMaxHeight * 255.0f; } // about 39.8

// Output files, relative to the output folder.
constexpr const char* kConfigFile = "config/vars.txt";
constexpr const char* kHeightMap = "textures/heightmap.png";
constexpr const char* kHeightMapCache = "textures/heightmap.png.tex.bmp"; // written by the game
constexpr const char* kSandTexture = "textures/sandtext.jpg";
constexpr const char* kGrassTexture = "textures/grasstext.jpg";
constexpr const char* kStoneTexture = "textures/stonetext.jpg";
constexpr const char* kWaterHeights = "textures/water.png";
constexpr const char* kWaterHeightsCache = "textures/water.png.tex.bmp"; // written by the game
constexpr const char* kWaterNormals = "textures/normalMap.png";
constexpr const char* kWaterDudv = "textures/dudvmap.jpg";
constexpr const char* kObjectMap = "textures/objectmap.png";
constexpr const char* kIntroScreen = "textures/intro1.png";
constexpr const char* kWinScreen = "textures/win.png";
constexpr const char* kLostScreen = "textures/lost.png";
// Sound effects (the game names the same files in src/engine/GameConstants.h).
constexpr const char* kRotorSound = "sounds/rotor.wav";         // a seamless loop
constexpr const char* kWavesSound = "sounds/waves.wav";         // a seamless loop
constexpr const char* kSandSteps[] = {"sounds/step_sand1.wav", "sounds/step_sand2.wav"};
constexpr const char* kGrassSteps[] = {"sounds/step_grass1.wav", "sounds/step_grass2.wav"};
constexpr const char* kStoneSteps[] = {"sounds/step_stone1.wav", "sounds/step_stone2.wav"};
constexpr const char* kSplashSound = "sounds/splash.wav";
constexpr const char* kLogTakenSound = "sounds/log_taken.wav";
constexpr const char* kLogDroppedSound = "sounds/log_dropped.wav";
constexpr const char* kLogDeliveredSound = "sounds/log_delivered.wav";
constexpr const char* kAlarmSound = "sounds/alarm.wav";
constexpr const char* kWinSound = "sounds/win.wav";
constexpr const char* kLostSound = "sounds/lost.wav";

// Fonts come from the Debian package fonts-dejavu-core.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

} // namespace Datagen::Layout
