#pragma once
// The rules of this game: how the player moves and jumps, when a log is taken and delivered,
// how the helicopters fly and search, and how blood decides the end. They are the game's
// choices, kept apart from its files (game/GameFiles.h) and from the engine's names and world
// constants (engine/EngineConstants.h), which any game on this engine would have.

namespace Game::Movement {
inline constexpr float kPitchLimit = 89.0f;        // degrees above and below the horizon
inline constexpr float kMirrorFactor = -2.0f;      // reflection camera offset per unit of eye height above the water
inline constexpr float kSpinStep = 1.0f;           // degrees of yaw per frame once the game is over
inline constexpr float kSpinHorizontal = 5.0f;     // spin view = normalise(this × cos yaw, 1, this × sin yaw)
inline constexpr float kFall = 4.905f;             // constant downward part of the motion vector
inline constexpr float kJumpVelocity = 1.7f * kFall; // upward part at the start of a jump
inline constexpr float kJumpDecayPerFrame = 0.95f; // the jump's decay over one frame of kJumpDecayFrameMs
inline constexpr float kJumpDecayFrameMs = 1000.0f / 60.0f; // a 60 Hz frame
inline constexpr float kDisplacementScale = 0.06f; // world units per millisecond per unit of motion vector
inline constexpr float kMinMoveDistance = 0.1f;    // sideways slides shorter than this are dropped
} // namespace Game::Movement

namespace Game::Level {
inline constexpr float kPickUpDistance = 60.0f;     // from the eye to a log's origin
inline constexpr float kLiftOnFirstTake = 10.0f;    // a log is raised this much the first time
inline constexpr float kRopeLength = 15.0f;         // how far the log's anchor may trail the player
inline constexpr float kRopeAnchorAlongLog = 60.0f; // anchor on the log's x axis, past its end
inline constexpr float kDeliveryDistance = 120.0f;  // from the eye to the collecting place
inline constexpr float kDeliveryDropHeight = 100.0f;
inline constexpr float kCollectingPlaceSpin = 0.1f; // degrees per millisecond
inline constexpr float kPlayerStartAboveGround = 20.0f;
inline constexpr float kSkyboxScale = 280.0f;
inline constexpr float kSkyboxOffsetZ = -250.0f;
// From the player's eye to a palm's foot, where its far cut takes over: the fog is just
// starting, and a palm there is about 100 pixels tall at the default field of view, its near
// model's finest facets (the leaflets' notches, the trunk's rings) a pixel or two.
inline constexpr float kPalmFarCutDistance = 250.0f;
} // namespace Game::Level

namespace Game::LevelRules {
// What the level check calls walkable, kept inside what the player's controller does: it climbs
// no face steeper than 45 degrees (rise over run 1), so a step between neighbouring samples may
// rise at most this much over their distance.
inline constexpr float kClimbableSlope = 0.8f;
// Ground this far under the sea surface can still be waded; deeper water stops the walk.
inline constexpr float kWadeDepth = 4.0f;
// Around a rock's spot nothing may stand and no one walks: its largest box (3 × 15 on a side)
// turned any way about its spot.
inline constexpr float kRockReach = 32.0f;
} // namespace Game::LevelRules

namespace Game::Helicopter {
inline constexpr float kHoverHeight = 140.0f;       // above the ground below the helicopter
inline constexpr float kHoverHeightPerIndex = 40.0f; // each further helicopter flies this much higher
inline constexpr float kChaseSpeed = 0.05f;         // units per millisecond (chase, return)
inline constexpr float kPatrolSpeed = 0.025f;       // units per millisecond
inline constexpr float kTurnRate = 0.05f;           // degrees per millisecond
inline constexpr float kArrivalRadius = 10.0f;      // horizontal distance
inline constexpr int kMinStateMs = 2000;
inline constexpr int kStateMsRange = 5000;
inline constexpr float kSweepRadius = 50.0f;        // × (sin a + kSweepRadiusOffset)
inline constexpr float kSweepRadiusOffset = 1.25f;
inline constexpr float kSweepRate = 0.1f;           // degrees per millisecond
inline constexpr float kSweepRateWatching = 0.001f; // while the player is in the search frustum
inline constexpr float kRotorSpeedFlying = 100.0f;
inline constexpr float kRotorSpeedIdle = 1.0f;
} // namespace Game::Helicopter

namespace Game::PlayerRules {
inline constexpr float kBloodDecayPerMs = 0.00005f; // always
inline constexpr float kBloodPerMsSeen = 0.0001f;   // per helicopter that sees the player
inline constexpr double kBloodCeiling = 0.75;
inline constexpr double kLossBlood = 0.2;   // lost when the blood level exceeds this
inline constexpr int kLogsToWin = 6;        // won once this many logs are delivered
inline constexpr int kIntroAboveBottom = 200; // pixels from the bottom edge to the intro's centre
inline constexpr float kIntroDismissStep = 10000.0f; // pixels to the right per DismissIntro()
inline constexpr float kLostScreenAlpha = 0.1f;
} // namespace Game::PlayerRules
