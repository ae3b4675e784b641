#pragma once
// Names, paths and world constants in one place. Everything the program reads lies in the
// working directory: config/, materials/, objects/, sounds/, textures/. The rules of play
// (movement, logs, helicopters, blood) are the game's own: game/GameRules.h.

namespace Engine::Files {
inline constexpr const char* kConfig = "config/vars.txt";
inline constexpr const char* kSettings = "config/settings.txt"; // optional
inline constexpr const char* kScreenshotFolder = "screenshots";    // F12 writes here
inline constexpr const char* kWindowTitle = "Kestrova";
} // namespace Engine::Files

namespace Engine::Images {
// Larger images are refused before they are decoded: no image of the game comes near this,
// and a corrupt header claiming 40000 × 40000 would make the image library allocate gigabytes.
inline constexpr int kMaxSide = 8192;
} // namespace Engine::Images

namespace Engine::World {
// Height of the sea surface: the water entity's plane and the mirror plane of the reflection.
inline constexpr float kWaterHeight = 20.0f;
} // namespace Engine::World

namespace Engine::Files {
// The level: the island's height map and its painted layers, and the object map.
inline constexpr const char* kHeightMap = "textures/heightmap.png";
inline constexpr const char* kSandLayer = "textures/sandtext.jpg";
inline constexpr const char* kGrassLayer = "textures/grasstext.jpg";
inline constexpr const char* kStoneLayer = "textures/stonetext.jpg";
inline constexpr const char* kObjectMap = "textures/objectmap.png";
// Shared models, in the order the level layout receives them.
inline constexpr const char* kPalmModel = "objects/palm/palmtree.obj";
inline constexpr const char* kSecondPalmModel = "objects/palm2/palm_tree_lowpoly.obj";
inline constexpr const char* kHelicopterBodyModel = "objects/heli2/body.obj";
inline constexpr const char* kMainRotorModel = "objects/heli2/main_rotor.obj";
inline constexpr const char* kTailRotorModel = "objects/heli2/side_rotor.obj";
inline constexpr const char* kArrowModel = "objects/arrow/arrow.obj";
inline constexpr const char* kRockModel = "objects/rock/rock.obj";
inline constexpr const char* kWoodModel = "objects/wood/wood.obj";
inline constexpr const char* kSkyboxModel = "objects/skybox/skybox.obj";
} // namespace Engine::Files

namespace Engine::World {
// The island: 2048 × 2048 world units, a height-map byte of 255 stands 128 high.
inline constexpr float kIslandSizeX = 2048.0f;
inline constexpr float kIslandMaxHeight = 128.0f;
inline constexpr float kIslandSizeZ = 2048.0f;
inline constexpr int kSplatSize = 4096;    // texels on a side of the island's painted texture
inline constexpr int kTilesPerSide = 8;    // physics tiles along x and along z
} // namespace Engine::World

namespace Engine::TerrainCache {
// The painted terrain texture is kept beside its height map: "<height map>.tex.bmp" is the
// game's own; a "<height map>.tex.png" put there by hand takes precedence.
inline constexpr const char* kPngSuffix = ".tex.png";
inline constexpr const char* kBmpSuffix = ".tex.bmp";
inline constexpr const char* kTemporarySuffix = ".tmp"; // the BMP is written here, then renamed
inline constexpr long long kProgressTexels = 1 << 20;   // paintings this large print progress
} // namespace Engine::TerrainCache

namespace Engine::Water {
// The sea's mesh and maps. Its plane lies at World::kWaterHeight.
inline constexpr const char* kHeightMap = "textures/water.png";
inline constexpr const char* kNormalMap = "textures/normalMap.png";
inline constexpr const char* kDudvMap = "textures/dudvmap.jpg";
inline constexpr float kSizeX = 2048.0f;   // world units
inline constexpr float kMaxHeight = 60.0f; // height of a water.png byte of 255 above the plane
inline constexpr float kSizeZ = 2048.0f;
inline constexpr int kSplatSize = 10; // never sampled for colour: the shader shades water itself
inline constexpr int kBlockQuads = 8;  // quads on a side of a culling block: 128 units
inline constexpr double kWaveTimePerMs = 0.003;
inline constexpr double kWaveOffsetDivisor = 1000.0; // "waveOffset" = wave time / this
} // namespace Engine::Water

namespace Engine::Sounds {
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
// The device: CD rate, 16-bit stereo. The disk audio driver writes exactly this format, which
// the end-to-end tests read back.
inline constexpr int kDeviceRate = 44100;
inline constexpr int kDeviceChannels = 2;
inline constexpr int kDeviceBufferFrames = 1024; // about 23 ms of latency
inline constexpr int kMixingChannels = 32;       // sounds playing at once
} // namespace Engine::Sounds
