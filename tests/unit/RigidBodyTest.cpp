// Rigid bodies on a real Bullet world: shapes and poses, static and dynamic rebuilds, mass from
// density, reused shapes, joints on a rebuilt body, material combining and bad shapes.

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/HeightFieldGeometry.h"
#include "physics/RopeJoint.h"

using namespace Engine;
using TestFatal::FatalErrorThrown;

namespace {

// Builds bodies from entities and lists of shapes on the fixture's world, then checks what Bullet
// itself holds: poses, masses, body counts, joints and ray hits. A body's settings and shapes have
// to be in place before Init(), which may run again to replace the actor. The body cases share the
// fixture's world, so counts cover everything a test has added to it. The fixture's name hides the
// engine's class here, hence the spelled-out Engine::RigidBody.
class RigidBody : public PhysicsTest::PhysicsWorldTest {};

// The body's shape is a compound even for a single geometry, so the box is its child 0. The cast
// is unchecked: pass only bodies built from one BoxGeometry.
const btBoxShape* OnlyBox(const Engine::RigidBody* body) {
    EXPECT_EQ(body->shape->getNumChildShapes(), 1);
    return static_cast<const btBoxShape*>(body->shape->getChildShape(0));
}

void ExpectNear(const btVector3& actual, const btVector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

TEST_F(RigidBody, AStaticLogBoxHasHalfExtentsAtTheEntityPosition) {
    Entity* log = MakeEntity({100, 30, 200});
    Engine::RigidBody* body = AddBody(log, {new BoxGeometry({90, 4, 20})}, true);

    ASSERT_NE(body->actor, nullptr);
    EXPECT_EQ(CountBodies(), 1);
    EXPECT_TRUE(body->actor->isStaticObject());
    EXPECT_EQ(body->actor->getInvMass(), 0.0f);
    EXPECT_EQ(body->actor->getUserPointer(), body);
    // BoxGeometry takes full sizes and Bullet keeps halves: {90, 4, 20} becomes (45, 2, 10).
    // Bullet stores a box less its collision margin, so the getter that adds the margin back is
    // the one to compare.
    ExpectNear(OnlyBox(body)->getHalfExtentsWithMargin(), btVector3(45, 2, 10), 1e-5f);
    ExpectNear(body->actor->getWorldTransform().getOrigin(), btVector3(100, 30, 200), 1e-5f);
    // The box really is there: a ray from above stops on its top face.
    EXPECT_NEAR(PhysicsTest::SurfaceHeight(world, 100 + 44, 200 - 9), 32.0f, 1e-3f);
    // The box ends at x = 100 + 45 = 145, so the ray at 144 hits and this one at 146 misses. A
    // miss is reported as NaN.
    EXPECT_TRUE(std::isnan(PhysicsTest::SurfaceHeight(world, 100 + 46, 200)));
}

TEST_F(RigidBody, RebuildingAsDynamicLeavesOneBodyWithMassFromDensity) {
    Entity* log = MakeEntity({0, 50, 0});
    Engine::RigidBody* body = AddBody(log, {new BoxGeometry({90, 4, 20})}, true, 50.0f);
    // Taken before the rebuild, to compare with the shape in use afterwards.
    btCollisionShape* box = body->geometries[0]->geometry;

    // The flag takes effect when Init() builds the actor, so it is set first.
    body->isStatic = false;
    body->Init();

    ASSERT_EQ(CountBodies(), 1);
    // With the count at one, this shows that the old actor left the world and the new one took its
    // place.
    EXPECT_EQ(world->getCollisionObjectArray()[0], body->actor);
    EXPECT_FALSE(body->actor->isStaticOrKinematicObject());
    EXPECT_EQ(body->actor->getUserPointer(), body);
    // Bullet stores the inverse mass: density 50 times volume 7200 gives 360000.
    EXPECT_NEAR(1.0f / body->actor->getInvMass(), 50.0f * 90 * 4 * 20, 1.0f);
    // A box's inertia about its own axes: m/12 (b² + c²) and so on.
    const float mass = 50.0f * 90 * 4 * 20;
    const btVector3 inertia = body->actor->getLocalInertia();
    btVector3 expected(mass / 12 * (4 * 4 + 20 * 20), mass / 12 * (90 * 90 + 20 * 20),
                       mass / 12 * (90 * 90 + 4 * 4));
    // Compared as ratios, because the moments run from about 12 million to 255 million and one
    // absolute tolerance would not suit all three.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(inertia[axis] / expected[axis], 1.0f, 1e-3f) << "axis " << axis;
    // The same Bullet shape serves the new body.
    EXPECT_EQ(body->geometries[0]->geometry, box);
}

TEST_F(RigidBody, BodiesTakeRotationAndPositionFromTheEntityEvenUnderAScaledChild) {
    // Rocks: the body sits on an unscaled, turned entity whose child carries the scale.
    Entity* rock = MakeEntity({10, 20, 30}, 30.0f);
    rock->CreateChild()->transformation->Scale({7.5f, 7.5f, 7.5f});
    Engine::RigidBody* body = AddBody(rock, {new BoxGeometry({22.5f, 22.5f, 22.5f})}, true);

    const btTransform pose = body->actor->getWorldTransform();
    ExpectNear(pose.getOrigin(), btVector3(10, 20, 30), 1e-5f);
    const btVector3 xAxis = pose.getBasis().getColumn(0);
    // A turn of +30 degrees about y carries +x to (0.866, 0, -0.5), towards -z.
    ExpectNear(xAxis, btVector3(std::cos(glm::radians(30.0f)), 0, -std::sin(glm::radians(30.0f))), 1e-5f);

    // A scale on the body's own entity does not shear or grow the body's frame.
    Entity* scaled = MakeEntity({0, 0, 0}, 45.0f);
    scaled->transformation->Scale({3, 3, 3});
    Engine::RigidBody* other = AddBody(scaled, {new BoxGeometry({2, 2, 2})}, true);
    const btMatrix3x3 basis = other->actor->getWorldTransform().getBasis();
    // A basis that had kept the entity's scale would have columns of length 3.
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(basis.getColumn(column).length(), 1.0f, 1e-5f);
}

TEST_F(RigidBody, ADynamicPalmIsCentredOnItsMassAndWritesBackTheEntityPoseExactly) {
    // The palm's two shapes: an upright trunk (a capsule turned about z) and a crown block.
    Entity* palm = MakeEntity({5, 0, -5}, 70.0f);
    auto* trunk = new CapsuleGeometry(4.0f, 30.0f);
    // btQuaternion takes x, y, z, w with the half angle: sine and cosine of 45 degrees make a 90
    // degree turn, which stands the capsule, lying along x, upright.
    trunk->localPose =
        btTransform(btQuaternion(0, 0, std::sin(glm::radians(45.0f)), std::cos(glm::radians(45.0f))),
                    btVector3(0, 25, 0));
    auto* crown = new BoxGeometry({50, 4, 50});
    crown->localPose.setOrigin(btVector3(0, 60, 0));
    Engine::RigidBody* body = AddBody(palm, {trunk, crown}, false, 10.0f);
    // A copy, since WritePoseToEntity() writes to the matrix it is compared with. No step runs in
    // between, so the pose must come back unchanged.
    const glm::mat4 before = palm->transformation->worldMatrix;

    const float pi = 3.14159265f;
    // The capsule's 30 is half the length of its cylinder, so the volume is a cylinder of 60 plus
    // one full sphere of radius 4. The trunk's top at 59 reaches into the crown, which starts at
    // 58; the overlap counts in both masses.
    const float trunkMass = 10.0f * (pi * 16 * 60 + 4.0f / 3.0f * pi * 64);
    const float crownMass = 10.0f * 50 * 4 * 50;
    EXPECT_NEAR(1.0f / body->actor->getInvMass() / (trunkMass + crownMass), 1.0f, 1e-4f);
    // The centre of mass lies on the trunk's axis, between the two centres by mass.
    const float centreHeight = (trunkMass * 25 + crownMass * 60) / (trunkMass + crownMass);
    // About 32840 at height 25 and 100000 at height 60 balance near 51.35. Both centres lie on the
    // entity's y axis, so its 70 degree turn does not move this point.
    ExpectNear(body->actor->getCenterOfMassPosition(), btVector3(5, centreHeight, -5), 1e-3f);

    // The actor's origin is the centre of mass, not the entity's origin. Writing the pose back
    // must take that offset out again, or the palm would jump up by about 51 units.
    body->WritePoseToEntity();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(palm->transformation->worldMatrix[column][row], before[column][row], 1e-4f);
    // The crown is on top (60 + 2) and the trunk stands upright: a level ray at height 10
    // meets it 4 units before its axis.
    EXPECT_NEAR(PhysicsTest::SurfaceHeight(world, 5, -5), 62.0f, 1e-3f);
    const btVector3 from(-15, 10, -5), to(25, 10, -5);
    btCollisionWorld::ClosestRayResultCallback sideways(from, to);
    world->rayTest(from, to, sideways);
    // The hit point is only set when something was hit, so the test stops here otherwise.
    ASSERT_TRUE(sideways.hasHit());
    EXPECT_NEAR(sideways.m_hitPointWorld.x(), 1.0f, 1e-3f);
}

TEST_F(RigidBody, RebuildingABodyDeletesItsJointsAndClearsWhoeverHeldThem) {
    Entity* logEntity = MakeEntity({0, 10, 0});
    Engine::RigidBody* log = AddBody(logEntity, {new BoxGeometry({90, 4, 20})}, false);
    Entity* postEntity = MakeEntity({0, 10, 100});
    Engine::RigidBody* post = AddBody(postEntity, {new BoxGeometry({2, 2, 2})}, true);

    // The rope's anchors are in each body's own frame, centred on its mass, so the entity-space
    // point is converted first.
    RopeJoint* joint = new RopeJoint(*log->actor, log->BodyPointFromEntity(btVector3(60, 0, 0)), *post->actor,
                                     btVector3(0, 0, 0));
    // The joint keeps the address of this local pointer and sets it to null when it is deleted.
    joint->holder = &joint;
    world->addConstraint(joint, true);
    ASSERT_EQ(world->getNumConstraints(), 1);

    // The joint refers to the actor that this call replaces, so it has to go along with it.
    log->Init();

    EXPECT_EQ(world->getNumConstraints(), 0);
    EXPECT_EQ(joint, nullptr);
    EXPECT_EQ(CountBodies(), 2);
    for (int frame = 0; frame < 5; ++frame)
        Step(16); // the world runs on without the old body
}

TEST_F(RigidBody, DestroyingAnEntityTakesItsBodyOutOfTheWorld) {
    Entity* crate = MakeEntity({0, 5, 0});
    AddBody(crate, {new BoxGeometry({1, 1, 1})}, false);
    AddBody(MakeEntity({0, -5, 0}), {new BoxGeometry({10, 1, 10})}, true);
    ASSERT_EQ(CountBodies(), 2);

    auto& children = engine->rootEntity->children;
    // Off the parent's list before the delete, or the root would keep a pointer to a freed entity.
    children.erase(std::find(children.begin(), children.end(), crate));
    delete crate;

    EXPECT_EQ(CountBodies(), 1);
    Step(16);
}

TEST_F(RigidBody, TouchingBodiesAverageFrictionAndRestitution) {
    btCollisionObject a, b;
    a.setFriction(0.5f);
    b.setFriction(0.25f);
    a.setRestitution(0.5f);
    b.setRestitution(0.0f);
    // The average is (0.5 + 0.25) / 2 = 0.375. Bullet's own default multiplies, which would give
    // 0.125 here and 0 for the restitution below.
    EXPECT_FLOAT_EQ(gCalculateCombinedFrictionCallback(&a, &b), 0.375f);
    EXPECT_FLOAT_EQ(gCalculateCombinedRestitutionCallback(&a, &b), 0.25f);
}

TEST_F(RigidBody, ShapesThatCannotBeBuiltTakeTheFatalPath) {
    struct Case {
        const char* what;
        BaseGeometry* geometry;
        bool isStatic;
        const char* message;
    };
    // The geometries are constructed outside the try block: bad sizes are accepted there and only
    // rejected by Init().
    const Case cases[] = {
        {"flat box", new BoxGeometry({90, 0, 20}), true, "box"},
        {"negative box", new BoxGeometry({-1, 2, 2}), true, "box"},
        {"capsule without radius", new CapsuleGeometry(0.0f, 5.0f), true, "capsule"},
        {"moving height field",
         new HeightFieldGeometry(PhysicsTest::MakeHeightMap(4, 4, [](int, int) { return uint8_t(0); }),
                                 {10, 10, 10}),
         false, "height fields cannot move"},
    };
    for (const Case& c : cases) {
        // Put together by hand, so that Init() runs inside the try block with the body already on
        // its entity.
        auto* body = new Engine::RigidBody();
        body->isStatic = c.isStatic;
        body->geometries.push_back(c.geometry);
        MakeEntity({0, 0, 0})->AddComponent(body);
        try {
            body->Init();
            ADD_FAILURE() << c.what << " was built";
        } catch (const FatalErrorThrown& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // None of the failed builds may leave a body behind in the world.
    EXPECT_EQ(CountBodies(), 0);
}

TEST_F(RigidBody, ABodyWithoutAWorldTakesTheFatalPath) {
    // The world goes before the body is built, so Init() finds none to add it to.
    engine->physics.Destroy();
    auto* body = new Engine::RigidBody();
    body->geometries.push_back(new BoxGeometry({1, 1, 1}));
    MakeEntity({0, 0, 0})->AddComponent(body);
    EXPECT_THROW(body->Init(), FatalErrorThrown);
}

} // namespace
