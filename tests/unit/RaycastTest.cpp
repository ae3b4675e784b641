// The helicopters' line of sight: the closest blocking hit of a ray, its user pointer (the
// body's RigidBody, null for the player), and rays that end short or start inside a shape.

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/CharacterController.h"
#include "physics/PhysicsQueries.h"

using namespace Engine;

namespace {

class RaycastTest : public PhysicsTest::PhysicsWorldTest {
protected:
    // A palm as the level places it: an upright trunk and a crown block.
    RigidBody* AddPalm(const glm::vec3& position) {
        auto* trunk = new CapsuleGeometry(4.0f, 30.0f);
        trunk->localPose =
            btTransform(btQuaternion(0, 0, std::sin(glm::radians(45.0f)), std::cos(glm::radians(45.0f))),
                        btVector3(0, 25, 0));
        auto* crown = new BoxGeometry({50, 4, 50});
        crown->localPose.setOrigin(btVector3(0, 60, 0));
        return AddBody(MakeEntity(position), {trunk, crown}, true);
    }
};

TEST_F(RaycastTest, AHelicoptersRayReachesThePlayerUnlessAPalmTrunkIsInBetween) {
    CharacterController player(engine, btVector3(0, 5.1f, 0));
    const btVector3 helicopter(-200, 150, 0);
    const btVector3 towardsPlayer = (player.GetPosition() - helicopter).normalized();
    const float range = 300.0f;

    bool hit = false;
    EXPECT_EQ(RaycastClosest(world, helicopter, towardsPlayer, range, hit), nullptr);
    EXPECT_TRUE(hit) << "the ray reaches the player's body, which carries no user data";

    // A palm whose trunk stands on the line of sight, 20 units before the player.
    const btVector3 onLine = player.GetPosition() - towardsPlayer * 20.0f;
    RigidBody* palm = AddPalm({onLine.x(), onLine.y() - 25.0f, onLine.z()});
    EXPECT_EQ(RaycastClosest(world, helicopter, towardsPlayer, range, hit), palm);
    EXPECT_TRUE(hit);

    // Moved aside by more than the trunk's radius, it no longer blocks.
    palm->entity->transformation->Translate({0, 0, 6});
    palm->Init();
    EXPECT_EQ(RaycastClosest(world, helicopter, towardsPlayer, range, hit), nullptr);
    EXPECT_TRUE(hit);
}

TEST_F(RaycastTest, ARayReportsNothingWhenItEndsShortOrMissesOrStartsInsideAShape) {
    CharacterController player(engine, btVector3(0, 5.1f, 0));
    RigidBody* rock = AddBody(MakeEntity({50, 0, 0}), {new BoxGeometry({20, 20, 20})}, true);
    struct Case {
        const char* what;
        btVector3 origin, direction;
        float length;
        bool hit;
        RigidBody* expected;
    };
    const Case cases[] = {
        {"the player beyond the ray's end", btVector3(0, 5.1f, -400), btVector3(0, 0, 1), 300.0f, false,
         nullptr},
        {"the player just within it", btVector3(0, 5.1f, -300), btVector3(0, 0, 1), 300.0f, true, nullptr},
        {"nothing on the way", btVector3(0, 100, 0), btVector3(0, 1, 0), 300.0f, false, nullptr},
        {"the rock first, the player behind it", btVector3(100, 5.1f, 0), btVector3(-1, 0, 0), 300.0f, true,
         rock},
        {"from inside the rock, the player", btVector3(50, 5.1f, 0), btVector3(-1, 0, 0), 300.0f, true,
         nullptr},
    };
    for (const Case& c : cases) {
        bool hit = !c.hit;
        EXPECT_EQ(RaycastClosest(world, c.origin, c.direction, c.length, hit), c.expected) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
    }
}

} // namespace
