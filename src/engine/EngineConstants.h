#pragma once
// The engine's names, paths and world constants in one place: the files any game on this engine
// reads from its working directory (config/, textures/) and the world it is built in. The
// game's own files (its models, screens and sounds) are in game/GameFiles.h; its rules of play
// in game/GameRules.h.

namespace Engine::Files {
inline constexpr const char* kConfig = "config/vars.txt";
inline constexpr const char* kSettings = "config/settings.txt"; // optional
// Optional: game-controller mappings of the player's own, in SDL's gamecontrollerdb.txt format.
inline constexpr const char* kControllerMappings = "config/gamecontrollerdb.txt";
inline constexpr const char* kScreenshotFolder = "screenshots";    // F12 writes here
// The island: its height map and its painted layers.
inline constexpr const char* kHeightMap = "textures/heightmap.png";
inline constexpr const char* kSandLayer = "textures/sandtext.jpg";
inline constexpr const char* kGrassLayer = "textures/grasstext.jpg";
inline constexpr const char* kStoneLayer = "textures/stonetext.jpg";
} // namespace Engine::Files

namespace Engine::Minimised {
inline constexpr unsigned kFrameDelayMs = 10; // a minimised game's frames draw nothing: each waits this long
} // namespace Engine::Minimised

namespace Engine::Images {
// Larger images are refused before they are decoded: no image of the game comes near this,
// and a corrupt header claiming 40000 × 40000 would make the image library allocate gigabytes.
inline constexpr int kMaxSide = 8192;
} // namespace Engine::Images

namespace Engine::World {
// Height of the sea surface: the water entity's plane and the mirror plane of the reflection.
inline constexpr float kWaterHeight = 20.0f;
// The island: kIslandSizeX × kIslandSizeZ world units; a height-map byte of 255 stands
// kIslandMaxHeight high.
inline constexpr float kIslandSizeX = 2048.0f;
inline constexpr float kIslandMaxHeight = 128.0f;
inline constexpr float kIslandSizeZ = 2048.0f;
inline constexpr int kSplatSize = 4096;    // texels on a side of the island's painted texture
inline constexpr int kTilesPerSide = 8;    // physics tiles along x and along z
// Where each painted layer covers the island, by height (a height-map byte over 255). Each
// band overlaps the next; there the painter blends the two.
struct HeightBand {
    double bottom, top;
};
inline constexpr HeightBand kSandHeights{0.0, 0.5};
inline constexpr HeightBand kGrassHeights{0.4, 0.75};
inline constexpr HeightBand kStoneHeights{0.6, 1.0};
} // namespace Engine::World

namespace Engine::TerrainCache {
// The painted terrain texture is kept beside its height map: "<height map>.tex.bmp" is the
// game's own; a "<height map>.tex.png" put there by hand takes precedence.
inline constexpr const char* kPngSuffix = ".tex.png";
inline constexpr const char* kBmpSuffix = ".tex.bmp";
inline constexpr const char* kTemporarySuffix = ".tmp"; // the BMP is written here, then renamed
inline constexpr long long kProgressTexels = 1 << 20;   // paintings this large print progress
} // namespace Engine::TerrainCache

namespace Engine::FarCut {
// A grid block (of the island or the sea) whose box is at least this far from the player's eye
// is drawn from its far cut (MeshBlock::coarseCount), in every camera alike: there a quad of the
// island is about 8 pixels across at the default field of view, and past the fog's start.
inline constexpr float kBlockDistance = 400.0f;
} // namespace Engine::FarCut

namespace Engine::Water {
// The sea's mesh and maps. Its plane lies at World::kWaterHeight.
inline constexpr const char* kHeightMap = "textures/water.png";
inline constexpr const char* kNormalMap = "textures/normalMap.png";
inline constexpr const char* kDudvMap = "textures/dudvmap.jpg";
inline constexpr float kSizeX = 2048.0f;   // world units
inline constexpr float kMaxHeight = 60.0f; // height of a water.png byte of 255 above the plane
inline constexpr float kSizeZ = 2048.0f;
inline constexpr int kSplatSize = 10; // never sampled for colour: the shader shades water itself
inline constexpr int kBlockQuads = 8;  // quads on a side of a culling block
inline constexpr double kWaveTimePerMs = 0.003;
inline constexpr double kWaveOffsetDivisor = 1000.0; // "waveOffset" = wave time / this
} // namespace Engine::Water
