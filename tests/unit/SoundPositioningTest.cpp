// Where a sound seems to come from: its level by distance, its pan by the direction relative to
// the view, and the channel gains a pan gives.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "audio/SoundPositioning.h"

using Engine::Balance;
using Engine::PlaceSound;

namespace {

// Checks the two steps that turn a sound's position into channel gains: PlaceSound() gives a level
// and a pan from the listener, the view and the source, and Balance() turns a pan into left and
// right gains. Up to kFull the distance costs nothing; from there the level falls to zero at
// kRange. The expected values are worked out by hand from distances and angles.
constexpr float kFull = 50.0f, kRange = 1000.0f;

struct Case {
    const char* name;
    glm::vec3 forward; // the listener stands at (100, 30, 100)
    glm::vec3 offset;  // of the source from the listener
    float level;       // expected, ± 0.01
    float pan;         // expected, ± 0.01
};

// Past the full distance the expected level is kFull over the distance, times the share of the
// range left: at 500 that is 50/500 * 500/950, about 0.053. Sources behind lose up to 0.3, in
// proportion to how directly behind they are. The pan is the sideways part of the offset over its
// whole length, height included, so a source 40 up and 3 to the right gives only about 0.075.
TEST(SoundPositioning, LevelByDistanceAndPanByDirectionRelativeToTheView) {
    const glm::vec3 alongX(1, 0, 0), alongZ(0, 0, 1), alongXLookingDown(0.6f, -0.8f, 0.0f);
    // Looking along +x in this y-up world, +z is on the right (the walking code's strafe right).
    const Case cases[] = {
        {"straight ahead, near", alongX, {30, 0, 0}, 1.0f, 0.0f},
        {"straight ahead at the full distance", alongX, {kFull, 0, 0}, 1.0f, 0.0f},
        {"ahead, half way to the range", alongX, {500, 0, 0}, 0.1f * (500.0f / 950.0f), 0.0f},
        {"at the range's end", alongX, {kRange, 0, 0}, 0.0f, 0.0f},
        {"beyond the range", alongX, {3000, 0, 0}, 0.0f, 0.0f},
        {"on the right", alongX, {0, 0, 20}, 1.0f, 1.0f},
        {"on the left", alongX, {0, 0, -20}, 1.0f, -1.0f},
        {"ahead and to the right", alongX, {20, 0, 20}, 1.0f, 0.7071f},
        {"straight behind: centred and quieter", alongX, {-30, 0, 0}, 0.7f, 0.0f},
        {"behind on the left", alongX, {-20, 0, -20}, 1.0f - 0.3f * 0.7071f, -0.7071f},
        {"straight above", alongX, {0, 40, 0}, 1.0f, 0.0f},
        {"high above, a little to the right", alongX, {0, 40, 3}, 1.0f, 3.0f / 40.112f},
        {"up and to the right at 45 degrees", alongX, {0, 20, 20}, 1.0f, 0.7071f},
        {"behind and above: centred, less quiet", alongX, {-20, 20, 0}, 1.0f - 0.3f * 0.7071f, 0.0f},
        {"the view turned: +x is now on the left", alongZ, {20, 0, 0}, 1.0f, -1.0f},
        {"looking down changes nothing sideways", alongXLookingDown, {0, 0, 20}, 1.0f, 1.0f},
        {"height counts towards the distance", alongX, {0, 500, 0}, 0.1f * (500.0f / 950.0f), 0.0f},
    };
    // Away from the origin, so that a source's position cannot pass for its offset.
    const glm::vec3 listener(100, 30, 100);
    for (const Case& c : cases) {
        const Engine::SoundPlacement placed = PlaceSound(listener, c.forward, listener + c.offset, kFull, kRange);
        EXPECT_NEAR(placed.level, c.level, 0.01f) << c.name;
        EXPECT_NEAR(placed.pan, c.pan, 0.01f) << c.name;
    }
}

TEST(SoundPositioning, TheLevelFallsSteadilyToNothingAtTheRange) {
    const glm::vec3 listener(0, 0, 0), forward(1, 0, 0);
    // Above any level, so the first comparison holds.
    float previous = 2.0f;
    // Steps of 25 from 50 land exactly on 1000. The extra 1 keeps that last step in, and 1025 is
    // out; a second zero level would fail the strict comparison.
    for (float distance = kFull; distance <= kRange + 1.0f; distance += 25.0f) {
        const float level = PlaceSound(listener, forward, {distance, 0, 0}, kFull, kRange).level;
        EXPECT_LT(level, previous) << distance;
        EXPECT_GE(level, 0.0f) << distance;
        previous = level;
    }
    EXPECT_EQ(previous, 0.0f);
}

// The near ear stays at 1 while the far one drops by 0.8 times the pan: 0.5 leaves 0.6 and a full
// pan leaves 0.2, so neither ear falls silent. Unclamped, a pan of 3 would give a negative gain.
TEST(SoundPositioning, ThePanPutsTheSoundInTheNearEarAndKeepsTheCentreFull) {
    struct GainCase {
        float pan, left, right;
    };
    const GainCase cases[] = {
        {0.0f, 1.0f, 1.0f}, {1.0f, 0.2f, 1.0f}, {-1.0f, 1.0f, 0.2f}, {0.5f, 0.6f, 1.0f}, {-0.5f, 1.0f, 0.6f},
        {3.0f, 0.2f, 1.0f}, // out of range: clamped
    };
    for (const GainCase& c : cases) {
        const Engine::StereoGains gains = Balance(c.pan);
        EXPECT_NEAR(gains.left, c.left, 1e-5f) << c.pan;
        EXPECT_NEAR(gains.right, c.right, 1e-5f) << c.pan;
    }
}

} // namespace
