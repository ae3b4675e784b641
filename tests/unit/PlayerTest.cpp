// The player's game state without GL: blood level rising while helicopters watch and falling
// always, its floor and ceiling, god mode, win before loss, final states, the screens created
// while frames run, and the dismissal of the intro.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FatalErrorCatcher.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "engine/WindowControl.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "resources/BaseResource.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

namespace {

// An engine that is never started: passes and the scene tree work without a window, and
// components attached while `running` wait in the pending list, as in the first frames.
class Player : public ::testing::Test {
protected:
    static constexpr int kWidth = 801, kHeight = 600; // odd: screen positions truncate W / 2
    Engine::GameEngine* engine = nullptr;
    Game::Player* player = nullptr;

    void SetUp() override {
        engine = new Engine::GameEngine(kWidth, kHeight, false, "player test");
        Engine::Entity* playerEntity = engine->rootEntity->CreateChild();
        auto* camera = new Engine::Camera(80.0f, 0.1f, 800.0f, kWidth, kHeight);
        player = new Game::Player();
        playerEntity->AddComponent(player);
        playerEntity->AddComponent(camera);
        engine->playerCamera = camera;
        player->Init();
        engine->running = true;
    }
    void TearDown() override {
        delete engine;
        Engine::BaseResource::ReleaseAll();
    }

    // One frame as the game runs it: helicopters that see the player call OnSpotted(), then
    // the logic pass runs the player operation.
    void Frame(int frameMs, int seenBy) {
        engine->frameMs = frameMs;
        for (int i = 0; i < seenBy; ++i)
            player->OnSpotted();
        engine->logicPass->Run();
    }

    // The screens made so far: every child of the root except the player's own entity.
    std::vector<Engine::Entity*> Screens() const {
        return std::vector<Engine::Entity*>(engine->rootEntity->children.begin() + 1,
                                            engine->rootEntity->children.end());
    }
};

Engine::Model* ScreenModel(Engine::Entity* screen) {
    return static_cast<Engine::Model*>(screen->components.at(1));
}
std::string ScreenImage(Engine::Entity* screen) {
    auto* sprite = static_cast<Engine::SpriteResource*>(ScreenModel(screen)->resource);
    return static_cast<Engine::TextureResource*>(sprite->texture)->name;
}

} // namespace

TEST_F(Player, FramesOfWatchingDeliveringAndGodModeEndInTheRightState) {
    struct Phase {
        int frames;
        int seenBy;
        bool godMode;
        int delivered; // woodDelivered during the phase
    };
    struct Case {
        const char* name;
        std::vector<Phase> phases;
        bool won, lost;
        double blood;
    };
    // 16 ms frames: decay 0.0008 per frame, each watching helicopter 0.0016.
    const Case cases[] = {
        {"unseen: the level never drops below 0", {{100, 0, false, 0}}, false, false, 0.0},
        {"one helicopter for 3 s: +0.05 per second net", {{187, 1, false, 0}}, false, false, 187 * 0.0008},
        {"one helicopter for 4.1 s is a loss", {{256, 1, false, 0}}, false, true, 256 * 0.0008},
        {"two helicopters for 1.4 s are a loss", {{88, 2, false, 0}}, false, true, 88 * 0.0024},
        {"two helicopters in god mode: nothing", {{600, 2, true, 0}}, false, false, 0.0},
        {"five deliveries do not win", {{3, 0, false, 5}}, false, false, 0.0},
        {"the sixth delivery wins", {{3, 0, false, 6}}, true, false, 0.0},
        {"a loss, then six deliveries: still lost",
         {{100, 3, false, 0}, {10, 0, false, 6}},
         false,
         true,
         100 * 0.004 - 10 * 0.0008},
        {"a win, then being watched to the ceiling: still won",
         {{1, 0, false, 6}, {400, 2, false, 6}},
         true,
         false,
         0.75 - 0.0008},
        {"sixth log and fatal look in one frame: won",
         {{83, 2, false, 0}, {1, 2, false, 6}},
         true,
         false,
         84 * 0.0024},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (const Phase& phase : c.phases) {
            engine->cheats.godMode = phase.godMode;
            player->woodDelivered = phase.delivered;
            for (int f = 0; f < phase.frames; ++f)
                Frame(16, phase.seenBy);
        }
        EXPECT_EQ(player->won, c.won) << c.name;
        EXPECT_EQ(player->wonScreenShown, c.won) << c.name;
        EXPECT_EQ(player->lost, c.lost) << c.name;
        EXPECT_EQ(player->lostScreenShown, c.lost) << c.name;
        EXPECT_NEAR(player->bloodLevel, c.blood, 1e-6) << c.name;
        EXPECT_EQ(engine->renderPass->blood, static_cast<float>(player->bloodLevel)) << c.name;
        // The intro, plus at most one end screen.
        EXPECT_EQ(Screens().size(), 1u + (c.won || c.lost ? 1u : 0u)) << c.name;
    }
}

TEST_F(Player, OneHelicopterLosesTheGameAfterFourSecondsAndTwoAfterOnePointThree) {
    for (int helicopters : {1, 2}) {
        TearDown();
        SetUp();
        int frames = 0;
        while (!player->lost && frames < 1000) {
            Frame(16, helicopters);
            ++frames;
        }
        const double seconds = frames * 0.016;
        // 0.2 at 0.05 per second net, or at 0.15 per second net.
        const double expected = helicopters == 1 ? 4.0 : 1.3333;
        EXPECT_NEAR(seconds, expected, 0.04) << helicopters << " helicopter(s)";
        EXPECT_GT(player->bloodLevel, 0.2);
    }
}

TEST_F(Player, TheBloodLevelNeverPassesItsCeilingWhileWatched) {
    engine->frameMs = 1000;
    player->bloodLevel = 0.7;
    player->OnSpotted(); // + 0.1
    EXPECT_EQ(player->bloodLevel, 0.75);
    EXPECT_EQ(engine->renderPass->blood, 0.75f);

    // God mode resets the level at the next look, without waiting for the decay.
    engine->cheats.godMode = true;
    player->OnSpotted();
    EXPECT_EQ(player->bloodLevel, 0.0);
}

TEST_F(Player, TheIntroIsShownOnceAtTheBottomCentreAndEndScreensAtTheCentre) {
    Frame(16, 0);
    Frame(16, 0);
    ASSERT_EQ(Screens().size(), 1u);
    Engine::Entity* intro = Screens()[0];
    EXPECT_EQ(player->introEntity, intro);
    EXPECT_TRUE(player->introShown);
    EXPECT_EQ(intro->transformation->WorldPosition(), glm::vec3(400, 400, 0)); // (W / 2, H - 200)
    EXPECT_EQ(ScreenImage(intro), "textures/intro1.png");
    EXPECT_EQ(ScreenModel(intro)->alpha, 1.0f);
    EXPECT_TRUE(ScreenModel(intro)->cullable);
    EXPECT_FALSE(ScreenModel(intro)->isSkybox);
    // Attached while running: initialised by the engine at the start of the next frame.
    const std::vector<Engine::Component*>& pending = engine->pendingComponents;
    EXPECT_NE(std::find(pending.begin(), pending.end(), ScreenModel(intro)), pending.end());

    // Lost during the intro: the lost screen comes on top of it, faint and additive.
    engine->frameMs = 16;
    player->bloodLevel = 0.3;
    engine->logicPass->Run();
    ASSERT_EQ(Screens().size(), 2u);
    Engine::Entity* lost = Screens()[1];
    EXPECT_EQ(lost->transformation->WorldPosition(), glm::vec3(400, 300, 0));
    EXPECT_EQ(ScreenImage(lost), "textures/lost.png");
    EXPECT_EQ(ScreenModel(lost)->alpha, 0.1f);
    EXPECT_TRUE(player->introActive) << "losing does not end the intro";
}

TEST_F(Player, ScreensKeepTheirPlacesInAResizedWindowAndTheIntroItsDismissal) {
    Frame(16, 0);
    player->bloodLevel = 0.3;
    Frame(16, 0);
    ASSERT_EQ(Screens().size(), 2u);
    Engine::Entity* intro = Screens()[0];
    Engine::Entity* lost = Screens()[1];
    struct Case {
        int width, height;
        glm::vec3 intro, lost; // before the intro is dismissed
    };
    for (const Case& c : {Case{1001, 700, {500, 500, 0}, {500, 350, 0}}, Case{1, 1, {0, -199, 0}, {0, 0, 0}},
                          Case{kWidth, kHeight, {400, 400, 0}, {400, 300, 0}}}) {
        Engine::ResizeView(*engine, c.width, c.height);
        EXPECT_EQ(intro->transformation->WorldPosition(), c.intro) << c.width;
        EXPECT_EQ(lost->transformation->WorldPosition(), c.lost) << c.width;
    }
    // A dismissed intro stays pushed off by as much after a resize.
    player->DismissIntro();
    Engine::ResizeView(*engine, 1001, 700);
    EXPECT_EQ(intro->transformation->WorldPosition(), glm::vec3(10500, 500, 0));
}

TEST_F(Player, TheWinScreenIsOpaqueAtTheCentre) {
    player->woodDelivered = 6;
    Frame(16, 0);
    ASSERT_EQ(Screens().size(), 2u);
    EXPECT_EQ(ScreenImage(Screens()[1]), "textures/win.png");
    EXPECT_EQ(Screens()[1]->transformation->WorldPosition(), glm::vec3(400, 300, 0));
    EXPECT_EQ(ScreenModel(Screens()[1])->alpha, 1.0f);
}

TEST_F(Player, DismissingTheIntroMovesItsScreenTenThousandPixelsPerCall) {
    // Before the intro screen exists, only the flag changes.
    player->DismissIntro();
    EXPECT_FALSE(player->introActive);
    EXPECT_EQ(player->introEntity, nullptr);
    Frame(16, 0);
    EXPECT_TRUE(Screens().empty()) << "a dismissed intro is never shown";

    TearDown();
    SetUp();
    Frame(16, 0);
    ASSERT_NE(player->introEntity, nullptr);
    const glm::vec3 start = player->introEntity->transformation->WorldPosition();
    for (int held = 1; held <= 3; ++held) {
        player->DismissIntro();
        EXPECT_EQ(player->introEntity->transformation->WorldPosition(),
                  start + glm::vec3(10000.0f * held, 0, 0));
    }
    EXPECT_FALSE(player->introActive);
    Frame(16, 0);
    EXPECT_EQ(Screens().size(), 1u) << "the intro is not shown a second time";
}

TEST_F(Player, WireUpFindsTheMovementOnTheSameEntityAndInitRegistersOneOperation) {
    EXPECT_EQ(engine->logicPass->operations.size(), 1u);
    EXPECT_NE(dynamic_cast<Game::PlayerOperation*>(engine->logicPass->operations[0]), nullptr);

    auto* movement = new Game::CameraMovement();
    player->entity->AddComponent(movement);
    player->WireUp();
    EXPECT_EQ(player->cameraMovement, movement);
}

TEST_F(Player, WireUpWithoutMovementIsFatal) {
    TestFatal::ThrowOnFatal fatal;
    EXPECT_THROW(player->WireUp(), TestFatal::FatalErrorThrown);
}
