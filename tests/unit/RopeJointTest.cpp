// The rope: a maximum distance between two anchors that pulls and never pushes, the way the
// wood logs hang behind the walking player, and its bookkeeping (type, parameters, keeping a
// tied log awake).

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/CharacterController.h"
#include "physics/RopeJoint.h"

using namespace Engine;

namespace {

class RopeJoint : public PhysicsTest::PhysicsWorldTest {
protected:
    Engine::RopeJoint* Tie(RigidBody* body, const btVector3& entityAnchor, btRigidBody* other, float maxDistance,
                   Engine::RopeJoint** holder) {
        *holder =
            new Engine::RopeJoint(*body->actor, body->BodyPointFromEntity(entityAnchor), *other, btVector3(0, 0, 0));
        (*holder)->SetMaxDistance(maxDistance);
        (*holder)->holder = holder;
        world->addConstraint(*holder, true);
        return *holder;
    }
};

TEST_F(RopeJoint, ABoxHangingOnASlackRopeFallsFreelyUntilTheRopeIsTaut) {
    RigidBody* hook = AddBody(MakeEntity({0, 100, 0}), {new BoxGeometry({1, 1, 1})}, true);
    Entity* weight = MakeEntity({0, 95, 0});
    RigidBody* box = AddBody(weight, {new BoxGeometry({1, 1, 1})}, false);
    Engine::RopeJoint* rope = nullptr;
    Tie(box, btVector3(0, 0, 0), hook->actor, 15.0f, &rope);

    // Slack: nothing holds it (a rod or a spring would).
    Step(16);
    EXPECT_NEAR(box->actor->getLinearVelocity().y(), -9.81f * 16 * 0.0033333336f, 1e-3f);
    // Taut: it hangs 15 below the hook and never falls further.
    for (int frame = 0; frame < 300; ++frame) {
        Step(16);
        // Taut in mid-fall it may overrun by the last sub-step's motion, then hangs at 15.
        ASSERT_LT(rope->CurrentDistance(), 15.25f) << "frame " << frame;
    }
    EXPECT_NEAR(weight->transformation->WorldPosition().y, 85.0f, 0.05f);
}

TEST_F(RopeJoint, ItNeverPushesTwoBodiesApart) {
    world->setGravity(btVector3(0, 0, 0));
    RigidBody* a = AddBody(MakeEntity({0, 0, 0}), {new BoxGeometry({1, 1, 1})}, false);
    RigidBody* b = AddBody(MakeEntity({10, 0, 0}), {new BoxGeometry({1, 1, 1})}, false);
    Engine::RopeJoint* rope = nullptr;
    Tie(a, btVector3(0, 0, 0), b->actor, 15.0f, &rope);
    // Flying at the other body and on through it (tied bodies do not collide): the rope is
    // slack all the way and does nothing.
    a->actor->setLinearVelocity(btVector3(20, 0, 0));
    for (int frame = 0; frame < 20; ++frame)
        Step(16);
    EXPECT_NEAR(a->actor->getLinearVelocity().x(), 20.0f, 1e-4f);
    EXPECT_NEAR(b->actor->getLinearVelocity().x(), 0.0f, 1e-4f);
    EXPECT_GT(a->actor->getCenterOfMassPosition().x(), 20.0f);
    EXPECT_LT(rope->CurrentDistance(), 15.0f);
}

class RopeJointDraggedLog : public RopeJoint, public ::testing::WithParamInterface<int> {};

TEST_P(RopeJointDraggedLog, ALogTiedToThePlayerStaysWithinFifteenUnitsAndFollows) {
    const int frameMs = GetParam();
    AddBody(MakeEntity({0, -1, 0}), {new BoxGeometry({3000, 2, 3000})}, true, 10.0f);
    CharacterController player(engine, btVector3(0, 5.1f, 0));
    // As when the log is taken: lifted 10 above the ground, made dynamic, tied at (60, 0, 0).
    Entity* logEntity = MakeEntity({-70, 12, 0});
    RigidBody* log = AddBody(logEntity, {new BoxGeometry({90, 4, 20})}, false, 50.0f);
    Engine::RopeJoint* rope = nullptr;
    Tie(log, btVector3(60, 0, 0), player.body, 15.0f, &rope);
    EXPECT_EQ(log->actor->getActivationState(), DISABLE_DEACTIVATION);

    float stretch = 0.0f;
    for (int ms = 0; ms < 3500; ms += frameMs) { // 210 units towards +x
        Step(frameMs);
        player.Move(btVector3(0.06f * frameMs, -0.2943f * frameMs, 0), 0.1f, static_cast<float>(frameMs));
        // The anchor's distance to where the player's body stands after the step.
        stretch = std::max(stretch, rope->CurrentDistance() - 15.0f);
    }
    for (int frame = 0; frame < 3; ++frame)
        Step(frameMs); // the body catches up with the last move
    RecordProperty("maxStretch", std::to_string(stretch));
    RecordProperty("draggedLength", std::to_string(rope->CurrentDistance()));
    EXPECT_LT(stretch, 0.25f);
    EXPECT_GT(player.GetPosition().x(), 200.0f);
    // It followed: its anchor is within the rope's length of the player.
    const btVector3 anchor = log->actor->getWorldTransform() * log->BodyPointFromEntity(btVector3(60, 0, 0));
    EXPECT_LT((anchor - player.GetPosition()).length(), 15.25f);
    EXPECT_GT(logEntity->transformation->WorldPosition().x, 100.0f);

    // Untied, it may fall asleep again.
    world->removeConstraint(rope);
    delete rope;
    EXPECT_EQ(rope, nullptr);
    EXPECT_EQ(log->actor->getActivationState(), ACTIVE_TAG);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, RopeJointDraggedLog, ::testing::Values(16, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

TEST_F(RopeJoint, ItIsNoBuiltInConstraintTypeAndKeepsItsParameters) {
    RigidBody* a = AddBody(MakeEntity({0, 0, 0}), {new BoxGeometry({1, 1, 1})}, false);
    RigidBody* b = AddBody(MakeEntity({5, 0, 0}), {new BoxGeometry({1, 1, 1})}, true);
    Engine::RopeJoint* rope = nullptr;
    Tie(a, btVector3(0, 0, 0), b->actor, 15.0f, &rope);
    EXPECT_EQ(rope->getConstraintType(), MAX_CONSTRAINT_TYPE);
    EXPECT_FLOAT_EQ(rope->GetMaxDistance(), 15.0f);
    rope->SetMaxDistance(3.0f);
    EXPECT_FLOAT_EQ(rope->GetMaxDistance(), 3.0f);
    rope->setParam(BT_CONSTRAINT_ERP, 0.6f);
    rope->setParam(BT_CONSTRAINT_CFM, 0.01f);
    EXPECT_FLOAT_EQ(rope->getParam(BT_CONSTRAINT_STOP_ERP), 0.6f);
    EXPECT_FLOAT_EQ(rope->getParam(BT_CONSTRAINT_STOP_CFM), 0.01f);
    // The tied bodies no longer collide with each other.
    EXPECT_FALSE(a->actor->checkCollideWith(b->actor));
}

} // namespace
