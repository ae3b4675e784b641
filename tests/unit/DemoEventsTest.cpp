// What a demo records of the devices' events, and the events it feeds back on playback.

#include <gtest/gtest.h>

#include "SdlEvents.h"
#include "demo/DemoEvents.h"
#include "engine/GameEngine.h"

using namespace Engine;
using namespace TestEvents;

namespace {
// ToDemoEvent turns an SDL event into the small record a demo keeps, or returns false for one it
// leaves out, and ToSdlEvent turns the record back. The first test takes a table of single events
// through both and compares the records. The second gives each event to one GameEngine and its
// converted copy to another, and compares their input and flags after every step. Its events build
// on each other, so their order matters to the checks that follow the loop.
struct Case {
    const char* name;
    SDL_Event event;
    bool recorded;
    // Left empty in the rows that are not recorded, as the loop moves on before reading it.
    DemoEvent expected;
};
} // namespace

TEST(DemoEvents, OnlyTheEventsTheEngineActsOnAreRecordedAndEachPlaysBackAsItself) {
    // The limits are tried from both sides for keys: kKeyTableSize - 1 is recorded and
    // kKeyTableSize is not. SDL's two MAX values are counts, one past the last real axis or
    // button. Expected axes and buttons are plain numbers, such as 1 for the left stick's Y, so a
    // change of numbering in the record would fail here.
    const Case cases[] = {
        {"key down", Key(SDL_KEYDOWN, SDL_SCANCODE_W), true, {DemoEvent::Kind::kKeyDown, SDL_SCANCODE_W, 0}},
        {"key up", Key(SDL_KEYUP, SDL_SCANCODE_E), true, {DemoEvent::Kind::kKeyUp, SDL_SCANCODE_E, 0}},
        {"last key of the table", Key(SDL_KEYDOWN, kKeyTableSize - 1), true,
         {DemoEvent::Kind::kKeyDown, kKeyTableSize - 1, 0}},
        {"key repeat", Key(SDL_KEYDOWN, SDL_SCANCODE_W, true), false, {}},
        {"key past the table", Key(SDL_KEYDOWN, kKeyTableSize), false, {}},
        {"mouse motion", Motion(-7, 12), true, {DemoEvent::Kind::kMouse, -7, 12}},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), true, {DemoEvent::Kind::kFocusLost, 0, 0}},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), false, {}},
        {"close button", OfType(SDL_QUIT), true, {DemoEvent::Kind::kQuit, 0, 0}},
        {"mouse button", OfType(SDL_MOUSEBUTTONDOWN), false, {}},
        {"left stick up", PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768), true, {DemoEvent::Kind::kPadAxis, 1, -32768}},
        {"right trigger", PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), true,
         {DemoEvent::Kind::kPadAxis, 5, 32767}},
        {"an axis SDL does not name", PadAxis(SDL_CONTROLLER_AXIS_MAX, 5), false, {}},
        {"south button", PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), true,
         {DemoEvent::Kind::kPadDown, 0, 0}},
        {"west button released", PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X), true,
         {DemoEvent::Kind::kPadUp, 2, 0}},
        {"a button SDL does not name", PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_MAX), false, {}},
        {"controller pulled", OfType(SDL_CONTROLLERDEVICEREMOVED), true, {DemoEvent::Kind::kPadRemoved, 0, 0}},
        {"controller plugged in", OfType(SDL_CONTROLLERDEVICEADDED), false, {}},
        {"raw joystick motion", OfType(SDL_JOYAXISMOTION), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from values no row expects, so a field that ToDemoEvent leaves unset shows up:
        // the close button must give 0 and 0, not 99 and 99.
        DemoEvent recorded{DemoEvent::Kind::kMouse, 99, 99};
        ASSERT_EQ(ToDemoEvent(c.event, recorded), c.recorded);
        if (!c.recorded)
            continue;
        EXPECT_EQ(recorded, c.expected);
        // Played back, the event converts to the same record: nothing the engine reads is lost.
        DemoEvent again;
        // The records are compared, not the SDL events, because a kind and two numbers cannot
        // bring back such things as an event's timestamp.
        ASSERT_TRUE(ToDemoEvent(ToSdlEvent(recorded), again));
        EXPECT_EQ(again, recorded);
    }
}

// Playback drives the engine through HandleEvent: the fed-back events must change its state as
// the devices' own did.
TEST(DemoEvents, APlayedBackEventChangesTheEngineAsTheOriginalDid) {
    // Each of these must be an event that is recorded, or the ASSERT in the loop ends the test.
    // Space, the A button and the right stick get no release of their own, which the last checks
    // rely on.
    const SDL_Event originals[] = {Key(SDL_KEYDOWN, SDL_SCANCODE_A),
                                   Motion(5, -3),
                                   Key(SDL_KEYUP, SDL_SCANCODE_A),
                                   Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE),
                                   PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 20000),
                                   PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X),
                                   PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
                                   PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X),
                                   Window(SDL_WINDOWEVENT_FOCUS_LOST),
                                   OfType(SDL_CONTROLLERDEVICEREMOVED),
                                   OfType(SDL_QUIT)};
    GameEngine live(640, 480, false, "live");
    GameEngine replayed(640, 480, false, "replayed");
    for (const SDL_Event& original : originals) {
        live.HandleEvent(original);
        DemoEvent recorded;
        ASSERT_TRUE(ToDemoEvent(original, recorded));
        replayed.HandleEvent(ToSdlEvent(recorded));
        EXPECT_EQ(replayed.input.mouseDeltaX, live.input.mouseDeltaX);
        EXPECT_EQ(replayed.input.mouseDeltaY, live.input.mouseDeltaY);
        EXPECT_EQ(replayed.paused, live.paused);
        EXPECT_EQ(replayed.quitRequested, live.quitRequested);
        // ASSERT in the table loops stops at the first difference, where EXPECT could print a
        // failure for every entry.
        for (int key = 0; key < kKeyTableSize; ++key) {
            ASSERT_EQ(replayed.input.keyHeld[key], live.input.keyHeld[key]) << key;
            ASSERT_EQ(replayed.input.keyPressed[key], live.input.keyPressed[key]) << key;
        }
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
            ASSERT_EQ(replayed.input.padAxis[axis], live.input.padAxis[axis]) << axis;
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
            ASSERT_EQ(replayed.input.padHeld[button], live.input.padHeld[button]) << button;
    }
    // The west button's press stands for E's; pulling the controller let go of everything.
    EXPECT_TRUE(replayed.input.keyPressed[SDL_SCANCODE_E]);
    EXPECT_FALSE(replayed.input.padHeld[SDL_CONTROLLER_BUTTON_A]);
    EXPECT_EQ(replayed.input.padAxis[SDL_CONTROLLER_AXIS_RIGHTX], 0);
    // Space never came up, and neither the lost focus nor the pulled controller let it go: the
    // keyboard's held keys outlast both.
    EXPECT_TRUE(replayed.input.keyHeld[SDL_SCANCODE_SPACE]);
    EXPECT_FALSE(replayed.input.keyHeld[SDL_SCANCODE_A]);
    // The A key went down and up with no frame in between. It is no longer held, but the press is
    // still remembered, so a quick tap is not lost.
    EXPECT_TRUE(replayed.input.keyPressed[SDL_SCANCODE_A]);
    EXPECT_TRUE(replayed.paused);
    EXPECT_TRUE(replayed.quitRequested);
}
