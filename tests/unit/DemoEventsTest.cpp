// What a demo records of the devices' events, and the events it feeds back on playback.

#include <gtest/gtest.h>

#include "SdlEvents.h"
#include "demo/DemoEvents.h"
#include "engine/GameEngine.h"

using namespace Engine;
using namespace TestEvents;

namespace {
struct Case {
    const char* name;
    SDL_Event event;
    bool recorded;
    DemoEvent expected;
};
} // namespace

TEST(DemoEvents, OnlyTheEventsTheEngineActsOnAreRecordedAndEachPlaysBackAsItself) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoEvent recorded{DemoEvent::Kind::kMouse, 99, 99};
        ASSERT_EQ(ToDemoEvent(c.event, recorded), c.recorded);
        if (!c.recorded)
            continue;
        EXPECT_EQ(recorded, c.expected);
        // Played back, the event converts to the same record: nothing the engine reads is lost.
        DemoEvent again;
        ASSERT_TRUE(ToDemoEvent(ToSdlEvent(recorded), again));
        EXPECT_EQ(again, recorded);
    }
}

// Playback drives the engine through HandleEvent: the fed-back events must change its state as
// the devices' own did.
TEST(DemoEvents, APlayedBackEventChangesTheEngineAsTheOriginalDid) {
    const SDL_Event originals[] = {Key(SDL_KEYDOWN, SDL_SCANCODE_A), Motion(5, -3), Key(SDL_KEYUP, SDL_SCANCODE_A),
                                   Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), Window(SDL_WINDOWEVENT_FOCUS_LOST),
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
        for (int key = 0; key < kKeyTableSize; ++key) {
            ASSERT_EQ(replayed.input.keyHeld[key], live.input.keyHeld[key]) << key;
            ASSERT_EQ(replayed.input.keyPressed[key], live.input.keyPressed[key]) << key;
        }
    }
    EXPECT_TRUE(replayed.input.keyHeld[SDL_SCANCODE_SPACE]);
    EXPECT_FALSE(replayed.input.keyHeld[SDL_SCANCODE_A]);
    EXPECT_TRUE(replayed.input.keyPressed[SDL_SCANCODE_A]);
    EXPECT_TRUE(replayed.paused);
    EXPECT_TRUE(replayed.quitRequested);
}
