// A model's world boxes: the exact axis-aligned box around each mesh's bounds under the
// entity's world matrix, recomputed whenever the entity moves. No GL: the meshes are records
// with bounds only and the engine is never started.

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "render/DepthPass.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "resources/Mesh.h"
#include "resources/RenderableResource.h"

using Engine::BoundingBox;

namespace {

// Meshes that exist only as bounds; Load() has nothing to do.
class BoundsOnly : public Engine::RenderableResource {
public:
    // Counts calls to Load(), so that tests can tell a shared resource from one loaded again.
    int loads = 0;
    explicit BoundsOnly(const std::vector<std::pair<glm::vec3, glm::vec3>>& bounds) : RenderableResource("bounds") {
        for (const auto& [min, max] : bounds) {
            auto* mesh = new Engine::Mesh();
            mesh->boundsMin = min;
            mesh->boundsMax = max;
            meshes.push_back(mesh);
        }
    }
    ~BoundsOnly() override {
        for (Engine::Mesh* mesh : meshes)
            delete mesh;
    }
    void Load() override { ++loads; }
};

// A box is its lowest corner plus its extents, not two corners. The tolerance absorbs float
// rounding: the cosine of a float half pi is not exactly zero.
void ExpectBox(const BoundingBox& box, const glm::vec3& corner, const glm::vec3& size) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.corner[i], corner[i], 1e-4f) << "corner axis " << i;
        EXPECT_NEAR(box.size[i], size[i], 1e-4f) << "size axis " << i;
    }
}

class Model : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the engine comes first: `entity` is created
    // from its root, and `model` takes the address of `resource`.
    Engine::GameEngine engine{640, 480, false, "test"};
    BoundsOnly resource{{{{0, 0, 0}, {2, 1, 4}}, {{-1, -1, -1}, {1, 1, 1}}}};
    Engine::Entity* entity = engine.rootEntity->CreateChild();
    Engine::Model* model = new Engine::Model(&resource, false, true);

    // Only attaches the model; each test calls Init() itself, so it can check or change state
    // beforehand.
    void SetUp() override { entity->AddComponent(model); }
};

} // namespace

TEST_F(Model, InitLoadsOnceRegistersADrawPerMeshAndComputesTheBoxes) {
    EXPECT_TRUE(model->worldBoxes.empty());
    entity->transformation->Translate(glm::vec3(1.0f));
    EXPECT_TRUE(model->worldBoxes.empty()) << "no boxes before Init()";
    model->Init();
    EXPECT_EQ(resource.loads, 1);
    EXPECT_TRUE(resource.loaded);
    EXPECT_EQ(engine.renderPass->operations.size(), 2u);
    EXPECT_EQ(engine.depthPass->operations.size(), 2u);
    ASSERT_EQ(model->worldBoxes.size(), 2u);
    // The move made before Init() is not lost: mesh 0 starts at 0 + 1 = 1 on each axis, and mesh 1
    // at -1 + 1 = 0.
    ExpectBox(model->worldBoxes[0], {1, 1, 1}, {2, 1, 4});
    ExpectBox(model->worldBoxes[1], {0, 0, 0}, {2, 2, 2});

    // A second model of the same resource does not load it again.
    auto* second = new Engine::Model(&resource, false, true);
    engine.rootEntity->CreateChild()->AddComponent(second);
    second->Init();
    EXPECT_EQ(resource.loads, 1);
}

// Mesh 0 has three unequal sides, so swapped extents show. At 45 degrees x' = (x + z) / √2 runs
// from 0 to 6 / √2 = 4.24264, and z' = (z - x) / √2 from -1.41421 to 2.82843, which is again
// 4.24264 long. The scale case mirrors z, so 0 to 4 becomes -4 to 0 and the lowest corner has to
// be picked anew.
TEST_F(Model, FollowTranslationRotationAndScale) {
    model->Init();
    struct Case {
        const char* name;
        glm::mat4 local;
        glm::vec3 corner, size; // of mesh 0, bounds (0, 0, 0)–(2, 1, 4)
    };
    const glm::mat4 identity(1.0f);
    const Case cases[] = {
        {"translation moves only the corner", glm::translate(identity, {5, -2, 3}), {5, -2, 3}, {2, 1, 4}},
        // x' = z, z' = -x: the x and z extents swap.
        {"90 degrees about y", glm::rotate(identity, glm::half_pi<float>(), {0, 1, 0}), {0, 0, -2}, {4, 1, 2}},
        {"180 degrees about x", glm::rotate(identity, glm::pi<float>(), {1, 0, 0}), {0, -1, -4}, {2, 1, 4}},
        // 45 degrees about y: the box grows to hold the turned one.
        {"45 degrees about y", glm::rotate(identity, glm::quarter_pi<float>(), {0, 1, 0}),
         {0, 0, -1.41421f}, {4.24264f, 1, 4.24264f}},
        {"scale", glm::scale(identity, {2, 3, -1}), {0, 0, -4}, {4, 3, 4}},
        {"translate then rotate", glm::rotate(glm::translate(identity, {10, 0, 0}), glm::half_pi<float>(), {0, 1, 0}),
         {10, 0, -2}, {4, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix is written directly, so Update() has to follow for the boxes to change. Each
        // case replaces the matrix, so nothing carries over from the one before.
        entity->transformation->localMatrix = c.local;
        entity->transformation->Update();
        ExpectBox(model->worldBoxes[0], c.corner, c.size);
    }
}

TEST_F(Model, UseTheWorldMatrixSoAParentsMovementCarriesThem) {
    model->Init();
    // Only the root moves and the entity's own matrix stays as it was. Mesh 1 starts at y = -1, so
    // its box must start at -1 + 100 = 99 without any further call.
    engine.rootEntity->transformation->Translate(glm::vec3(0.0f, 100.0f, 0.0f));
    ExpectBox(model->worldBoxes[1], {-1, 99, -1}, {2, 2, 2});
}

// The render type is stored on the meshes, which belong to the resource, so the mark is visible to
// every model that shares it, not just to `sky`.
TEST_F(Model, ASkyBoxMarksEveryMeshOfTheSharedResource) {
    auto* sky = new Engine::Model(&resource, true, false);
    engine.rootEntity->CreateChild()->AddComponent(sky);
    sky->Init();
    for (Engine::Mesh* mesh : resource.meshes)
        EXPECT_EQ(mesh->renderType, Engine::kRenderSkybox);
}

TEST_F(Model, AResourceThatCastsNoShadowRegistersNoDepthDraws) {
    // Set before Init(), because that is where the draws are registered.
    resource.castsShadows = false;
    model->Init();
    EXPECT_EQ(engine.renderPass->operations.size(), 2u);
    EXPECT_TRUE(engine.depthPass->operations.empty());
}
