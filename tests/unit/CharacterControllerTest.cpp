// The player's capsule controller on a real world: resting height, slopes, steps, walls,
// terrain under long random walks, overlap recovery, its kinematic body in the simulation,
// and creation failures.

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/CharacterController.h"
#include "physics/HeightFieldGeometry.h"
#include "physics/RopeJoint.h"

using namespace Engine;
using TestFatal::FatalErrorThrown;
using PhysicsTest::SurfaceHeight;

namespace {

constexpr float kWalk = 0.06f;   // units per millisecond
constexpr float kFall = 0.2943f; // units per millisecond, the constant fall

class CharacterController : public PhysicsTest::PhysicsWorldTest {
protected:
    Engine::CharacterController* controller = nullptr;

    void TearDown() override {
        delete controller;
        PhysicsWorldTest::TearDown();
    }

    // A flat static floor whose top is at height 0.
    void AddFloor() { AddBody(MakeEntity({0, -1, 0}), {new BoxGeometry({2000, 2, 2000})}, true); }

    // A static box whose top face is the plane through (x0, 0, ·) rising towards +x at
    // `degrees`, 60 units wide around z = 0.
    void AddRamp(float x0, float degrees) {
        const float t = glm::radians(degrees);
        Entity* ramp = MakeEntity({0, 0, 0});
        // The top face's lower edge, local (−100, 5), lands on (x0, 0).
        const glm::vec2 edge(-100 * std::cos(t) - 5 * std::sin(t), -100 * std::sin(t) + 5 * std::cos(t));
        ramp->transformation->Translate({x0 - edge.x, -edge.y, 0});
        ramp->transformation->Rotate(t, {0, 0, 1});
        AddBody(ramp, {new BoxGeometry({200, 10, 60})}, true);
    }

    // One frame of walking (a unit direction, or none) and the constant fall.
    unsigned Walk(const btVector3& direction, int frameMs) {
        const btVector3 displacement = direction * (kWalk * frameMs) + btVector3(0, -kFall * frameMs, 0);
        return controller->Move(displacement, 0.1f, static_cast<float>(frameMs));
    }

    void Settle() {
        for (int i = 0; i < 20; ++i)
            Walk(btVector3(0, 0, 0), 16);
    }
};

TEST_F(CharacterController, ItRestsOneTenthAboveTheFloorWithItsCentreFiveAboveTheFeet) {
    AddFloor();
    controller = new Engine::CharacterController(engine, btVector3(0, 20, 0));
    Settle();
    EXPECT_NEAR(controller->GetPosition().y(), 5.1f, 0.02f);
    EXPECT_NEAR(controller->GetPosition().x(), 0.0f, 1e-4f);
    EXPECT_TRUE(Walk(btVector3(0, 0, 0), 16) & Engine::CharacterController::kCollisionDown);
}

TEST_F(CharacterController, ItStandsOnAHeightFieldAtTheSameHeight) {
    TextureResource* map =
        PhysicsTest::MakeHeightMap(16, 16, [](int a, int b) { return uint8_t(40 + a + b); });
    AddBody(MakeEntity({0, 0, 0}), {new HeightFieldGeometry(map, {140, 128, 140})}, true);
    controller = new Engine::CharacterController(engine, btVector3(50, 80, 60));
    Settle();
    // A gentle slope: the capsule's lowest point touches, its centre is a little above 5.1.
    const btVector3 p = controller->GetPosition();
    const float clearance = p.y() - SurfaceHeight(world, p.x(), p.z());
    EXPECT_GT(clearance, 5.09f);
    EXPECT_LT(clearance, 5.2f);
}

TEST_F(CharacterController, ItWalksUpAThirtyDegreeSlopeAndNotUpASixtyDegreeOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30, true}, Case{60, false}, Case{46, false}}) {
        delete controller;
        engine->physics.Destroy();
        engine->physics.Create();
        world = engine->physics.scene;
        AddFloor();
        AddRamp(20, c.degrees);
        controller = new Engine::CharacterController(engine, btVector3(0, 5.1f, 0));
        for (int frame = 0; frame < 100; ++frame)
            Walk(btVector3(1, 0, 0), 16); // 96 units of walking
        const btVector3 p = controller->GetPosition();
        if (c.climbs) {
            EXPECT_GT(p.x(), 80.0f) << c.degrees << "°";
            const float surface = (p.x() - 20) * std::tan(glm::radians(c.degrees));
            EXPECT_GT(p.y() - surface, 5.0f);
            EXPECT_LT(p.y() - surface, 5.6f);
        } else {
            // Stopped at the foot of the ramp; not even the step offset is kept.
            EXPECT_LT(p.x(), 20.0f) << c.degrees << "°";
            EXPECT_LT(p.y(), 5.2f) << c.degrees << "°";
        }
    }
}

TEST_F(CharacterController, ItClimbsALowStepButNotAHighOneAtAnyFrameRate) {
    struct Case {
        float height;
        int frameMs;
        bool climbs;
    };
    const Case cases[] = {{0.4f, 16, true},  {0.4f, 2, true},  {0.4f, 100, true},
                          {1.0f, 16, false}, {1.0f, 2, false}, {1.0f, 100, false}};
    for (const Case& c : cases) {
        delete controller;
        engine->physics.Destroy();
        engine->physics.Create();
        world = engine->physics.scene;
        AddFloor();
        AddBody(MakeEntity({60, c.height / 2, 0}), {new BoxGeometry({80, c.height, 80})},
                true); // x from 20 to 100
        controller = new Engine::CharacterController(engine, btVector3(0, 5.1f, 0));
        for (int ms = 0; ms < 1600; ms += c.frameMs)
            Walk(btVector3(1, 0, 0), c.frameMs); // 96 units
        const btVector3 p = controller->GetPosition();
        if (c.climbs) {
            EXPECT_GT(p.x(), 60.0f) << c.height << " at " << c.frameMs << " ms";
            EXPECT_NEAR(p.y(), c.height + 5.1f, 0.05f) << c.height << " at " << c.frameMs << " ms";
        } else {
            EXPECT_LT(p.x(), 20.0f) << c.height << " at " << c.frameMs << " ms";
            EXPECT_NEAR(p.y(), 5.1f, 0.05f) << c.height << " at " << c.frameMs << " ms";
        }
    }
}

TEST_F(CharacterController, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    AddFloor();
    AddBody(MakeEntity({25, 10, 0}), {new BoxGeometry({10, 20, 400})}, true); // its face at x = 20
    controller = new Engine::CharacterController(engine, btVector3(10, 5.1f, 0));
    const btVector3 diagonal = btVector3(1, 0, 1).normalized();
    for (int frame = 0; frame < 60; ++frame) {
        Walk(diagonal, 16);
        ASSERT_LE(controller->GetPosition().x(), 20.0f - 1.0f) << "frame " << frame;
    }
    const btVector3 p = controller->GetPosition();
    EXPECT_GT(p.x(), 18.7f); // it reached the wall and stopped the contact offset before it
    EXPECT_GT(p.z(), 35.0f); // and kept going along it (40.7 without the wall)
    EXPECT_NEAR(p.y(), 5.1f, 0.02f);
}

TEST_F(CharacterController, ItWalksUphillAcrossTheSeamsBetweenTerrainTiles) {
    // Neighbouring tiles share their edge samples, so a slope runs on across a seam without a
    // ledge. Walking uphill crosses it in every direction and at any frame rate.
    struct Case {
        btVector3 uphill;
        float degrees;
        int frameMs;
    };
    const Case cases[] = {{btVector3(1, 0, 0), 10, 16},
                          {btVector3(1, 0, 0), 20, 2},
                          {btVector3(-1, 0, 0), 20, 16},
                          {btVector3(0, 0, 1), 30, 16},
                          {btVector3(0, 0, -1), 20, 120}};
    for (const Case& c : cases) {
        delete controller;
        engine->physics.Destroy();
        engine->physics.Create();
        world = engine->physics.scene;
        // An island 256² samples (8.03 units apart) rising along `uphill`, cut into its tiles.
        const float risePerSample = 8.0f * std::tan(glm::radians(c.degrees));
        const bool alongX = c.uphill.x() != 0;
        const float sign = alongX ? c.uphill.x() : c.uphill.z();
        auto island = [&](int a, int b) {
            const int along = (alongX ? a : b) - 96;
            return static_cast<uint8_t>((128 + sign * (along - 48) * risePerSample) / 128 * 255 / 2);
        };
        AddIslandTiles(PhysicsTest::MakeHeightMap(256, 256, island), {2048, 128, 2048}, 8);
        // From the middle of a tile uphill, across the next, into the third.
        btVector3 start = alongX ? btVector3(sign > 0 ? 900 : 1400, 200, 1150)
                                 : btVector3(1150, 200, sign > 0 ? 900 : 1400);
        controller = new Engine::CharacterController(engine, start);
        for (int ms = 0; ms < 10000; ms += c.frameMs)
            Walk(c.uphill, c.frameMs); // 600 units
        const btVector3 p = controller->GetPosition();
        const float travelled = (p - start).dot(c.uphill);
        EXPECT_GT(travelled, 400.0f) << c.degrees << "° along (" << c.uphill.x() << ", " << c.uphill.z()
                                     << ") at " << c.frameMs << " ms";
        EXPECT_GE(p.y() - SurfaceHeight(world, p.x(), p.z()), 4.99f);
    }
}

TEST_F(CharacterController, TenThousandFramesOfRandomWalkingNeverSinkIntoTheTerrain) {
    // A hilly island cut into its tiles as the terrain set-up does (256² samples, 32² quads per
    // tile, 257 units apart); the walk stays on the middle nine and crosses the seams between
    // them. Slopes reach about 50°.
    auto island = [](int a, int b) {
        const double h =
            110 + 60 * std::sin(a * 0.11) * std::cos(b * 0.07) + 25 * std::sin(b * 0.23 + a * 0.05);
        return static_cast<uint8_t>(h);
    };
    AddIslandTiles(PhysicsTest::MakeHeightMap(256, 256, island), {2048, 128, 2048}, 8);
    const float tilePitch = 32 * 2048.0f / 255.0f;
    const btVector3 middle(4.5f * tilePitch, 0, 4.5f * tilePitch);
    controller = new Engine::CharacterController(engine, middle + btVector3(0, 200, 0));
    std::srand(12345);
    btVector3 direction(1, 0, 0);
    float lowest = 1e9f;
    int seamsCrossed = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        if (frame % 40 == 0) {
            const float angle = static_cast<float>(std::rand() % 360) * SIMD_RADS_PER_DEG;
            direction = btVector3(std::cos(angle), 0, std::sin(angle));
        }
        const btVector3 p = controller->GetPosition();
        // Turn back towards the middle before leaving the nine tiles.
        if (std::fabs(p.x() - middle.x()) > 320 || std::fabs(p.z() - middle.z()) > 320)
            direction = btVector3(middle.x() - p.x(), 0, middle.z() - p.z()).normalized();
        const int frameMs = 1 + std::rand() % 120;
        btVector3 displacement = direction * (kWalk * frameMs) + btVector3(0, -kFall * frameMs, 0);
        if (std::rand() % 50 == 0)
            displacement += btVector3(0, 8, 0); // now and then a jump's worth upwards
        controller->Move(displacement, 0.1f, static_cast<float>(frameMs));
        Step(frameMs);

        const btVector3 q = controller->GetPosition();
        seamsCrossed +=
            static_cast<int>(std::floor(q.x() / tilePitch)) != static_cast<int>(std::floor(p.x() / tilePitch)) ||
            static_cast<int>(std::floor(q.z() / tilePitch)) != static_cast<int>(std::floor(p.z() / tilePitch));
        // The highest surface under the capsule, whichever tile it belongs to.
        const float ground = SurfaceHeight(world, q.x(), q.z());
        ASSERT_FALSE(std::isnan(ground)) << "no ground under the capsule at frame " << frame;
        // The capsule's centre is never closer than its half height (1 + 4) to the ground below.
        ASSERT_GE(q.y() - ground, 4.99f)
            << "frame " << frame << " at (" << q.x() << ", " << q.y() << ", " << q.z() << ") from (" << p.x()
            << ", " << p.y() << ", " << p.z() << "), " << frameMs << " ms";
        lowest = std::min(lowest, q.y() - ground);
    }
    EXPECT_GT(seamsCrossed, 10);
    RecordProperty("lowestClearance", std::to_string(lowest));
    RecordProperty("seamsCrossed", seamsCrossed);
}

TEST_F(CharacterController, ACapsuleStartingInsideABoxIsPushedOut) {
    AddFloor();
    controller = new Engine::CharacterController(engine, btVector3(0, 4.5f, 0)); // its feet 0.5 in the floor
    controller->Move(btVector3(0, 0, 0), 0.1f, 0.0f);
    EXPECT_GE(controller->GetPosition().y(), 5.0f);
    EXPECT_LT(controller->GetPosition().y(), 5.1f);
}

TEST_F(CharacterController, ABoxTiedToThePlayerNeitherPushesNorStopsTheCapsule) {
    world->setGravity(btVector3(0, 0, 0));
    AddFloor();
    controller = new Engine::CharacterController(engine, btVector3(0, 5.1f, 0));
    // A wide slab lying across the capsule's upper half: its shortest way out is down.
    Entity* log = MakeEntity({0, 8.5f, 0});
    RigidBody* box = AddBody(log, {new BoxGeometry({20, 2, 20})}, false, 10.0f);

    // Untied, it is in the way: the capsule leaves it along the deepest overlap.
    controller->Move(btVector3(0, 0, 0), 0.1f, 16.0f);
    EXPECT_LT(controller->GetPosition().y(), 5.05f) << "pushed down out of the slab, against the floor";

    // Tied by a rope that keeps them apart in the simulation: the capsule ignores it.
    delete controller;
    controller = new Engine::CharacterController(engine, btVector3(0, 5.1f, 0));
    auto* rope = new RopeJoint(*box->actor, btVector3(0, 0, 0), *controller->body, btVector3(0, 0, 0));
    rope->SetMaxDistance(15.0f);
    world->addConstraint(rope, true);
    controller->Move(btVector3(0, 0, 0), 0.1f, 16.0f);
    EXPECT_NEAR(controller->GetPosition().y(), 5.1f, 1e-4f);
    controller->Move(btVector3(4, 0, 0), 0.1f, 16.0f);
    EXPECT_NEAR(controller->GetPosition().x(), 4.0f, 1e-4f) << "it walks through the box it drags";
    world->removeConstraint(rope);
    delete rope;
}

TEST_F(CharacterController, ItsBodyIsAKinematicCapsuleWithoutUserDataThatFollowsOverTheSubsteps) {
    controller = new Engine::CharacterController(engine, btVector3(0, 50, 0));
    btRigidBody* body = controller->body;
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematicObject());
    EXPECT_EQ(body->getUserPointer(), nullptr);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_EQ(CountBodies(), 1);

    // Moved 12 units this frame: during the next step the body goes there in equal parts.
    controller->Move(btVector3(12, 0, 0), 0.1f, 16.0f);
    class Watcher : public PhysicsStepListener {
    public:
        btRigidBody* body;
        std::vector<float> xs;
        explicit Watcher(btRigidBody* body) : body(body) {}
        void BeforeSubstep(int, int) override { xs.push_back(body->getWorldTransform().getOrigin().x()); }
    } watcher(body);
    engine->physics.stepListeners.push_back(&watcher); // after the controller's own listener
    Step(16);
    engine->physics.stepListeners.pop_back();

    const int n = static_cast<int>(watcher.xs.size());
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(watcher.xs[i], 12.0f * (i + 1) / n, 1e-4f) << "sub-step " << i;
    EXPECT_NEAR(body->getWorldTransform().getOrigin().x(), 12.0f, 1e-4f);
}

TEST_F(CharacterController, ItsBodyStopsABoxThrownAtThePlayer) {
    world->setGravity(btVector3(0, 0, 0));
    controller = new Engine::CharacterController(engine, btVector3(0, 5, 0));
    Entity* crate = MakeEntity({20, 5, 0});
    RigidBody* box = AddBody(crate, {new BoxGeometry({1, 1, 1})}, false, 10.0f);
    box->actor->setLinearVelocity(btVector3(-30, 0, 0));
    float closest = 20.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step(16);
        closest = std::min(closest, crate->transformation->WorldPosition().x);
    }
    // The body's radius is 0.8 and the box's half size 0.5: it bounced off, it did not pass.
    EXPECT_GT(closest, 1.2f);
    EXPECT_GT(box->actor->getLinearVelocity().x(), 0.0f);
}

TEST_F(CharacterController, DeletingTheControllerTakesItsBodyOutOfTheWorld) {
    controller = new Engine::CharacterController(engine, btVector3(0, 5, 0));
    ASSERT_EQ(engine->physics.stepListeners.size(), 1u);
    delete controller;
    controller = nullptr;
    EXPECT_EQ(CountBodies(), 0);
    EXPECT_TRUE(engine->physics.stepListeners.empty());
}

TEST_F(CharacterController, AControllerThatCannotBeCreatedTakesTheFatalPath) {
    EXPECT_THROW(new Engine::CharacterController(engine, btVector3(0, std::nanf(""), 0)), FatalErrorThrown);
    engine->physics.Destroy();
    EXPECT_THROW(new Engine::CharacterController(engine, btVector3(0, 5, 0)), FatalErrorThrown);
}

} // namespace
