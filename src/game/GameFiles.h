#pragma once
// The game's own files and names: its title, the object map that places everything on the
// island, the models, the player's screens and the sound effects. The files any game on this
// engine reads (configuration, the island's height map and layers, the sea's maps) are in
// engine/EngineConstants.h; the rules of play in game/GameRules.h.

namespace Game::Files {
inline constexpr const char* kWindowTitle = "Kestrova";
// Where palms, rocks, logs, helicopters, the collecting place and the player's start lie.
inline constexpr const char* kObjectMap = "textures/objectmap.png";
// Shared models, in the order the level layout receives them, and the sky box.
inline constexpr const char* kPalmModel = "objects/palm/palmtree.obj";
inline constexpr const char* kSecondPalmModel = "objects/palm2/palm_tree_lowpoly.obj";
// The same palms cut coarser, for the distance (same folders, materials and textures).
inline constexpr const char* kFarPalmModel = "objects/palm/palmtree_far.obj";
inline constexpr const char* kSecondFarPalmModel = "objects/palm2/palm_tree_lowpoly_far.obj";
inline constexpr const char* kHelicopterBodyModel = "objects/heli2/body.obj";
inline constexpr const char* kMainRotorModel = "objects/heli2/main_rotor.obj";
inline constexpr const char* kTailRotorModel = "objects/heli2/side_rotor.obj";
inline constexpr const char* kArrowModel = "objects/arrow/arrow.obj";
inline constexpr const char* kRockModel = "objects/rock/rock.obj";
inline constexpr const char* kWoodModel = "objects/wood/wood.obj";
inline constexpr const char* kSkyboxModel = "objects/skybox/skybox.obj";
// The player's best times, in the player's data folder (install/UserFolders).
inline constexpr const char* kRecords = "records.txt";
// The player's screens.
inline constexpr const char* kIntroScreen = "textures/intro1.png";
inline constexpr const char* kWinScreen = "textures/win.png";
inline constexpr const char* kLostScreen = "textures/lost.png";
} // namespace Game::Files

namespace Game::Sounds {
// The sound effects, made by the data generator (tools/datagen/Sounds.cpp): 16-bit mono WAV.
inline constexpr const char* kRotor = "sounds/rotor.wav"; // a seamless loop, one per flying helicopter
inline constexpr const char* kWaves = "sounds/waves.wav"; // a seamless loop, louder near the shore
inline constexpr const char* kSandSteps[] = {"sounds/step_sand1.wav", "sounds/step_sand2.wav"};
inline constexpr const char* kGrassSteps[] = {"sounds/step_grass1.wav", "sounds/step_grass2.wav"};
inline constexpr const char* kStoneSteps[] = {"sounds/step_stone1.wav", "sounds/step_stone2.wav"};
inline constexpr const char* kSplash = "sounds/splash.wav";
inline constexpr const char* kLogTaken = "sounds/log_taken.wav";
inline constexpr const char* kLogDropped = "sounds/log_dropped.wav";
inline constexpr const char* kLogDelivered = "sounds/log_delivered.wav";
inline constexpr const char* kAlarm = "sounds/alarm.wav";
inline constexpr const char* kWin = "sounds/win.wav";
inline constexpr const char* kLost = "sounds/lost.wav";
} // namespace Game::Sounds
