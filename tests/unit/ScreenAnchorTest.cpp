// A full-screen message kept in its place through resizes: its anchor's fraction of the window
// plus its offset, scaled down evenly when the window is smaller than the image, with the
// moves made since it was placed kept.

#include <gtest/gtest.h>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "game/ScreenAnchor.h"

using Game::ScreenAnchor;

namespace {

struct Seen {
    glm::vec3 place;
    float scaleX, scaleY;
};

Seen SeenOf(const Engine::Entity* screen) {
    const glm::mat4& m = screen->transformation->worldMatrix;
    return {glm::vec3(m[3]), m[0][0], m[1][1]};
}

} // namespace

TEST(ScreenAnchor, AScreenFollowsTheWindowAndShrinksEvenlyOnlyWhenItWouldNotFit) {
    Engine::GameEngine engine(1280, 720, false, "anchor test");
    Engine::Entity* screen = engine.rootEntity->CreateChild();
    // The intro: 1120 × 360, centred 200 above the bottom edge.
    auto* anchor = new ScreenAnchor({0.5f, 1.0f}, {0.0f, -200.0f}, {1120.0f, 360.0f});
    screen->AddComponent(anchor);
    anchor->Place(1280, 720);
    struct Case {
        int width, height;
        glm::vec3 place;
        float scale;
    };
    const Case cases[] = {
        {1280, 720, {640, 520, 0}, 1.0f},      // fits: at full size, in whole pixels
        {1121, 900, {560, 700, 0}, 1.0f},      // an odd width: the half truncates
        {560, 720, {280, 620, 0}, 0.5f},       // half as wide: half the size, the offset too
        {1280, 180, {640, 80, 0}, 0.5f},       // too low: the height decides
        {1, 1, {0, 1.0f - 200.0f / 1120.0f, 0}, 1.0f / 1120.0f},
        {1280, 720, {640, 520, 0}, 1.0f},      // and back
    };
    for (const Case& c : cases) {
        anchor->OnViewResized(c.width, c.height);
        const Seen seen = SeenOf(screen);
        EXPECT_NEAR(glm::distance(seen.place, c.place), 0.0f, 1e-3f) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(seen.scaleX, c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(seen.scaleY, c.scale) << c.width << " x " << c.height;
    }

    // Pushed off to the right by 10000 of its pixels, it stays that far off, in its own pixels.
    screen->transformation->Translate({10000.0f, 0.0f, 0.0f});
    anchor->OnViewResized(560, 720);
    EXPECT_NEAR(SeenOf(screen).place.x, 280.0f + 0.5f * 10000.0f, 1e-2f);
    anchor->OnViewResized(1280, 720);
    EXPECT_NEAR(SeenOf(screen).place.x, 640.0f + 10000.0f, 1e-2f);
}

TEST(ScreenAnchor, AnImageOfUnknownSizeIsNeverScaled) {
    Engine::GameEngine engine(800, 600, false, "anchor test");
    Engine::Entity* screen = engine.rootEntity->CreateChild();
    auto* anchor = new ScreenAnchor({0.5f, 0.5f}, {0.0f, 0.0f});
    screen->AddComponent(anchor);
    anchor->Place(800, 600);
    anchor->OnViewResized(11, 7);
    EXPECT_EQ(SeenOf(screen).place, glm::vec3(5, 3, 0));
    EXPECT_FLOAT_EQ(SeenOf(screen).scaleX, 1.0f);
}
