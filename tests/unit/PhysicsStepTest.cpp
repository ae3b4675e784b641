// The engine's physics step on a real world: how much time a frame advances, its sub-steps,
// which bodies are written back into their entities, and logs falling onto terrain tiles at
// short and long frame times.

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/HeightFieldGeometry.h"
#include "physics/PhysicsQueries.h"
#include "physics/PhysicsStepListener.h"
#include "resources/HeightMapResource.h"

using namespace Engine;

namespace {

class PhysicsWorld : public PhysicsTest::PhysicsWorldTest {};

class SubstepRecorder : public PhysicsStepListener {
public:
    std::vector<int> indices;
    int count = -1;
    void BeforeSubstep(int index, int substeps) override {
        indices.push_back(index);
        count = substeps;
    }
};

TEST_F(PhysicsWorld, AFrameAdvancesItsMillisecondsTimesTheTimeScaleInEqualSubsteps) {
    const float timeScale = 0.0033333336f;
    for (int frameMs : {1, 16, 33, 200, 1000}) {
        Entity* crate = MakeEntity({0, 1000, 0});
        RigidBody* body = AddBody(crate, {new BoxGeometry({1, 1, 1})}, false);
        SubstepRecorder recorder;
        engine->physics.stepListeners.push_back(&recorder);

        Step(frameMs);

        const float seconds = frameMs * timeScale;
        // Free fall: the speed after the frame is g × its simulated time, however it was cut.
        EXPECT_NEAR(body->actor->getLinearVelocity().y(), -9.81f * seconds, 1e-4f) << frameMs << " ms";
        EXPECT_NEAR(crate->transformation->WorldPosition().y,
                    body->actor->getWorldTransform().getOrigin().y(), 1e-4f);
        ASSERT_GE(recorder.count, 1);
        EXPECT_EQ(static_cast<int>(recorder.indices.size()), recorder.count);
        for (int i = 0; i < recorder.count; ++i)
            EXPECT_EQ(recorder.indices[i], i);
        // No sub-step is longer than 1/60 s and no more are taken than that needs, up to the
        // cap of 64 that only frames over 320 ms reach.
        if (frameMs <= 200) {
            EXPECT_LE(seconds / recorder.count, 1.0f / 60.0f + 1e-6f) << frameMs << " ms";
            EXPECT_GT(seconds, (recorder.count - 1) / 60.0f - 1e-6f) << frameMs << " ms";
        } else {
            EXPECT_EQ(recorder.count, 64);
        }

        engine->physics.stepListeners.clear();
        RigidBody::DeleteBody(world, body->actor);
        body->actor = nullptr;
    }
}

TEST_F(PhysicsWorld, AFrameOfNoTimeStepsNothing) {
    Entity* crate = MakeEntity({0, 100, 0});
    RigidBody* body = AddBody(crate, {new BoxGeometry({1, 1, 1})}, false);
    SubstepRecorder recorder;
    engine->physics.stepListeners.push_back(&recorder);

    Step(0);

    EXPECT_TRUE(recorder.indices.empty());
    EXPECT_EQ(body->actor->getLinearVelocity().y(), 0.0f);
    EXPECT_EQ(crate->transformation->WorldPosition().y, 100.0f);
    engine->physics.stepListeners.clear();
}

TEST_F(PhysicsWorld, OnlyBodiesTheStepMovedAreWrittenIntoTheirEntities) {
    Entity* falling = MakeEntity({0, 50, 0});
    AddBody(falling, {new BoxGeometry({2, 2, 2})}, false);
    Entity* ground = MakeEntity({100, 0, 0});
    AddBody(ground, {new BoxGeometry({10, 2, 10})}, true);
    // Marks that the step must leave alone: a static body never moves.
    const glm::mat4 marker = glm::translate(glm::mat4(1.0f), glm::vec3(-1, -2, -3));
    ground->transformation->localMatrix = marker;
    ground->transformation->Update();

    Step(16);

    EXPECT_LT(falling->transformation->WorldPosition().y, 50.0f);
    EXPECT_EQ(ground->transformation->worldMatrix, marker);
}

// A wood log (90 × 4 × 20, density 50) dropped from 100 units above a hilly tile, turned a bit.
class PhysicsWorldLogDrop : public PhysicsWorld, public ::testing::WithParamInterface<int> {};

TEST_P(PhysicsWorldLogDrop, ALogDroppedOnATerrainTileComesToRestOnItAndSleeps) {
    const int frameMs = GetParam();
    auto hills = [](int a, int b) {
        return static_cast<uint8_t>(60 + 10 * std::sin(a / 5.0) + 8 * std::cos(b / 4.0));
    };
    TextureResource* tile = PhysicsTest::MakeHeightMap(32, 32, hills);
    AddBody(MakeEntity({256, 0, 512}), {new HeightFieldGeometry(tile, {256, 128, 256})}, true, 10.0f);
    const float ground = PhysicsTest::SurfaceHeight(world, 384, 640);
    Entity* log = MakeEntity({384, ground + 100, 640}, 30.0f);
    log->transformation->Rotate(glm::radians(10.0f), glm::vec3(1, 0, 0));
    RigidBody* body = AddBody(log, {new BoxGeometry({90, 4, 20})}, false, 50.0f);

    int frames = 0;
    const int maxFrames = 40000 / frameMs; // 40 s of frames, over two minutes of world time
    while (body->actor->isActive() && frames < maxFrames) {
        Step(frameMs);
        ++frames;
        // Never below the ground: the log's centre stays above the surface under it.
        const glm::vec3 centre = log->transformation->WorldPosition();
        ASSERT_GT(centre.y, PhysicsTest::SurfaceHeight(world, centre.x, centre.z, centre.y))
            << "frame " << frames;
    }
    RecordProperty("framesToSleep", frames);
    ASSERT_FALSE(body->actor->isActive())
        << "still awake after " << frames << " frames of " << frameMs << " ms";

    // At rest on the surface: touching the tile without sinking into it, its centre at least
    // half its thickness above the ground under it (more where it bridges a hollow).
    const glm::vec3 centre = log->transformation->WorldPosition();
    int contacts = 0;
    btDispatcher* dispatcher = world->getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        if (manifold->getBody0() != body->actor && manifold->getBody1() != body->actor)
            continue;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            EXPECT_GT(manifold->getContactPoint(j).getDistance(), -0.1f);
            ++contacts;
        }
    }
    EXPECT_GE(contacts, 2);
    bool hit = false;
    RaycastClosest(world, PhysicsTest::ToBt(centre), btVector3(0, -1, 0), 50.0f, hit);
    ASSERT_TRUE(hit);
    EXPECT_GT(centre.y - PhysicsTest::SurfaceHeight(world, centre.x, centre.z, centre.y), 1.9f);
    // The entity shows where the body is.
    const btVector3 origin = body->actor->getWorldTransform().getOrigin();
    EXPECT_NEAR(centre.x, origin.x(), 1e-3f);
    EXPECT_NEAR(centre.y, origin.y(), 1e-3f);

    // Asleep, it is no longer written back: a mark in its matrix survives further frames.
    const glm::mat4 marker = glm::translate(glm::mat4(1.0f), glm::vec3(7, 7, 7));
    log->transformation->localMatrix = marker;
    log->transformation->Update();
    for (int i = 0; i < 20; ++i)
        Step(frameMs);
    EXPECT_EQ(log->transformation->worldMatrix, marker);
}

TEST_F(PhysicsWorld, ALogDroppedOnASlopeOfTheIslandRestsOnTheDrawnGround) {
    // A 48² island over 400 × 400 rising about 10° along x and 3° along z, cut into its tiles
    // (8.5 units between samples, a tile every 51): the log lands across a seam.
    auto slope = [](int a, int b) { return static_cast<uint8_t>(20 + 3 * a + b); };
    TextureResource* map = PhysicsTest::MakeHeightMap(48, 48, slope);
    const glm::vec3 size(400, 128, 400);
    AddIslandTiles(map, size, 8);
    HeightMapResource drawn(map, size, 4, 4);

    const float tilePitch = 6 * 400.0f / 47.0f;
    Entity* log = MakeEntity({3 * tilePitch, drawn.GetSurfaceHeight(3 * tilePitch, 200) + 30, 200}, 20.0f);
    RigidBody* body = AddBody(log, {new BoxGeometry({90, 4, 20})}, false, 50.0f);
    for (int frame = 0; frame < 2500 && body->actor->isActive(); ++frame)
        Step(16);
    ASSERT_FALSE(body->actor->isActive()) << "the log never came to rest";

    // Its lowest point against the drawn ground under each corner of its box.
    float lowest = 1e9f;
    for (float x : {-45.0f, 45.0f})
        for (float y : {-2.0f, 2.0f})
            for (float z : {-10.0f, 10.0f}) {
                const glm::vec3 corner = glm::vec3(log->transformation->worldMatrix * glm::vec4(x, y, z, 1));
                const float ground = drawn.GetSurfaceHeight(corner.x, corner.z);
                ASSERT_GE(ground, 0.0f) << "a corner left the island";
                lowest = std::min(lowest, corner.y - ground);
            }
    EXPECT_NEAR(lowest, 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, PhysicsWorldLogDrop, ::testing::Values(16, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

} // namespace
