// Game controllers in a real engine, through SDL's own virtual joystick: a device SDL maps as
// a game controller and that the test moves axis by axis and button by button, so its events
// come the way a real pad's do (SDL's event queue, the game-controller mapping, the engine's
// frames). The fixed scene stands on a flat floor with logs placed by the level's factory.

#include "GlTestSupport.h"
#include "StdoutCapture.h"
#include "TerrainTestFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "demo/DemoFile.h"
#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"
#include "physics/BoxGeometry.h"
#include "physics/CameraMovement.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"

using namespace GlTest;
namespace fs = std::filesystem;

namespace {

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class Controller : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles;
    Game::CameraMovementOperation* look = nullptr;
    int padIndex = -1;
    SDL_Joystick* pad = nullptr; // the test's own handle on the virtual device

    void SetUp() override {
        // Tests share one display and its focus; SDL drops controller events of a window
        // without focus unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        dir->CopyGameData();
        handles = Engine::BuildScene(engine, 1.0f);
        Engine::Entity* floor = engine->rootEntity->CreateChild();
        floor->transformation->Translate({0.0f, -1.0f, 0.0f});
        auto* floorBody = new Engine::RigidBody();
        floorBody->isStatic = true;
        floorBody->staticFriction = floorBody->dynamicFriction = 0.5f;
        floorBody->geometries.push_back(new Engine::BoxGeometry({6000.0f, 2.0f, 6000.0f}));
        floor->AddComponent(floorBody);
        handles.playerEntity->transformation->Translate({0.0f, 8.0f, 0.0f});
    }
    void TearDown() override {
        Unplug();
        EngineTest::TearDown();
        delete dir;
    }

    // Starts the engine and lets the player settle on the floor, the intro still up.
    void Start() {
        StartScene();
        Frames(30);
        for (Engine::Operation* operation : engine->logicPass->operations)
            if (auto* found = dynamic_cast<Game::CameraMovementOperation*>(operation))
                look = found;
        ASSERT_NE(look, nullptr);
    }

    // Plugs in a pad SDL maps as a game controller (every axis and button of SDL's list, in
    // its order); frames run until the engine opened it.
    bool PlugIn(const char* name = "Test pad") {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        padIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (padIndex < 0)
            return false;
        pad = SDL_JoystickOpen(padIndex);
        const size_t before = engine->controllers.Count();
        for (int frame = 0; frame < 20 && engine->controllers.Count() == before; ++frame)
            Frame();
        return pad != nullptr && engine->controllers.Count() == before + 1;
    }
    void Unplug() {
        if (pad) {
            SDL_JoystickDetachVirtual(padIndex);
            SDL_JoystickClose(pad);
        }
        pad = nullptr;
        padIndex = -1;
    }
    // The pad's state changes; the engine sees it in the next frame's events.
    void Axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    }
    void PressButton(SDL_GameControllerButton button, int frameMs = 16) {
        Button(button, true);
        Frame(frameMs);
        Button(button, false);
        Frame(frameMs);
    }

    glm::vec3 Eye() const { return engine->playerCamera->EyePosition(); }
    void EndIntro() {
        handles.player->introActive = false;
        handles.player->introShown = true;
    }
    // Walks for `frames` frames of 16 ms from where the player stands; how far it went.
    float Walked(int frames) {
        const glm::vec3 from = Eye();
        Frames(frames);
        return glm::length(glm::vec2(Eye().x - from.x, Eye().z - from.z));
    }
};

} // namespace

TEST_F(Controller, TheSouthButtonEndsTheIntroAndJumps) {
    Start();
    ASSERT_TRUE(PlugIn());
    ASSERT_TRUE(handles.player->introActive);
    const float ground = Eye().y;
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frames(10);
    EXPECT_FALSE(handles.player->introActive);
    EXPECT_GT(Eye().y, ground + 5.0f);
    // One jump per press: held, the player comes down again; released and pressed, up again.
    Frames(90);
    EXPECT_NEAR(Eye().y, ground, 0.1f);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Frame();
    PressButton(SDL_CONTROLLER_BUTTON_A);
    Frames(8);
    EXPECT_GT(Eye().y, ground + 5.0f);
}

TEST_F(Controller, TheLeftStickWalksLikeTheKeysAndAsFarAsItIsPushed) {
    Start();
    EndIntro();
    ASSERT_TRUE(PlugIn());
    // The eye follows the walk a frame late: each measure starts a frame into its walk.
    engine->input.keyHeld[SDL_SCANCODE_W] = true;
    Frame();
    const float byKeys = Walked(20);
    engine->input.keyHeld[SDL_SCANCODE_W] = false;
    Frames(5);
    ASSERT_GT(byKeys, 10.0f);

    // Full tilt up walks ahead as W does (the view looks along +x).
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    const float x = Eye().x;
    EXPECT_NEAR(Walked(20), byKeys, 0.05f * byKeys);
    EXPECT_GT(Eye().x, x);
    // Halfway past the dead zone: half as fast. Inside the dead zone: not at all.
    const float deadZone = engine->settings.controllerDeadZone;
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -static_cast<int>((deadZone + 0.5f * (1.0f - deadZone)) * 32767.0f));
    Frame();
    EXPECT_NEAR(Walked(20), 0.5f * byKeys, 0.05f * byKeys);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -static_cast<int>(0.9f * deadZone * 32767.0f));
    Frame();
    EXPECT_LT(Walked(20), 0.01f);
    // Sideways: full right strafes towards +z (right of +x, y up).
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    const float z = Eye().z;
    EXPECT_NEAR(Walked(20), byKeys, 0.05f * byKeys);
    EXPECT_GT(Eye().z, z);
}

TEST_F(Controller, TheRightStickTurnsTheViewAtTheLookSpeed) {
    engine->settings.controllerLookSpeed = 90.0f; // degrees a second at full tilt
    Start();
    EndIntro();
    ASSERT_TRUE(PlugIn());
    const float yaw = look->yaw, pitch = look->pitch;
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    Frames(4, 100); // 0.4 s: 36 degrees to the right
    EXPECT_NEAR(look->yaw - yaw, 36.0f, 0.01f);
    EXPECT_NEAR(look->pitch, pitch, 1e-4f);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768); // up looks up
    Frames(2, 100);
    EXPECT_NEAR(look->pitch - pitch, 18.0f, 0.01f);
    // The main camera looks where the movement aims: up by as much.
    const glm::vec3 view = glm::normalize(engine->playerCamera->target - Eye());
    EXPECT_NEAR(glm::degrees(std::asin(view.y)), look->pitch, 0.05f);
}

TEST_F(Controller, TheWestButtonTakesALogAsEDoes) {
    CreateWood(engine->rootEntity, handles.models[Engine::SceneHandles::kWood], handles.player, {-55.0f, 0.0f, 0.0f});
    Start();
    EndIntro();
    ASSERT_TRUE(PlugIn());
    {
        StdoutCapture out;
        PressButton(SDL_CONTROLLER_BUTTON_X);
        EXPECT_NE(out.Text(), ""); // the distance to the log, as with E
    }
    ASSERT_NE(handles.player->carriedWood, nullptr);
    PressButton(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(handles.player->carriedWood, nullptr);
}

TEST_F(Controller, StartPausesAndResumesAndBackPrintsTheHelp) {
    Start();
    ASSERT_TRUE(PlugIn());
    PressButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(engine->paused);
    PressButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(engine->paused);
    StdoutCapture out;
    PressButton(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(Count(out.Text(), "Help? Here is some help (F1) \n"), 1);
    EXPECT_EQ(Count(out.Text(), "F9: Enable/Disable blending\n"), 1);
}

TEST_F(Controller, PullingTheControllerPausesAndLetsGoAndAnotherCanBePluggedIn) {
    Start();
    EndIntro();
    StdoutCapture out;
    ASSERT_TRUE(PlugIn());
    EXPECT_EQ(Count(out.Text(), "Controller connected: Test pad\n"), 1);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    ASSERT_LT(engine->input.padAxis[SDL_CONTROLLER_AXIS_LEFTY], 0);

    Unplug();
    Frame();
    EXPECT_TRUE(engine->paused);
    EXPECT_EQ(engine->controllers.Count(), 0u);
    EXPECT_EQ(engine->input.padAxis[SDL_CONTROLLER_AXIS_LEFTY], 0);
    EXPECT_FALSE(engine->input.padHeld[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_EQ(Count(out.Text(), "Controller disconnected: Test pad\n"), 1);
    const glm::vec3 where = Eye();
    Frames(10);
    EXPECT_EQ(Eye(), where); // paused: nobody walks

    // Another pad, and the game goes on with it from Start.
    ASSERT_TRUE(PlugIn("Second pad"));
    EXPECT_EQ(Count(out.Text(), "Controller connected: Second pad\n"), 1);
    PressButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(engine->paused);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    EXPECT_GT(Walked(10), 5.0f);
}

TEST_F(Controller, AJoystickWithoutAMappingIsNamedOnceAndIgnored) {
    Start();
    EndIntro();
    StdoutCapture out;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 2;
    desc.name = "Odd stick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    Frames(3);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    const glm::vec3 where = Eye();
    Frames(10);
    EXPECT_EQ(Count(out.Text(), "Controller \"Odd stick\" has no mapping; ignored\n"), 1) << out.Text();
    EXPECT_EQ(engine->controllers.Count(), 0u);
    EXPECT_EQ(engine->input.padAxis[SDL_CONTROLLER_AXIS_LEFTY], 0);
    EXPECT_NEAR(glm::distance(Eye(), where), 0.0f, 0.01f);
    SDL_JoystickDetachVirtual(index);
    SDL_JoystickClose(stick);
    Frame();
    EXPECT_FALSE(engine->paused); // only a controller's removal pauses
}

TEST_F(Controller, ARecordingKeepsWhatTheControllerDidAndPlaysItBackAlike) {
    Start();
    EndIntro();
    ASSERT_TRUE(PlugIn());
    Engine::DemoFile recording;
    engine->demo.recording = &recording;
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000);
    Frames(10);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Frames(5);
    Unplug();
    Frames(3);
    engine->demo.recording = nullptr;
    ASSERT_TRUE(engine->paused);

    // What the file holds reads back the same, with every kind of the controller's events.
    Engine::DemoFile read;
    std::string error;
    ASSERT_TRUE(read.FromText(recording.ToText(), error)) << error;
    EXPECT_EQ(read.frames, recording.frames);
    int axes = 0, presses = 0, removals = 0;
    for (const Engine::DemoFrame& frame : read.frames)
        for (const Engine::DemoEvent& event : frame.events) {
            axes += event.kind == Engine::DemoEvent::Kind::kPadAxis;
            presses += event.kind == Engine::DemoEvent::Kind::kPadDown;
            removals += event.kind == Engine::DemoEvent::Kind::kPadRemoved;
        }
    EXPECT_GE(axes, 2);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(removals, 1);

    // Played back into the same engine, the events move the input as the pad did, with no
    // device: fed through the engine's own event handling.
    engine->SetPaused(false);
    engine->demo.playback = &read;
    const uint64_t start = engine->framesRun;
    bool walked = false, jumped = false;
    for (size_t i = 0; i < read.frames.size(); ++i) {
        engine->framesRun = i; // the playback's frame counter
        engine->ReadEvents();
        walked |= engine->input.padAxis[SDL_CONTROLLER_AXIS_LEFTY] == -32768;
        jumped |= engine->input.padHeld[SDL_CONTROLLER_BUTTON_A];
    }
    engine->demo.playback = nullptr;
    engine->framesRun = start;
    EXPECT_TRUE(walked);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(engine->paused);
    EXPECT_EQ(engine->input.padAxis[SDL_CONTROLLER_AXIS_LEFTY], 0);
}

TEST_F(Controller, AMappingFileOfThePlayersOwnReachesSdlsDatabaseAndABadOneIsNamed) {
    StdoutCapture out;
    fs::create_directories("config");
    {
        std::ofstream("config/gamecontrollerdb.txt") << "# a bad line, then nothing\nnot a mapping\n";
    }
    engine->controllers.LoadMappings("config/gamecontrollerdb.txt", std::cout);
    EXPECT_EQ(out.Text(), "config/gamecontrollerdb.txt: no controller mapping for this system in it; SDL's own "
                          "mappings only\n");

    // A USB pad SDL does not know (vendor 1234, product abcd): after the file, SDL maps it.
    const char* const guid = "0300000034120000cdab000000010000";
    {
        std::ofstream("config/gamecontrollerdb.txt")
            << "# a pad of our own\n"
            << guid << ",Kestrova test pad,a:b0,b:b1,x:b2,start:b7,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    const SDL_JoystickGUID id = SDL_JoystickGetGUIDFromString(guid);
    EXPECT_EQ(SDL_GameControllerMappingForGUID(id), nullptr);
    engine->controllers.LoadMappings("config/gamecontrollerdb.txt", std::cout);
    char* mapping = SDL_GameControllerMappingForGUID(id);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Kestrova test pad,a:b0"), std::string::npos) << mapping;
    SDL_free(mapping);
    EXPECT_EQ(Count(out.Text(), "\n"), 1) << out.Text(); // the good file says nothing
}

TEST_F(Controller, AMissingMappingFileIsNoProblem) {
    StdoutCapture out;
    engine->controllers.LoadMappings("config/gamecontrollerdb.txt", std::cout);
    EXPECT_EQ(out.Text(), "");
}
