// Transformations compose through the entity tree and notify every component below.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Entity.h"
#include "engine/Transformation.h"

using namespace Engine;

namespace {

// Appends its label to a shared log at each notification, so the log shows who was told and in
// which order. The log is not owned and must outlive the component.
class MoveLogger : public Component {
public:
    std::string label;
    std::vector<std::string>* log;
    MoveLogger(std::string label, std::vector<std::string>* log) : label(std::move(label)), log(log) {}
    void OnTransformationChanged() override { log->push_back(label); }
};

// glm stores matrices by column, so the first index is the column and the second the row.
void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << "column " << c << " row " << r;
}

} // namespace

// These small whole numbers are exact in float, so the matrices can be compared without a
// tolerance.
TEST(Transformation, TranslateOnIdentityGivesTheOffsetInTheFourthColumn) {
    Entity entity(nullptr);
    entity.transformation->Translate({1, 2, 3});
    EXPECT_EQ(entity.transformation->localMatrix[3], glm::vec4(1, 2, 3, 1));
    EXPECT_EQ(entity.transformation->worldMatrix, entity.transformation->localMatrix);
}

// Each call multiplies the local matrix on the right, so an earlier scale also acts on a later
// offset: (1, 2, 3) becomes (2, 4, 6). Multiplying on the left would leave (1, 2, 3).
TEST(Transformation, TranslateAfterScaleMovesByTheScaledOffset) {
    Entity entity(nullptr);
    entity.transformation->Scale({2, 2, 2});
    entity.transformation->Translate({1, 2, 3});
    EXPECT_EQ(glm::vec3(entity.transformation->localMatrix[3]), glm::vec3(2, 4, 6));
}

// Only the direction of the axis may count: an axis of length 5 has to give the same matrix as the
// unit axis.
TEST(Transformation, RotateNormalisesItsAxis) {
    Entity a(nullptr), b(nullptr);
    a.transformation->Rotate(0.7f, {0, 5, 0});
    b.transformation->Rotate(0.7f, {0, 1, 0});
    ExpectMatrixNear(a.transformation->localMatrix, b.transformation->localMatrix);
}

TEST(Transformation, TranslateRotateScaleComposeAsTRS) {
    Entity entity(nullptr);
    entity.transformation->Translate({10, 0, 0});
    entity.transformation->Rotate(glm::radians(90.0f), {0, 1, 0});
    entity.transformation->Scale({2, 2, 2});
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2), then moved.
    const glm::vec4 p = entity.transformation->worldMatrix * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, -2.0f, 1e-5f);
}

// The child's offset (1, 0, 0) is turned by the parent's 90 degrees about z to (0, 1, 0) and then
// moved by 5 along x, which gives (5, 1, 0).
TEST(Transformation, AChildsWorldMatrixIsItsParentsWorldTimesItsLocal) {
    Entity root(nullptr);
    Entity* parent = root.CreateChild();
    Entity* child = parent->CreateChild();
    parent->transformation->Translate({5, 0, 0});
    parent->transformation->Rotate(glm::radians(90.0f), {0, 0, 1});
    child->transformation->Translate({1, 0, 0});
    ExpectMatrixNear(child->transformation->worldMatrix,
                     parent->transformation->worldMatrix * child->transformation->localMatrix);
    EXPECT_NEAR(child->transformation->WorldPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(child->transformation->WorldPosition().y, 1.0f, 1e-5f);
}

// The order is depth first: the grandchild below first is told before second, its parent's
// sibling.
TEST(Transformation, UpdateNotifiesEveryComponentOfTheSubtreeOnceParentsFirst) {
    std::vector<std::string> log;
    Entity root(nullptr);
    Entity* parent = root.CreateChild();
    parent->AddComponent(new MoveLogger("parent", &log));
    Entity* first = parent->CreateChild();
    first->AddComponent(new MoveLogger("first", &log));
    first->CreateChild()->AddComponent(new MoveLogger("grandchild", &log));
    Entity* second = parent->CreateChild();
    second->AddComponent(new MoveLogger("second", &log));
    // Drops whatever was logged while the tree was built, so that only the effect of the Translate
    // below is compared.
    log.clear();
    parent->transformation->Translate({0, 1, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "first", "grandchild", "second"}));
}

// Writing localMatrix directly recomputes nothing, so code that does so must call Update() on the
// entity or on one above it. Here the call on the root carries the change down to the child.
TEST(Transformation, AChildKeepsItsOldWorldMatrixUntilAnUpdateReachesIt) {
    Entity root(nullptr);
    Entity* child = root.CreateChild();
    child->transformation->localMatrix = glm::translate(glm::mat4(1.0f), {3, 0, 0});
    EXPECT_EQ(child->transformation->worldMatrix, glm::mat4(1.0f));
    root.transformation->Update();
    EXPECT_EQ(child->transformation->WorldPosition(), glm::vec3(3, 0, 0));
}

TEST(Transformation, MovingAChildLeavesItsParentUntouched) {
    Entity root(nullptr);
    Entity* parent = root.CreateChild();
    parent->transformation->Translate({1, 1, 1});
    // A copy and not a reference, as the comparison below would otherwise hold whatever happened.
    const glm::mat4 before = parent->transformation->worldMatrix;
    parent->CreateChild()->transformation->Translate({7, 0, 0});
    EXPECT_EQ(parent->transformation->worldMatrix, before);
}
