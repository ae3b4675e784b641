// What the opaque sea hides from the scene pass: seen from above the sea, inside its square,
// everything wholly below its lowest point and inside its square needs no draw. Anything else
// may show: above the sea, beyond its edge, or seen from below it or by a water camera.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/SeaOcclusion.h"

using Engine::BoundingBox;

TEST(SeaOcclusion, HidesOnlyWhatLiesWhollyUnderTheSeaSeenFromAbove) {
    Engine::SeaOcclusion sea;
    // The sea: 0 … 2048 along x and z, its surface between 20 and 30 high.
    sea.SetSea(BoundingBox{glm::vec3(0.0f, 20.0f, 0.0f), glm::vec3(2048.0f, 10.0f, 2048.0f)}, 20.0f);
    Engine::Entity eye(nullptr);
    auto* camera = new Engine::Camera(80.0f, 0.1f, 800.0f, 64, 64);
    eye.AddComponent(camera);

    struct Case {
        const char* name;
        glm::vec3 eyeAt;
        bool clipping;
        BoundingBox box;
        bool hidden;
    };
    const BoundingBox seabed{glm::vec3(100.0f, 0.0f, 100.0f), glm::vec3(200.0f, 15.0f, 200.0f)};
    const Case cases[] = {
        {"the seabed seen from above", {500, 40, 500}, false, seabed, true},
        {"the seabed from just above the swell", {500, 30.2f, 500}, false, seabed, true},
        {"the seabed from within the swell", {500, 29.0f, 500}, false, seabed, false},
        {"the seabed from under water", {500, 10, 500}, false, seabed, false},
        {"the seabed by a water camera", {500, 40, 500}, true, seabed, false},
        {"the seabed from beyond the sea's edge", {-10, 40, 500}, false, seabed, false},
        {"ground reaching above the lowest surface", {500, 40, 500}, false, {{100, 0, 100}, {200, 20.5f, 200}}, false},
        {"a seabed crossing the sea's edge", {500, 40, 500}, false, {{2000, 0, 100}, {100, 15, 200}}, false},
        {"a seabed outside the sea", {500, 40, 500}, false, {{2100, 0, 100}, {100, 15, 200}}, false},
    };
    for (const Case& c : cases) {
        eye.transformation->localMatrix = glm::translate(glm::mat4(1.0f), c.eyeAt);
        eye.transformation->Update();
        camera->enableClipping = c.clipping;
        EXPECT_EQ(sea.HiddenUnderSea(c.box, *camera), c.hidden) << c.name;
    }

    // Below the sea's plane (20) the main camera looks from inside the water, even within the
    // swell's height; a water camera never does.
    struct EyeCase {
        glm::vec3 eyeAt;
        bool clipping, underWater;
    };
    for (const EyeCase& c : {EyeCase{{500, 10, 500}, false, true}, EyeCase{{500, 19.9f, 500}, false, true},
                             EyeCase{{500, 20.1f, 500}, false, false}, EyeCase{{500, 10, 500}, true, false}}) {
        eye.transformation->localMatrix = glm::translate(glm::mat4(1.0f), c.eyeAt);
        eye.transformation->Update();
        camera->enableClipping = c.clipping;
        EXPECT_EQ(sea.EyeUnderSea(*camera), c.underWater)
            << "eye at " << c.eyeAt.y << (c.clipping ? ", water camera" : "");
    }
    camera->enableClipping = false;

    // Without a sea nothing is hidden and no eye is under water.
    const Engine::SeaOcclusion dry;
    eye.transformation->localMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(500, 40, 500));
    eye.transformation->Update();
    EXPECT_FALSE(dry.HiddenUnderSea(seabed, *camera));
    eye.transformation->localMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(500, 10, 500));
    eye.transformation->Update();
    EXPECT_FALSE(dry.EyeUnderSea(*camera));
}
