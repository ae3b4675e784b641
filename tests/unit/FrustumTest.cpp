// Camera frustum planes and the box and point tests the model drawing and the helicopters use.
// No GL: a camera needs only an entity for its position.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "render/Camera.h"

using Engine::BoundingBox;
using Engine::Camera;
using Engine::Entity;

namespace {

// A camera at `eye` looking at `target`: 90° field of view, square target, near 1, far 100.
struct Rig {
    Entity entity{nullptr};
    Camera* camera;
    Rig(const glm::vec3& eye, const glm::vec3& target, bool active = true) {
        entity.transformation->Translate(eye);
        camera = new Camera(90.0f, 1.0f, 100.0f, 64, 64);
        camera->active = active;
        entity.AddComponent(camera);
        camera->LookAt(target);
        camera->UpdateFrustum();
    }
};

struct BoxCase {
    const char* name;
    BoundingBox box;
    int expected;
};

} // namespace

TEST(Frustum, BoxesAreInsideCrossingOrOutsideAlongEveryPlane) {
    Rig rig(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -10.0f));
    // At depth 20 the frustum spans x and y from -20 to 20.
    const BoxCase cases[] = {
        {"inside", {{-1, -1, -21}, {2, 2, 2}}, Camera::kInside},
        {"crossing the left plane", {{-25, -1, -21}, {10, 2, 2}}, Camera::kIntersecting},
        {"crossing the top plane", {{-1, 15, -21}, {2, 10, 2}}, Camera::kIntersecting},
        {"crossing the near plane", {{-0.1f, -0.1f, -2}, {0.2f, 0.2f, 2}}, Camera::kIntersecting},
        {"crossing the far plane", {{-1, -1, -110}, {2, 2, 20}}, Camera::kIntersecting},
        {"around the whole frustum", {{-500, -500, -500}, {1000, 1000, 1000}}, Camera::kIntersecting},
        {"behind the camera", {{-1, -1, 1}, {2, 2, 2}}, Camera::kOutside},
        {"beyond the far plane", {{-1, -1, -130}, {2, 2, 20}}, Camera::kOutside},
        {"left of the frustum", {{-40, -1, -21}, {10, 2, 2}}, Camera::kOutside},
        {"below the frustum", {{-1, -40, -21}, {2, 10, 2}}, Camera::kOutside},
        // Exact contact with a plane counts as inside: only a negative distance matters.
        {"positive vertex on the far plane", {{-1, -1, -110}, {2, 2, 10}}, Camera::kIntersecting},
        {"negative vertex on the far plane", {{-1, -1, -100}, {2, 2, 10}}, Camera::kInside},
        {"positive vertex on the near plane", {{-1, -1, -1}, {2, 2, 1}}, Camera::kIntersecting},
        {"negative vertex on the near plane", {{-0.5f, -0.5f, -3}, {1, 1, 2}}, Camera::kInside},
        {"flat box touching the far plane from beyond", {{-1, -1, -100}, {2, 2, 0}}, Camera::kInside},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(rig.camera->BoxInFrustum(c.box), c.expected) << c.name;
}

TEST(Frustum, PlanesFaceInwardWithUnitNormals) {
    Rig rig(glm::vec3(3.0f, 4.0f, 5.0f), glm::vec3(-20.0f, 0.0f, 30.0f));
    const glm::vec3 eye(3.0f, 4.0f, 5.0f);
    const glm::vec3 middle = eye + glm::normalize(glm::vec3(-23.0f, -4.0f, 25.0f)) * 50.0f;
    for (const Engine::FrustumPlane& plane : rig.camera->frustumPlanes) {
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-5f);
        EXPECT_GT(plane.Distance(middle), 0.0f);
        EXPECT_NEAR(plane.d, -glm::dot(plane.normal, plane.point), 1e-4f);
    }
    EXPECT_TRUE(rig.camera->PointInFrustum(middle));
    EXPECT_FALSE(rig.camera->PointInFrustum(eye - (middle - eye)));
    EXPECT_FALSE(rig.camera->frustumDirty);
}

TEST(Frustum, FollowsTheEntityAndTheTargetAfterAnUpdate) {
    Rig rig(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -10.0f));
    const BoundingBox ahead{{-1, -1, -21}, {2, 2, 2}};
    const BoundingBox east{{20, -1, -1}, {2, 2, 2}};
    EXPECT_EQ(rig.camera->BoxInFrustum(east), Camera::kOutside);
    rig.camera->LookAt(glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(rig.camera->frustumDirty);
    EXPECT_TRUE(rig.camera->viewDirty);
    rig.camera->UpdateFrustum();
    EXPECT_EQ(rig.camera->BoxInFrustum(east), Camera::kInside);
    EXPECT_EQ(rig.camera->BoxInFrustum(ahead), Camera::kOutside);

    // Moving the entity moves the frustum with it once the planes are rebuilt: from x = 15 the
    // camera looks back towards x = 10, and the box at x = 20 is behind it.
    rig.entity.transformation->Translate(glm::vec3(15.0f, 0.0f, 0.0f));
    rig.camera->UpdateFrustum();
    EXPECT_EQ(rig.camera->BoxInFrustum(east), Camera::kOutside);
}

TEST(Frustum, ACameraLookingStraightAlongItsUpVectorStillHasAFiniteViewAndFrustum) {
    // A search light aimed straight down: the default up (0, 1, 0) gives no roll.
    Rig rig(glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f));
    rig.camera->UpdateView();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(rig.camera->view[c][r]));
    const glm::vec4 target = rig.camera->view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(target.z, -100.0f, 1e-3f) << "the target lies straight ahead";
    EXPECT_NEAR(target.x, 0.0f, 1e-3f);
    EXPECT_NEAR(target.y, 0.0f, 1e-3f);
    EXPECT_EQ(rig.camera->BoxInFrustum({{-5, 1, -5}, {10, 2, 10}}), Camera::kInside);
    EXPECT_EQ(rig.camera->BoxInFrustum({{-5, 150, -5}, {10, 2, 10}}), Camera::kOutside);
}

TEST(Frustum, AnInactiveCameraStillAnswersBoxAndPointTests) {
    // The helicopters' search cameras never render but are asked every frame.
    Rig rig(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -10.0f), false);
    EXPECT_EQ(rig.camera->BoxInFrustum({{-1, -1, -21}, {2, 2, 2}}), Camera::kInside);
    EXPECT_TRUE(rig.camera->PointInFrustum(glm::vec3(0.0f, 0.0f, -50.0f)));
}

TEST(Frustum, ACameraWhoseTargetWasNeverSetLooksAtTheOrigin) {
    Entity entity(nullptr);
    entity.transformation->Translate(glm::vec3(0.0f, 0.0f, 30.0f));
    auto* camera = new Camera(60.0f, 0.5f, 100.0f, 64, 64);
    entity.AddComponent(camera);
    camera->UpdateView();
    EXPECT_EQ(camera->view, glm::lookAt(glm::vec3(0, 0, 30), glm::vec3(0.0f), glm::vec3(0, 1, 0)));
    camera->UpdateFrustum();
    EXPECT_TRUE(camera->PointInFrustum(glm::vec3(0.0f)));
}

// A water camera keeps one side of the sea plane; a box wholly on the other side can be
// skipped, a box touching or crossing the plane cannot. Without clipping nothing is cut.
TEST(Frustum, BoxesWhollyOnTheCutSideOfTheClippingPlaneAreSkipped) {
    Rig rig(glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(0.0f, 30.0f, -10.0f));
    Camera& camera = *rig.camera;
    struct ClipCase {
        const char* name;
        glm::vec4 plane;
        BoundingBox box;
        bool clippedAway;
    };
    const glm::vec4 keepAbove(0.0f, 1.0f, 0.0f, -20.0f); // the reflection keeps y > 20
    const glm::vec4 keepBelow(0.0f, -1.0f, 0.0f, 20.0f); // the refraction keeps y < 20
    // Keeps x + y > 30.
    const glm::vec4 tilted(glm::normalize(glm::vec3(1, 1, 0)), -30.0f / std::sqrt(2.0f));
    const ClipCase cases[] = {
        {"below the sea, reflection", keepAbove, {{-1, 5, -30}, {2, 10, 2}}, true},
        {"crossing the sea, reflection", keepAbove, {{-1, 15, -30}, {2, 10, 2}}, false},
        {"touching the sea from below, reflection", keepAbove, {{-1, 10, -30}, {2, 10, 2}}, false},
        {"above the sea, reflection", keepAbove, {{-1, 25, -30}, {2, 10, 2}}, false},
        {"above the sea, refraction", keepBelow, {{-1, 25, -30}, {2, 10, 2}}, true},
        {"crossing the sea, refraction", keepBelow, {{-1, 15, -30}, {2, 10, 2}}, false},
        {"below the sea, refraction", keepBelow, {{-1, 5, -30}, {2, 10, 2}}, false},
        // A tilted plane: the farthest corner along its normal decides.
        {"beyond a tilted plane", tilted, {{-20, 5, -30}, {10, 10, 2}}, true},
        {"a corner across a tilted plane", tilted, {{-20, 5, -30}, {26, 20, 2}}, false},
    };
    for (const ClipCase& c : cases) {
        camera.clippingPlane = c.plane;
        camera.enableClipping = true;
        EXPECT_EQ(camera.BoxClippedAway(c.box), c.clippedAway) << c.name;
        // Every box is in the frustum, so skipping follows the plane alone.
        EXPECT_EQ(camera.CanSkip(c.box), c.clippedAway) << c.name;
        camera.enableClipping = false;
        EXPECT_FALSE(camera.BoxClippedAway(c.box)) << c.name << ", without clipping";
        EXPECT_FALSE(camera.CanSkip(c.box)) << c.name << ", without clipping";
    }
    // Outside the frustum is skipped whatever the plane says.
    camera.enableClipping = true;
    camera.clippingPlane = keepAbove;
    EXPECT_TRUE(camera.CanSkip(BoundingBox{{-1, 25, 10}, {2, 10, 2}}));
}

// Where a box can show in the window: the pixels around the picture of its part beyond the
// near plane, a pixel wider on each side, within the view.
TEST(Frustum, ABoxInFrontShowsWithinThePixelsAroundItsCorners) {
    Rig rig(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -10.0f));
    rig.camera->UpdateView();
    struct Case {
        const char* name;
        BoundingBox box;
        glm::ivec4 rect;
    };
    // 64 × 64 pixels, 90°, near plane 1: at depth 20 a half-width of 10 is a quarter of the
    // view.
    const Case cases[] = {
        {"in the middle", {{-10, -10, -20}, {20, 20, 0}}, {15, 15, 34, 34}},
        {"deep, the near face decides", {{-10, -10, -40}, {20, 20, 20}}, {15, 15, 34, 34}},
        {"up and right", {{0, 0, -20}, {10, 10, 0}}, {31, 31, 18, 18}},
        {"over the left edge", {{-40, -10, -20}, {30, 20, 0}}, {0, 15, 17, 34}},
        {"wholly beside the view", {{40, -10, -20}, {10, 20, 0}}, {64, 15, 0, 34}},
        // Cut at the near plane, where x and y of ±1 fill the view.
        {"reaching behind the eye", {{-1, -1, -5}, {2, 2, 10}}, {0, 0, 64, 64}},
        {"reaching behind the eye, above its level", {{-1, 1, -5}, {2, 1, 10}}, {0, 37, 64, 27}},
        {"a floor under the eye, reaching behind it", {{-50, -2, -50}, {100, 1, 100}}, {0, 0, 64, 33}},
        {"behind the eye", {{-1, -1, 5}, {2, 2, 2}}, {0, 0, 0, 0}},
        {"between the eye and the near plane", {{-1, -1, -0.5f}, {2, 2, 0.4f}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::ivec4 rect = rig.camera->PixelRect(c.box);
        EXPECT_EQ(rect, c.rect) << c.name << ": " << rect.x << " " << rect.y << " " << rect.z << " " << rect.w;
    }
}

// A water camera's cheaper path: meshes narrower than a few pixels of its picture are left out,
// and draws smaller than a size get no lamp; with both limits at 0 (every other camera) nothing is.
TEST(Frustum, ACheaperPathLeavesOutOnlyDrawsBelowItsLimits) {
    Rig rig({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f});
    Camera& camera = *rig.camera; // 64 pixels over 90°: about 40.7 pixels per radian
    const BoundingBox unit{glm::vec3(-0.5f, -0.5f, -50.5f), glm::vec3(1.0f)}; // 50 units away: about 1.4 pixels
    const BoundingBox near{glm::vec3(-0.5f, -0.5f, -5.5f), glm::vec3(1.0f)};  // 5 units away: about 14 pixels
    const BoundingBox around{glm::vec3(-1.0f), glm::vec3(2.0f)};              // holds the eye
    EXPECT_FALSE(camera.TooSmallToDraw(unit));
    EXPECT_FALSE(camera.LeavesLampsOff(unit));

    camera.smallestDrawPixels = 3.0f;
    camera.smallestLampLitSize = 2.0f;
    EXPECT_TRUE(camera.TooSmallToDraw(unit));
    EXPECT_FALSE(camera.TooSmallToDraw(near));
    EXPECT_FALSE(camera.TooSmallToDraw(around));
    EXPECT_TRUE(camera.LeavesLampsOff(unit)); // 1.73 across
    EXPECT_FALSE(camera.LeavesLampsOff(around));
    // The size in pixels follows the picture's height.
    camera.height = 256;
    EXPECT_FALSE(camera.TooSmallToDraw(unit));
}
