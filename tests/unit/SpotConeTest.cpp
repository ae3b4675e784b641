// Choosing a draw's spot lights: a cone may be left out of a draw only where it cannot light
// any point of the draw's box, or the picture would lose light.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/SpotCone.h"

using Engine::BoundingBox;
using Engine::SpotCone;

namespace {

// A search light 100 units up, aimed straight down, with the given outer half-angle.
SpotCone Cone(float outerDegrees, const glm::vec3& apex = glm::vec3(0.0f, 100.0f, 0.0f),
              const glm::vec3& axis = glm::vec3(0.0f, -1.0f, 0.0f)) {
    return SpotCone::Towards(apex, apex + 50.0f * axis, outerDegrees);
}

BoundingBox Cube(const glm::vec3& centre, float side) {
    return BoundingBox{centre - glm::vec3(0.5f * side), glm::vec3(side)};
}

// Whether the shader would light `point`: less than the outer angle from the axis, in front of
// the light.
bool Lights(const SpotCone& cone, const glm::vec3& point) {
    const glm::vec3 toPoint = point - cone.apex;
    const float length = glm::length(toPoint);
    return length >= 1e-3f && glm::dot(toPoint / length, cone.axis) > cone.cosOuter;
}

// A light at (10, 140, -30) aimed somewhere downwards.
SpotCone AimedDownwardsAtRandom(std::mt19937& random, float outerDegrees) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const glm::vec3 axis = glm::normalize(glm::vec3(unit(random), -1.0f, unit(random)));
    return Cone(outerDegrees, glm::vec3(10.0f, 140.0f, -30.0f), axis);
}

} // namespace

TEST(SpotCone, ReachesBoxesInsideOrTouchingTheConeOnly) {
    // At the ground the 20° cone has a radius of 100 tan 20° = 36.4.
    struct Case {
        const char* name;
        SpotCone cone;
        BoundingBox box;
        bool reached;
    };
    const SpotCone unaimed = SpotCone::Towards(glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f), 20.0f);
    const Case cases[] = {
        {"on the axis at the ground", Cone(20.0f), Cube({0, 0, 0}, 10), true},
        {"at the edge, its corner inside", Cone(20.0f), Cube({38, 0, 0}, 4), true},
        {"just outside the edge", Cone(20.0f), Cube({47, 0, 0}, 4), false},
        {"far to the side", Cone(20.0f), Cube({200, 0, 0}, 10), false},
        {"behind the light", Cone(20.0f), Cube({0, 150, 0}, 10), false},
        {"around the light itself", Cone(20.0f), Cube({0, 100, 0}, 4), true},
        {"a large box reaching into the cone", Cone(20.0f), BoundingBox{{30, 0, -200}, {400, 50, 400}}, true},
        {"behind a wide light", Cone(95.0f), Cube({0, 150, 0}, 10), true},
        {"aimed nowhere", unaimed, Cube({0, 0, 0}, 10), false},
        {"a tilted light, along its axis", Cone(10.0f, {0, 100, 0}, {1, -1, 0}), Cube({100, 0, 0}, 4), true},
        {"a tilted light, below its apex", Cone(10.0f, {0, 100, 0}, {1, -1, 0}), Cube({0, 0, 0}, 4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cone.MayReach(c.box), c.reached) << c.name;
}

// Whatever the shader would light (a point at less than the outer angle from the axis, in
// front of the light) lies in a box the cone reaches.
TEST(SpotCone, NeverLeavesOutABoxAroundALitPoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (float outer : {5.0f, 20.0f, 35.0f, 60.0f, 89.0f}) {
        const SpotCone cone = AimedDownwardsAtRandom(random, outer);
        int lit = 0;
        for (int k = 0; k < 50000; ++k) {
            const glm::vec3 point = cone.apex + 300.0f * glm::vec3(unit(random), unit(random), unit(random));
            if (!Lights(cone, point))
                continue;
            ++lit;
            ASSERT_TRUE(cone.MayReach(Cube(point, 0.01f))) << outer << "° at " << point.x << " " << point.y << " "
                                                           << point.z;
        }
        EXPECT_GT(lit, 20) << outer;
    }
}

// The lit part of a box holds every point of the box that the shader would light, so the
// pixels outside its picture can be drawn without the light.
TEST(SpotCone, TheLitPartOfABoxHoldsEveryLitPointOfIt) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    for (float outer : {5.0f, 20.0f, 35.0f, 60.0f, 89.0f}) {
        const SpotCone cone = AimedDownwardsAtRandom(random, outer);
        int lit = 0;
        for (int b = 0; b < 200; ++b) {
            const glm::vec3 corner = cone.apex + 250.0f * glm::vec3(unit(random), unit(random), unit(random));
            const BoundingBox box{corner, 150.0f * glm::vec3(fraction(random), fraction(random), fraction(random))};
            BoundingBox part;
            const bool found = cone.LitPart(box, part);
            for (int k = 0; k < 500; ++k) {
                const glm::vec3 point = box.corner + box.size * glm::vec3(fraction(random), fraction(random), fraction(random));
                if (!Lights(cone, point))
                    continue;
                ++lit;
                ASSERT_TRUE(found) << outer << "°, box " << b;
                ASSERT_TRUE(glm::all(glm::greaterThanEqual(point, part.corner)) &&
                            glm::all(glm::lessThanEqual(point, part.corner + part.size)))
                    << outer << "° at " << point.x << " " << point.y << " " << point.z;
            }
        }
        EXPECT_GT(lit, 100) << outer;
    }
}

TEST(SpotCone, TheLitPartOfAWideBoxUnderANarrowLightIsItsPool) {
    // A 20° light 100 units up lights a disc of radius 36.4 on a 1000-unit slab of ground.
    BoundingBox part;
    ASSERT_TRUE(Cone(20.0f).LitPart(BoundingBox{{-500, -5, -500}, {1000, 10, 1000}}, part));
    EXPECT_NEAR(part.corner.x, -38.3f, 0.5f) << "the disc's radius at the slab's bottom, 105 units down";
    EXPECT_NEAR(part.size.x, 2.0f * 38.3f, 1.0f);
    EXPECT_NEAR(part.size.z, 2.0f * 38.3f, 1.0f);
    EXPECT_FLOAT_EQ(part.size.y, 10.0f);

    struct Case {
        const char* name;
        BoundingBox box;
    };
    const Case unlit[] = {
        {"beside the pool, where its sphere would reach", Cube({47, 0, 0}, 4)},
        {"behind the light", Cube({0, 150, 0}, 10)},
    };
    for (const Case& c : unlit)
        EXPECT_FALSE(Cone(20.0f).LitPart(c.box, part)) << c.name;
    const SpotCone unaimed = SpotCone::Towards(glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f), 20.0f);
    EXPECT_FALSE(unaimed.LitPart(Cube({0, 0, 0}, 10), part)) << "aimed nowhere";
    const BoundingBox behind = Cube({0, 150, 0}, 10);
    ASSERT_TRUE(Cone(95.0f).LitPart(behind, part)) << "a wide light";
    EXPECT_EQ(part.corner, behind.corner);
    EXPECT_EQ(part.size, behind.size);
}
