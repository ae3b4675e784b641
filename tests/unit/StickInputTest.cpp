// A controller's stick as the game reads it: a round dead zone around the centre, the
// position growing from 0 past it, never longer than 1, in the stick's own direction.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/StickInput.h"

using Engine::StickPosition;

TEST(StickInput, TheDeadZoneIsRoundAndThePositionGrowsFromItsEdgeToFullTilt) {
    struct Case {
        const char* name;
        int x, y;
        float deadZone;
        glm::vec2 expected;
    };
    const float diagonal = 0.15f / std::sqrt(2.0f) * 32767.0f; // 0.15 of full tilt, at 45°
    const Case cases[] = {
        {"at rest", 0, 0, 0.2f, {0.0f, 0.0f}},
        {"a drifting stick inside the dead zone", 3000, -3000, 0.2f, {0.0f, 0.0f}},
        {"a diagonal as short as a straight push inside", static_cast<int>(diagonal), static_cast<int>(diagonal), 0.2f,
         {0.0f, 0.0f}},
        {"full tilt right", 32767, 0, 0.2f, {1.0f, 0.0f}},
        {"full tilt up: the negative end is one step longer", 0, -32768, 0.2f, {0.0f, -1.0f}},
        {"halfway between the dead zone and full tilt", 0, static_cast<int>(0.6f * 32767.0f), 0.2f, {0.0f, 0.5f}},
        {"no dead zone: the stick as it stands", 16384, 0, 0.0f, {16384.0f / 32767.0f, 0.0f}},
        {"a corner beyond the circle stays within it", 32767, 32767, 0.2f,
         {1.0f / std::sqrt(2.0f), 1.0f / std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = StickPosition(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.deadZone);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.name;
        EXPECT_LE(glm::length(p), 1.0f + 1e-6f) << c.name;
    }
}
