// A new game in a real engine (GL context, Bullet world, the fixed scene from the generated
// data, logs and the collecting place on a flat floor): which keys start one in which state,
// what happens to a press made in the frame the game ends, that a new game holds exactly what
// the first held (player, passes, bodies, resources), and that a demo restarts where its
// recording did.

#include "GlTestSupport.h"
#include "SdlEvents.h"
#include "TerrainTestFiles.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <filesystem>

#include "demo/DemoFile.h"
#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/RenderPass.h"
#include "resources/BaseResource.h"

using namespace GlTest;
namespace fs = std::filesystem;

namespace {

class PlayAgain : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles; // the current game's, renewed by every new game

    void SetUp() override {
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        dir->CopySceneData();
        engine->buildLevel = [this] { BuildLevel(); };
        engine->buildLevel();
        StartScene();
    }

    void TearDown() override {
        EngineTest::TearDown();
        delete dir;
    }

    // The player on a floor, a log within reach and the collecting place beside them.
    void BuildLevel() {
        handles = Engine::BuildScene(engine, 1.0f);
        Engine::Entity* floor = engine->rootEntity->CreateChild();
        floor->transformation->Translate({0.0f, -1.0f, 0.0f});
        auto* body = new Engine::RigidBody();
        body->isStatic = true;
        body->staticFriction = body->dynamicFriction = 0.5f;
        body->geometries.push_back(new Engine::BoxGeometry({6000.0f, 2.0f, 6000.0f}));
        floor->AddComponent(body);
        handles.playerEntity->transformation->Translate({0.0f, 8.0f, 0.0f});
        Game::CreateWood(engine->rootEntity, handles.models[Engine::SceneHandles::kWood], handles.player,
                         {-20.0f, 0.0f, 25.0f});
        Game::CreateCollectingPlace(engine->rootEntity, handles.models[Engine::SceneHandles::kArrow],
                                    {200.0f, 0.0f, 0.0f}, handles.player);
    }

    void Press(SDL_Scancode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event = TestEvents::Key(type, key);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }
    void Play() {
        handles.player->introActive = false;
        Frames(5);
    }
    void Lose() {
        handles.player->bloodLevel = 0.3;
        Frame();
        ASSERT_TRUE(handles.player->lost);
    }
    void Win() {
        handles.player->woodDelivered = 6;
        Frame();
        ASSERT_TRUE(handles.player->won);
    }

    // What a game holds, to compare a new game with the first.
    struct Holdings {
        size_t logic, camera, render, depth, spotLights, rootChildren, bodies;
        bool operator==(const Holdings& o) const {
            return logic == o.logic && camera == o.camera && render == o.render && depth == o.depth &&
                   spotLights == o.spotLights && rootChildren == o.rootChildren && bodies == o.bodies;
        }
        bool operator!=(const Holdings& o) const { return !(*this == o); }
    };
    Holdings Hold() const {
        return {engine->logicPass->operations.size(),
                engine->cameraPass->operations.size(),
                engine->renderPass->operations.size(),
                engine->depthPass->operations.size(),
                engine->renderPass->spotLights.size(),
                engine->rootEntity->children.size(),
                static_cast<size_t>(engine->physics.scene->getNumCollisionObjects())};
    }
};

} // namespace

TEST_F(PlayAgain, ROrReturnOnAnEndedGameAndROnAPausedOneStartANewGameAndNothingElseDoes) {
    enum class State { kIntro, kPlaying, kPaused, kWon, kLost };
    struct Case {
        const char* name;
        State state;
        SDL_Scancode key;
        bool newGame;
    };
    const Case cases[] = {
        {"R during the intro", State::kIntro, SDL_SCANCODE_R, false},
        {"Return during the intro", State::kIntro, SDL_SCANCODE_RETURN, false},
        {"R while playing", State::kPlaying, SDL_SCANCODE_R, false},
        {"Return while playing", State::kPlaying, SDL_SCANCODE_RETURN, false},
        {"R while paused", State::kPaused, SDL_SCANCODE_R, true},
        {"Return while paused", State::kPaused, SDL_SCANCODE_RETURN, false},
        {"R on the win screen", State::kWon, SDL_SCANCODE_R, true},
        {"Return on the win screen", State::kWon, SDL_SCANCODE_RETURN, true},
        {"R on the lost screen", State::kLost, SDL_SCANCODE_R, true},
        {"Return on the lost screen", State::kLost, SDL_SCANCODE_RETURN, true},
        {"E on the lost screen", State::kLost, SDL_SCANCODE_E, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new game, the way the last one ended or not.
        engine->restartRequested = true;
        Frame();
        switch (c.state) {
        case State::kIntro: Frames(2); break;
        case State::kPlaying: Play(); break;
        case State::kPaused:
            Play();
            Press(SDL_SCANCODE_P);
            Frame();
            ASSERT_TRUE(engine->paused);
            break;
        case State::kWon: Play(); Win(); break;
        case State::kLost: Play(); Lose(); break;
        }
        const uint64_t games = engine->gamesStarted;
        const Game::Player* before = handles.player;
        Press(c.key);
        Frame();
        EXPECT_EQ(engine->gamesStarted, games + (c.newGame ? 1 : 0)) << c.name;
        EXPECT_EQ(handles.player != before, c.newGame) << c.name;
        if (c.newGame) {
            EXPECT_FALSE(engine->paused) << c.name;
            EXPECT_FALSE(engine->gameEnded) << c.name;
            EXPECT_TRUE(handles.player->introActive) << c.name;
        }
    }
}

TEST_F(PlayAgain, APressMadeBeforeTheGameEndedIsNoNewGameAfterIt) {
    Play();
    // R in the very frame the game is won: the frame read it before the win.
    handles.player->woodDelivered = 6;
    Press(SDL_SCANCODE_R);
    const uint64_t games = engine->gamesStarted;
    Frame();
    ASSERT_TRUE(handles.player->won);
    Frames(3);
    EXPECT_EQ(engine->gamesStarted, games);
    Press(SDL_SCANCODE_R);
    Frame();
    EXPECT_EQ(engine->gamesStarted, games + 1);

    // R pressed while playing, then a loss: the old press is not kept for the lost screen.
    Play();
    Press(SDL_SCANCODE_R);
    Frame();
    Lose();
    Frames(3);
    EXPECT_EQ(engine->gamesStarted, games + 1);
}

TEST_F(PlayAgain, ANewGameHoldsExactlyWhatTheFirstHeldAndReusesItsResources) {
    Frames(10); // the intro screen is up, its texture loaded
    const Holdings first = Hold();
    const glm::vec3 firstEye = engine->playerCamera->EyePosition();

    // Take the log, walk off with it and lose while dragging it, with god mode and a paused
    // spell on the way.
    Play();
    engine->input.keyPressed[SDL_SCANCODE_E] = true;
    Frame();
    ASSERT_NE(handles.player->carriedWood, nullptr);
    engine->input.keyHeld[SDL_SCANCODE_W] = true;
    Frames(20);
    engine->input.keyHeld[SDL_SCANCODE_W] = false;
    engine->cheats.godMode = true;
    engine->cheats.godMode = false;
    Lose();
    Frames(3);
    ASSERT_NE(Hold(), first); // the lost screen
    int resources = 0;

    for (int game = 2; game <= 4; ++game) {
        Press(SDL_SCANCODE_R);
        Frame();
        Frames(10);
        const Game::Player& player = *handles.player;
        EXPECT_TRUE(player.introActive) << game;
        EXPECT_FALSE(player.lost || player.won) << game;
        EXPECT_EQ(player.bloodLevel, 0.0) << game;
        EXPECT_EQ(player.woodDelivered, 0) << game;
        EXPECT_EQ(player.carriedWood, nullptr) << game;
        EXPECT_EQ(player.playingMs, 0u) << game;
        EXPECT_EQ(engine->renderPass->blood, 0.0f) << game;
        EXPECT_EQ(engine->gameTimeMs, 10u * 16u) << game;
        EXPECT_FALSE(engine->cheats.godMode) << game;
        EXPECT_EQ(engine->playerCamera->EyePosition(), firstEye) << game;
        // Every operation, light, entity and body as in the first game.
        EXPECT_EQ(Hold(), first) << game;
        Lose();
        // The models, textures and screens of the first game (its lost screen too) are found
        // again, not loaded anew.
        if (game == 2)
            resources = Engine::BaseResource::LiveCount();
        EXPECT_EQ(Engine::BaseResource::LiveCount(), resources) << game;
    }
}

TEST_F(PlayAgain, APlaybackStartsANewGameWhereItsRecordingDidWhateverItsKeysSay) {
    // Recorded: a win, R in frame 6 on the win screen.
    Engine::DemoFile recording;
    engine->demo.recording = &recording;
    Play();
    Win();
    Press(SDL_SCANCODE_R);
    Frame();
    engine->demo.recording = nullptr;
    ASSERT_FALSE(recording.frames.empty());
    // After the frame's device events (R's press among them), the restart.
    const std::vector<Engine::DemoEvent>& events = recording.frames.back().events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().kind, Engine::DemoEvent::Kind::kRestart);
    const Engine::DemoEvent rPressed{Engine::DemoEvent::Kind::kKeyDown, SDL_SCANCODE_R, 0};
    EXPECT_NE(std::find(events.begin(), events.end() - 1, rPressed), events.end() - 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Engine::DemoEvent{Engine::DemoEvent::Kind::kRestart, 0, 0}), 1);

    // Played back: R on the lost screen without a restart event is no new game; a restart
    // event in a frame without any key is one.
    Lose();
    Engine::DemoFile demo;
    demo.frames = {{16, {{Engine::DemoEvent::Kind::kKeyDown, SDL_SCANCODE_R, 0}}},
                   {16, {{Engine::DemoEvent::Kind::kKeyUp, SDL_SCANCODE_R, 0}}},
                   {16, {{Engine::DemoEvent::Kind::kRestart, 0, 0}}}};
    const uint64_t start = engine->framesRun;
    const uint64_t games = engine->gamesStarted;
    std::vector<Engine::DemoFrame> frames(start, Engine::DemoFrame{16, {}});
    frames.insert(frames.end(), demo.frames.begin(), demo.frames.end());
    demo.frames = frames;
    engine->demo.playback = &demo;
    Frame();
    Frame();
    EXPECT_EQ(engine->gamesStarted, games);
    Frame();
    EXPECT_EQ(engine->gamesStarted, games + 1);
    engine->demo.playback = nullptr;
}
