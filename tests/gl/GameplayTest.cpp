// The game's rules in a real engine: a GL context, a real Bullet world, the fixed scene built
// from the generated data, a flat floor and objects placed by the level's own factories.
// Logs are taken, dropped and delivered; helicopters hover, turn, chase, return and watch.

#include "GlTestSupport.h"
#include "StdoutCapture.h"
#include "TerrainTestFiles.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/Transformation.h"
#include "game/CollectingPlaceBehaviour.h"
#include "game/HelicopterBehaviour.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"
#include "physics/BoxGeometry.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/SpotLight.h"
#include "render/WaterSurface.h"
#include "resources/HeightMapResource.h"
#include "resources/TextureResource.h"

using namespace GlTest;
using namespace Game;
using Engine::Entity;
namespace fs = std::filesystem;

namespace {

template <class T> T* Find(Entity* entity) {
    for (Engine::Component* c : entity->components)
        if (typeid(*c) == typeid(T))
            return static_cast<T*>(c);
    return nullptr;
}

// The fixed scene on a flat floor whose top is at height 0, with the player standing at the
// origin. The island for the helicopters is flat at height 0 too, 2048 × 2048.
class Gameplay : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles;
    Engine::HeightMapResource* island = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        // The fixed scene reads models, the water images and the screen images: copy them,
        // so that the water's cache is written here and not into the build's data.
        dir->CopySceneData();

        handles = Engine::BuildScene(engine, 1.0f);
        Entity* floor = engine->rootEntity->CreateChild();
        floor->transformation->Translate({0.0f, -1.0f, 0.0f});
        auto* floorBody = new Engine::RigidBody();
        floorBody->isStatic = true;
        floorBody->staticFriction = floorBody->dynamicFriction = 0.5f;
        floorBody->geometries.push_back(new Engine::BoxGeometry({6000.0f, 2.0f, 6000.0f}));
        floor->AddComponent(floorBody);

        auto* flat = new uint8_t[64 * 64 * 3]();
        island = new Engine::HeightMapResource(new Engine::TextureResource(flat, 64, 64, "flat", 3, false),
                                               {2048.0f, 128.0f, 2048.0f}, 8, 8);
        handles.playerEntity->transformation->Translate({0.0f, 8.0f, 0.0f});
    }

    void TearDown() override {
        EngineTest::TearDown();
        delete dir;
    }

    // Starts the engine and lets the player settle on the floor, without the intro screen.
    void Start() {
        StartScene();
        handles.player->introActive = false;
        handles.player->introShown = true;
        Frames(30);
    }

    glm::vec3 Eye() const { return engine->playerCamera->EyePosition(); }
    void PressE(int frameMs = 16) {
        engine->input.keyPressed[SDL_SCANCODE_E] = true;
        Frame(frameMs);
    }
    WoodInteraction* PlaceLog(const glm::vec3& at) {
        CreateWood(engine->rootEntity, handles.models[Engine::SceneHandles::kWood], handles.player, at);
        return Find<WoodInteraction>(engine->rootEntity->children.back());
    }
    CollectingPlaceBehaviour* PlacePlace(const glm::vec3& at) {
        CreateCollectingPlace(engine->rootEntity, handles.models[Engine::SceneHandles::kArrow], at, handles.player);
        return Find<CollectingPlaceBehaviour>(engine->rootEntity->children.back());
    }
    HelicopterBehaviour* PlaceHelicopter(const glm::vec3& at, int index) {
        CreateHelicopter(engine->rootEntity, handles.models[Engine::SceneHandles::kHelicopterBody],
                         handles.models[Engine::SceneHandles::kMainRotor],
                         handles.models[Engine::SceneHandles::kTailRotor], at, false, island, handles.player, index);
        return Find<HelicopterBehaviour>(engine->rootEntity->children.back());
    }
    // Holds a helicopter in a state for the rest of the test.
    static void Hold(HelicopterBehaviour* helicopter, HelicopterBehaviour::State state) {
        helicopter->state = state;
        helicopter->stateStart = helicopter->entity->engine->gameTimeMs;
        helicopter->stateDuration = INT_MAX;
    }
    // Puts a helicopter back at a spot, heading along +z, its sweep at the start: during the
    // settling frames it flew in a random state.
    static void Reset(HelicopterBehaviour* helicopter, const glm::vec3& position) {
        Engine::Transformation* transformation = helicopter->entity->transformation;
        transformation->localMatrix = glm::translate(glm::mat4(1.0f), position);
        transformation->Update();
        helicopter->sweepAngle = 0.0f;
    }
};

glm::vec3 Position(Engine::Component* component) { return component->entity->transformation->WorldPosition(); }

} // namespace

TEST_F(Gameplay, ThePlayerStandsOnTheFloor) {
    Start();
    EXPECT_NEAR(Eye().y, 5.1f, 0.05f);
    EXPECT_NEAR(Eye().x, 0.0f, 1e-3f);
}

TEST_F(Gameplay, ALogIsTakenLiftedDroppedAndRetakenWithoutASecondLift) {
    // The rope's anchor, 60 along the log, lies next to the player: the rope stays slack.
    WoodInteraction* log = PlaceLog({-55.0f, 0.0f, 0.0f});
    Start();
    const float expected = glm::distance(Eye(), Position(log));
    {
        StdoutCapture out;
        PressE();
        EXPECT_EQ(out.Text(), (std::ostringstream() << expected << '\n').str());
    }
    EXPECT_EQ(handles.player->carriedWood, log);
    ASSERT_NE(log->joint, nullptr);
    EXPECT_FALSE(log->body->isStatic);
    EXPECT_FALSE(log->model->cullable);
    // Lifted by 10 from the ground, then it falls back onto the floor, hanging on the rope.
    EXPECT_NEAR(Position(log).y, 10.0f, 0.5f);
    Frames(60);
    EXPECT_NEAR(Position(log).y, 2.0f, 0.5f);

    PressE();
    EXPECT_EQ(log->joint, nullptr);
    EXPECT_EQ(handles.player->carriedWood, nullptr);
    EXPECT_FALSE(log->body->isStatic);

    const float before = Position(log).y;
    {
        StdoutCapture out;
        PressE();
        EXPECT_EQ(out.Text(), ""); // no second print
    }
    EXPECT_EQ(handles.player->carriedWood, log);
    EXPECT_LT(Position(log).y, before + 1.0f); // and no second lift
}

TEST_F(Gameplay, EOutOfReachChangesNothingAndPrintsNothing) {
    WoodInteraction* log = PlaceLog({80.0f, 0.0f, 0.0f});
    Start();
    StdoutCapture out;
    PressE();
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(handles.player->carriedWood, nullptr);
    EXPECT_TRUE(log->body->isStatic);
}

TEST_F(Gameplay, OnePressTakesOnlyOneOfTwoLogsInReach) {
    WoodInteraction* a = PlaceLog({30.0f, 0.0f, 10.0f});
    WoodInteraction* b = PlaceLog({-30.0f, 0.0f, -10.0f});
    Start();
    PressE();
    ASSERT_NE(handles.player->carriedWood, nullptr);
    WoodInteraction* other = handles.player->carriedWood == a ? b : a;
    EXPECT_TRUE(other->body->isStatic);
    EXPECT_EQ(other->joint, nullptr);
}

TEST_F(Gameplay, EWhileCarryingDropsTheLogAndTakesAnotherOnlyInPassOrder) {
    WoodInteraction* a = PlaceLog({30.0f, 0.0f, 10.0f});
    WoodInteraction* b = PlaceLog({-30.0f, 0.0f, -10.0f});
    Start();
    PressE();
    WoodInteraction* first = handles.player->carriedWood;
    ASSERT_NE(first, nullptr);
    WoodInteraction* second = first == a ? b : a;
    PressE();
    EXPECT_EQ(first->joint, nullptr);
    // The other log is taken in the same frame only if its operation runs after the dropped one's.
    if (handles.player->carriedWood == nullptr) {
        PressE();
    }
    EXPECT_EQ(handles.player->carriedWood, second);
    EXPECT_NE(second->joint, nullptr);
}

TEST_F(Gameplay, ALogIsDeliveredJustInsideTheCollectingPlacesReachAndNotAtItsEdge) {
    WoodInteraction* first = PlaceLog({30.0f, 0.0f, 0.0f});
    Start();
    PressE();
    ASSERT_EQ(handles.player->carriedWood, first);
    Frames(30);
    const glm::vec3 eye = Eye();
    // Places whose origin (10 above their ground point) lies 120 and 119.9 from the eye.
    CollectingPlaceBehaviour* far = PlacePlace({eye.x, eye.y - 10.0f, eye.z - 120.0f});
    Frame(); // initialise it
    EXPECT_FLOAT_EQ(glm::distance(Eye(), Position(far)), 120.0f);
    PressE();
    EXPECT_FALSE(first->delivered);
    EXPECT_EQ(handles.player->carriedWood, nullptr); // the logs' own operation dropped it
    EXPECT_EQ(first->joint, nullptr);

    // The dragged log trails the player by up to the rope's reach past its anchor; a fresh
    // log at the player's feet is surely within reach.
    PlaceLog({-20.0f, 0.0f, 0.0f});
    Frame();
    PressE();
    WoodInteraction* log = handles.player->carriedWood;
    ASSERT_NE(log, nullptr);
    CollectingPlaceBehaviour* near = PlacePlace({eye.x, eye.y - 10.0f, eye.z + 119.9f});
    Frame();
    PressE();
    EXPECT_TRUE(log->delivered);
    EXPECT_EQ(handles.player->woodDelivered, 1);
    EXPECT_EQ(handles.player->carriedWood, nullptr);
    EXPECT_EQ(log->joint, nullptr);
    // Dropped from 100 above the place, it falls.
    EXPECT_NEAR(Position(log).x, Position(near).x, 1e-3f);
    EXPECT_GT(Position(log).y, Position(near).y + 90.0f);
    Frames(90);
    EXPECT_LT(Position(log).y, Position(near).y);

    // A delivered log ignores E. (The press may take the log dropped earlier: it trails the
    // player within reach, since the capsule lets a dragged log pass through it.)
    StdoutCapture out;
    PressE();
    EXPECT_NE(handles.player->carriedWood, log);
    EXPECT_TRUE(log->delivered);
    EXPECT_EQ(log->joint, nullptr);
}

TEST_F(Gameplay, TheSixthDeliveryWinsTheGame) {
    std::vector<WoodInteraction*> logs;
    for (int i = 0; i < 6; ++i)
        logs.push_back(PlaceLog({-20.0f - 3.0f * i, 0.0f, 25.0f}));
    PlacePlace({40.0f, 0.0f, 0.0f});
    Start();
    for (int delivered = 0; delivered < 6; ++delivered) {
        EXPECT_FALSE(handles.player->won) << delivered;
        // A delivery frame may already have taken the next log: the logs' operations run
        // after the collecting place's and see the same press with nothing carried.
        if (!handles.player->carriedWood)
            PressE();
        ASSERT_NE(handles.player->carriedWood, nullptr) << delivered;
        PressE(); // deliver: the place is within reach of the player's spot
        EXPECT_EQ(handles.player->woodDelivered, delivered + 1);
        Frame();
    }
    EXPECT_TRUE(handles.player->won);
    EXPECT_TRUE(handles.player->wonScreenShown);
}

TEST_F(Gameplay, FlyingHelicoptersHoverAboveTheGroundOneAboveAnother) {
    HelicopterBehaviour* first = PlaceHelicopter({1000.0f, 0.0f, 1000.0f}, 0);
    HelicopterBehaviour* second = PlaceHelicopter({1100.0f, 0.0f, 1000.0f}, 1);
    HelicopterBehaviour* outside = PlaceHelicopter({2500.0f, 0.0f, 1000.0f}, 0);
    Start();
    Hold(first, HelicopterBehaviour::State::kHover);
    Hold(second, HelicopterBehaviour::State::kHover);
    Hold(outside, HelicopterBehaviour::State::kHover);
    Frame();
    EXPECT_FLOAT_EQ(Position(first).y, 140.0f);
    EXPECT_FLOAT_EQ(Position(second).y, 180.0f);
    EXPECT_FLOAT_EQ(Position(outside).y, 139.0f); // beyond the island the ground reads -1
}

TEST_F(Gameplay, AHelicopterPatrolsAndTurns) {
    HelicopterBehaviour* helicopter = PlaceHelicopter({1000.0f, 0.0f, 1000.0f}, 0);
    Start();
    Hold(helicopter, HelicopterBehaviour::State::kPatrol);
    Reset(helicopter, {1000.0f, 140.0f, 1000.0f});
    const glm::vec3 before = Position(helicopter);
    Frame(100);
    EXPECT_NEAR(glm::distance(Position(helicopter), {before.x, 140.0f, before.z + 2.5f}), 0.0f, 1e-3f);

    Hold(helicopter, HelicopterBehaviour::State::kTurnPositive);
    const glm::mat4 headingBefore = helicopter->entity->transformation->worldMatrix;
    Frame(100); // 5 degrees about +y
    const glm::vec3 forwardBefore(headingBefore[2]);
    const glm::vec3 forward(helicopter->entity->transformation->worldMatrix[2]);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(forwardBefore, forward))), 5.0f, 0.01f);
    EXPECT_GT(glm::cross(forwardBefore, forward).y, 0.0f);
}

TEST_F(Gameplay, CalledWithF7TheFirstHelicopterChasesThePlayerAndOthersDoNot) {
    HelicopterBehaviour* first = PlaceHelicopter({600.0f, 0.0f, 600.0f}, 0);
    HelicopterBehaviour* second = PlaceHelicopter({700.0f, 0.0f, 600.0f}, 1);
    Start();
    engine->cheats.helicopterCalled = true;
    int secondChases = 0;
    for (int i = 0; i < 20; ++i) {
        first->ChooseState();
        second->ChooseState();
        EXPECT_EQ(first->state, HelicopterBehaviour::State::kChase);
        secondChases += second->state == HelicopterBehaviour::State::kChase ? 1 : 0;
    }
    EXPECT_LT(secondChases, 20);

    Hold(first, HelicopterBehaviour::State::kChase);
    const float before = glm::distance(glm::vec2(Position(first).x, Position(first).z), glm::vec2(Eye().x, Eye().z));
    Frame(100);
    const float after = glm::distance(glm::vec2(Position(first).x, Position(first).z), glm::vec2(Eye().x, Eye().z));
    EXPECT_NEAR(before - after, 5.0f, 0.01f);
}

TEST_F(Gameplay, AHelicopterReturnsToTheCentreAndChoosesAgainOnArrival) {
    HelicopterBehaviour* helicopter = PlaceHelicopter({1024.0f + 300.0f, 0.0f, 1024.0f}, 0);
    Start();
    Hold(helicopter, HelicopterBehaviour::State::kReturnToCentre);
    Reset(helicopter, {1024.0f + 300.0f, 140.0f, 1024.0f});
    Frame(100);
    EXPECT_NEAR(Position(helicopter).x, 1024.0f + 295.0f, 0.01f);
    EXPECT_NEAR(Position(helicopter).z, 1024.0f, 0.01f);

    helicopter->entity->transformation->localMatrix[3] = glm::vec4(1024.0f + 5.0f, 140.0f, 1024.0f, 1.0f);
    helicopter->entity->transformation->Update();
    const uint64_t chosenBefore = helicopter->stateStart;
    SDL_Delay(2);
    Frame(16);
    EXPECT_NE(helicopter->stateStart, chosenBefore); // a new state was chosen on arrival
    EXPECT_LE(helicopter->stateDuration, 6999);
}

// The player stands where the search light points at the start of its sweep, 62.5 units from
// the point below the helicopter.
class Watching : public Gameplay {
protected:
    HelicopterBehaviour* helicopter = nullptr;
    void Place() {
        helicopter = PlaceHelicopter({-62.5f, 0.0f, 0.0f}, 0);
        Start();
        Hold(helicopter, HelicopterBehaviour::State::kHover); // hover in place
        Reset(helicopter, {-62.5f, 139.0f, 0.0f});
        helicopter->spotLight->shadowCamera->LookAt({0.0f, 0.0f, 0.0f});
        handles.player->bloodLevel = 0.0;
    }
};

TEST_F(Watching, OneHelicopterWatchingLosesTheGameInAboutFourSeconds) {
    Place();
    int frames = 0;
    while (!handles.player->lost && frames < 1000) {
        Frame(16);
        ++frames;
    }
    EXPECT_TRUE(handles.player->lost);
    // +0.1 per second seen, −0.05 per second always: 0.2 is passed after 4 s of frame time.
    EXPECT_NEAR(frames * 16, 4000, 100);
}

TEST_F(Watching, GodModeKeepsTheBloodLevelAtZero) {
    Place();
    engine->cheats.godMode = true;
    Frames(300);
    EXPECT_FALSE(handles.player->lost);
    EXPECT_EQ(handles.player->bloodLevel, 0.0);
}

TEST_F(Watching, APalmBetweenHidesThePlayer) {
    // A palm trunk half-way along the line of sight.
    CreatePalm(engine->rootEntity, {-31.0f, 0.0f, 0.0f}, handles.models[Engine::SceneHandles::kPalm]);
    Place();
    Frames(100);
    EXPECT_EQ(handles.player->bloodLevel, 0.0);
    EXPECT_FALSE(handles.player->lost);
    // While the player is inside the search frustum the beam slows to 1 degree per second.
    EXPECT_NEAR(helicopter->sweepAngle, 100 * 16 * 0.001f, 1e-3f);
}

TEST_F(Gameplay, AfterAWinFlyingHelicoptersHoldStill) {
    HelicopterBehaviour* helicopter = PlaceHelicopter({1000.0f, 0.0f, 1000.0f}, 0);
    Start();
    Hold(helicopter, HelicopterBehaviour::State::kPatrol);
    handles.player->won = true;
    const glm::vec3 before = Position(helicopter);
    const float sweep = helicopter->sweepAngle;
    Frames(10, 100);
    EXPECT_EQ(Position(helicopter), before);
    EXPECT_EQ(helicopter->sweepAngle, sweep);
}

namespace {
// A key press and release, or a window event, through SDL's own queue: the frame reads them as
// it reads the player's.
void PushKey(SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}
void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
void PushMouseMotion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

Engine::WaterSurface* FindWater(Entity* entity) {
    if (auto* water = Find<Engine::WaterSurface>(entity))
        return water;
    for (Entity* child : entity->children)
        if (auto* water = FindWater(child))
            return water;
    return nullptr;
}
} // namespace

TEST_F(Gameplay, PWhileWalkingFreezesThePlayerTheHelicoptersTheirTimerTheWavesAndTheBloodUntilPAgain) {
    HelicopterBehaviour* helicopter = PlaceHelicopter({300.0f, 0.0f, 300.0f}, 0);
    WoodInteraction* log = PlaceLog({30.0f, 0.0f, 0.0f});
    Start();
    Engine::WaterSurface* water = FindWater(engine->rootEntity);
    ASSERT_NE(water, nullptr);
    Hold(helicopter, HelicopterBehaviour::State::kPatrol);
    helicopter->stateDuration = 500; // would choose again within the paused frames below
    handles.player->bloodLevel = 0.1;

    engine->input.keyHeld[SDL_SCANCODE_W] = true;
    Frames(3);
    PushKey(SDL_SCANCODE_P);
    Frame();
    ASSERT_TRUE(engine->paused);

    const glm::vec3 eye = Eye();
    const glm::mat4 view = engine->playerCamera->view;
    const glm::mat4 heading = helicopter->entity->transformation->worldMatrix;
    const glm::mat4 rotor = helicopter->mainRotor->worldMatrix;
    const uint64_t gameTime = engine->gameTimeMs;
    const uint64_t stateStart = helicopter->stateStart;
    const float sweep = helicopter->sweepAngle, waves = water->waveTime;
    const double blood = handles.player->bloodLevel;
    // Walking, looking, pressing E at a log in reach: 3 s of paused frames.
    for (int i = 0; i < 60; ++i) {
        PushMouseMotion(25, 10);
        if (i == 30)
            engine->input.keyPressed[SDL_SCANCODE_E] = true;
        Frame(50);
    }
    EXPECT_EQ(Eye(), eye);
    EXPECT_EQ(engine->playerCamera->view, view) << "the mouse turned a paused view";
    EXPECT_EQ(helicopter->entity->transformation->worldMatrix, heading);
    EXPECT_EQ(helicopter->mainRotor->worldMatrix, rotor);
    EXPECT_EQ(helicopter->stateStart, stateStart) << "the state timer ran while paused";
    EXPECT_EQ(helicopter->sweepAngle, sweep);
    EXPECT_EQ(engine->gameTimeMs, gameTime);
    EXPECT_EQ(water->waveTime, waves);
    EXPECT_EQ(handles.player->bloodLevel, blood);
    EXPECT_EQ(handles.player->carriedWood, nullptr);
    EXPECT_TRUE(log->body->isStatic);
    EXPECT_EQ(engine->frameMs, 0);
    EXPECT_EQ(engine->elapsedMs, 50);

    PushKey(SDL_SCANCODE_P);
    Frames(10, 50);
    EXPECT_FALSE(engine->paused);
    EXPECT_GT(glm::distance(Eye(), eye), 20.0f) << "W held through the pause walks on";
    EXPECT_NE(helicopter->entity->transformation->worldMatrix, heading);
    EXPECT_EQ(engine->gameTimeMs, gameTime + 500);
    EXPECT_GT(water->waveTime, waves);
    EXPECT_LT(handles.player->bloodLevel, blood);
    EXPECT_NE(helicopter->stateStart, stateStart) << "500 ms of play end the state";
}

TEST_F(Gameplay, LosingTheWindowsFocusPausesAndRegainingItDoesNotResume) {
    engine->settings.pauseOnFocusLoss = true;
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(engine->paused);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(3);
    EXPECT_TRUE(engine->paused);
    PushKey(SDL_SCANCODE_P);
    Frame();
    EXPECT_FALSE(engine->paused);

    // With the setting off, the game plays on in the background.
    engine->settings.pauseOnFocusLoss = false;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(2);
    EXPECT_FALSE(engine->paused);
}

TEST_F(Gameplay, AHelicoptersStateLastsItsDurationInGameTimeWhateverTheFrameRate) {
    HelicopterBehaviour* helicopter = PlaceHelicopter({1000.0f, 0.0f, 1000.0f}, 0);
    Start();
    for (int frameMs : {10, 125}) {
        Hold(helicopter, HelicopterBehaviour::State::kPatrol);
        helicopter->stateDuration = 1000;
        const uint64_t start = helicopter->stateStart;
        // Chosen again by the first frame that ends more than 1000 game ms after the start.
        int frames = 0;
        while (helicopter->stateStart == start && frames < 500) {
            Frame(frameMs);
            ++frames;
        }
        EXPECT_EQ(frames, 1000 / frameMs + 1) << frameMs << " ms frames";
        EXPECT_EQ(helicopter->stateStart, engine->gameTimeMs);
    }
}
