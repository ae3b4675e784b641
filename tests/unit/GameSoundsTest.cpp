// The game's sound choices that do not need a sound card: which footsteps the ground underfoot
// gives, and how fast the alarm beeps at a blood level.

#include <gtest/gtest.h>

#include "game/GameRules.h"
#include "game/GameSounds.h"

using Game::Ground;

namespace {

TEST(GameSounds, FootstepsFollowThePaintedLayerThatDominatesAtTheGroundsHeight) {
    struct Case {
        float height; // normalised: 0 the sea floor, 1 the island's top
        Ground ground;
    };
    // The painter blends sand into grass over 0.4 … 0.5 and grass into stone over 0.6 … 0.75.
    const Case cases[] = {
        {0.0f, Ground::kSand},   {0.2f, Ground::kSand},  {0.42f, Ground::kSand},  {0.48f, Ground::kGrass},
        {0.55f, Ground::kGrass}, {0.65f, Ground::kGrass}, {0.7f, Ground::kStone}, {1.0f, Ground::kStone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::GroundAt(c.height), c.ground) << c.height;
}

TEST(GameSounds, TheAlarmBeepsFasterAsTheBloodLevelClimbsToTheLoss) {
    struct Case {
        double blood;
        int intervalMs;
    };
    const double loss = Game::PlayerRules::kLossBlood;
    const Case cases[] = {
        {0.0, 800}, {loss / 2, 475}, {loss, 150}, {0.75, 150}, {-0.1, 800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::AlarmIntervalMs(c.blood), c.intervalMs) << c.blood;
    for (int step = 0; step < 20; ++step)
        EXPECT_GT(Game::AlarmIntervalMs(loss * step / 20), Game::AlarmIntervalMs(loss * (step + 1) / 20)) << step;
}

} // namespace
