#pragma once
// Names, paths and world constants in one place. Everything the program reads lies in the
// working directory: config/, materials/, objects/, textures/.

namespace Engine::Files {
inline constexpr const char* kConfig = "config/vars.txt";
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

namespace Game::Movement {
inline constexpr float kPitchLimit = 89.0f;        // degrees above and below the horizon
inline constexpr float kMirrorFactor = -2.0f;      // reflection camera offset per unit of eye height above the water
inline constexpr float kSpinStep = 1.0f;           // degrees of yaw per frame once the game is over
inline constexpr float kSpinHorizontal = 5.0f;     // spin view = normalise(5 cos yaw, 1, 5 sin yaw)
inline constexpr float kFall = 4.905f;             // constant downward part of the motion vector
inline constexpr float kJumpVelocity = 1.7f * 4.905f; // upward part at the start of a jump (8.3385)
inline constexpr float kJumpDecayPerFrame = 0.95f; // the jump's decay over one 60 Hz frame
inline constexpr float kJumpDecayFrameMs = 1000.0f / 60.0f;
inline constexpr float kDisplacementScale = 0.06f; // world units per millisecond per unit of motion vector
inline constexpr float kMinMoveDistance = 0.1f;    // sideways slides shorter than this are dropped
} // namespace Game::Movement
