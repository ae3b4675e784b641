// The helicopters' line of sight: the closest blocking hit of a ray, its user pointer (the
// body's RigidBody, null for the player), rays that end short or start inside a shape, and the
// island's invisible edge walls, which stop bodies but not rays.

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/CharacterController.h"
#include "physics/PhysicsQueries.h"

using namespace Engine;

namespace {

class PhysicsQueries : public PhysicsTest::PhysicsWorldTest {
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

TEST_F(PhysicsQueries, AHelicoptersRayReachesThePlayerUnlessAPalmTrunkIsInBetween) {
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

TEST_F(PhysicsQueries, ARayReportsNothingWhenItEndsShortOrMissesOrStartsInsideAShape) {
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

namespace {

TEST_F(PhysicsQueries, TheIslandsEdgeWallsStopLogsAndThePlayerButNotALineOfSight) {
    // A floor under the whole island and beyond it, and the invisible walls round its square.
    AddBody(MakeEntity({1024, -5, 1024}), {new BoxGeometry({4096, 10, 4096})}, true);
    AddWalls({2048, 128, 2048});

    // A log thrown hard at each side stays on the island.
    const btVector3 throws[] = {{400, 50, 0}, {-400, 50, 0}, {0, 50, 400}, {0, 50, -400}};
    std::vector<RigidBody*> logs;
    for (const btVector3& velocity : throws) {
        Entity* log = MakeEntity({1024 + velocity.x() * 2.4f, 10, 1024 + velocity.z() * 2.4f}); // 64 from the side
        RigidBody* body = AddBody(log, {new BoxGeometry({90, 4, 20})}, false);
        body->actor->setLinearVelocity(velocity);
        logs.push_back(body);
    }
    // The player walks into a corner, far past both sides.
    CharacterController player(engine, btVector3(2000, 5.2f, 2000));
    std::vector<float> furthest(logs.size(), 0.0f); // from the middle, along each log's throw
    for (int frame = 0; frame < 200; ++frame) {
        player.Move(btVector3(3, -0.3f, 3), 0.1f, 16.0f);
        Step(16);
        for (size_t i = 0; i < logs.size(); ++i) {
            const btVector3 p = logs[i]->actor->getWorldTransform().getOrigin();
            furthest[i] = std::max(furthest[i], (p - btVector3(1024, 0, 1024)).dot(throws[i].normalized()));
        }
    }
    for (size_t i = 0; i < logs.size(); ++i) {
        const btVector3 p = logs[i]->actor->getWorldTransform().getOrigin();
        EXPECT_GT(p.x(), 0.0f) << "log " << i;
        EXPECT_LT(p.x(), 2048.0f) << "log " << i;
        EXPECT_GT(p.z(), 0.0f) << "log " << i;
        EXPECT_LT(p.z(), 2048.0f) << "log " << i;
        EXPECT_LT(furthest[i], 1024.0f) << "log " << i << " went through";
        EXPECT_GT(furthest[i], 1024.0f - 60.0f) << "log " << i << " never reached the side";
    }
    EXPECT_LT(player.GetPosition().x(), 2048.0f);
    EXPECT_LT(player.GetPosition().z(), 2048.0f);
    EXPECT_GT(player.GetPosition().x(), 2040.0f) << "it walked up to the wall";

    // A helicopter beyond the edge still sees the player through the wall.
    const btVector3 helicopter(2300, 150, 1000);
    CharacterController target(engine, btVector3(1900, 5.2f, 1000));
    bool hit = false;
    EXPECT_EQ(RaycastClosest(world, helicopter, (target.GetPosition() - helicopter).normalized(), 600.0f, hit),
              nullptr);
    EXPECT_TRUE(hit);
}

} // namespace
