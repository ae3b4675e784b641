// Keyboard and mouse events into the engine's key tables and mouse deltas.

#include <gtest/gtest.h>

#include "SdlEvents.h"
#include "engine/FunctionKeys.h"
#include "engine/GameEngine.h"
#include "engine/WindowControl.h"

using namespace Engine;
using namespace TestEvents;

// The two tables have different lifetimes. Held follows the key, while pressed stays set until
// whoever handles the press clears it. If the release cleared it too, a quick tap whose down and
// up arrive before the table is read would be lost.
TEST(GameEngine, AKeyDownSetsPressedAndHeldAndItsReleaseClearsOnlyHeld) {
    GameEngine engine(640, 480, false, "test");
    engine.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    EXPECT_TRUE(engine.input.keyPressed[SDL_SCANCODE_W]);
    EXPECT_TRUE(engine.input.keyHeld[SDL_SCANCODE_W]);
    engine.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_W));
    EXPECT_FALSE(engine.input.keyHeld[SDL_SCANCODE_W]);
    EXPECT_TRUE(engine.input.keyPressed[SDL_SCANCODE_W]);
}

TEST(GameEngine, AutoRepeatedEventsAreIgnored) {
    GameEngine engine(640, 480, false, "test");
    engine.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_E));
    engine.input.keyPressed[SDL_SCANCODE_E] = false; // consumed by a game operation
    // The third argument marks the event as a repeat. If repeats set the flag again, a key kept
    // down would trigger its operation over and over.
    engine.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_E, true));
    EXPECT_FALSE(engine.input.keyPressed[SDL_SCANCODE_E]);
    // A release marked as a repeat is dropped as well, so the key still counts as held from the
    // first event.
    engine.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_E, true));
    EXPECT_TRUE(engine.input.keyHeld[SDL_SCANCODE_E]);
}

TEST(GameEngine, ScancodesBeyondTheKeyTablesAreIgnored) {
    GameEngine engine(640, 480, false, "test");
    // The first index past the end of the tables, then the highest value below SDL's own scancode
    // count.
    engine.HandleEvent(Key(SDL_KEYDOWN, static_cast<SDL_Scancode>(kKeyTableSize)));
    engine.HandleEvent(Key(SDL_KEYDOWN, static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1)));
    EXPECT_FALSE(engine.input.IsHeld(static_cast<SDL_Scancode>(kKeyTableSize)));
    // Checks the whole table, so an out-of-range code that was wrapped or clamped onto another key
    // would be caught.
    for (bool held : engine.input.keyHeld)
        EXPECT_FALSE(held);
}

// A sum would give 3 and 4 here instead of -2 and 7.
TEST(GameEngine, TheLastMouseMotionOfAFrameWinsAndIsNotSummed) {
    GameEngine engine(640, 480, false, "test");
    engine.HandleEvent(Motion(5, -3));
    engine.HandleEvent(Motion(-2, 7));
    EXPECT_EQ(engine.input.mouseDeltaX, -2);
    EXPECT_EQ(engine.input.mouseDeltaY, 7);
}

TEST(GameEngine, TheWindowCloseEventRequestsQuit) {
    GameEngine engine(640, 480, false, "test");
    SDL_Event event{};
    event.type = SDL_QUIT;
    engine.HandleEvent(event);
    EXPECT_TRUE(engine.quitRequested);
}

TEST(FunctionKeys, AreHandledOnceAndTheirFlagsCleared) {
    GameEngine engine(640, 480, false, "test");
    // Keys whose handlers touch no GL state.
    const SDL_Scancode keys[] = {SDL_SCANCODE_F2, SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8, SDL_SCANCODE_F9};
    for (SDL_Scancode key : keys)
        engine.HandleEvent(Key(SDL_KEYDOWN, key));
    testing::internal::CaptureStdout();
    // The first call acts on all five keys and clears their flags. If a flag survived, the second
    // call would flip its toggle back or print its line again, and the exact output comparison
    // below would fail. F2 prints nothing, so only showFps proves that it was handled.
    HandleFunctionKeys(engine);
    HandleFunctionKeys(engine); // nothing pressed any more
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "F6: God mode enabled\nF7: Call Helicopter\nF8: Disabling Frustum Culling\nF9: Disabling Blending\n");
    EXPECT_TRUE(engine.debug.showFps);
    EXPECT_TRUE(engine.cheats.godMode);
    EXPECT_TRUE(engine.cheats.helicopterCalled);
    EXPECT_FALSE(engine.debug.frustumCulling);
    EXPECT_FALSE(engine.debug.blending);
    for (SDL_Scancode key : keys)
        EXPECT_FALSE(engine.input.keyPressed[key]);
}

TEST(FunctionKeys, EveryPressOfF4AndF5AppliesTheNewFilterOnce) {
    GameEngine engine(640, 480, false, "test");
    testing::internal::CaptureStdout();
    // The level starts at 0 and goes through 1, 2, 3 and 4 back to 0, so five presses make one
    // full round. The generation does not wrap: it rises by one with each press, which tells a new
    // request apart even while applyMipmap is still set from the last one.
    for (int press = 1; press <= 5; ++press) {
        engine.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_F5));
        HandleFunctionKeys(engine);
        EXPECT_TRUE(engine.debug.applyMipmap) << press;
        EXPECT_EQ(engine.debug.mipmapGeneration, static_cast<uint32_t>(press));
    }
    EXPECT_EQ(engine.debug.mipmapLevel, 0);
    // Sampling has two states, so two presses go from linear to nearest and back, while the
    // generation still counts both.
    for (int press = 1; press <= 2; ++press) {
        engine.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_F4));
        HandleFunctionKeys(engine);
        EXPECT_TRUE(engine.debug.applySampling) << press;
        EXPECT_EQ(engine.debug.samplingGeneration, static_cast<uint32_t>(press));
    }
    EXPECT_TRUE(engine.debug.linearSampling);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "F5: Setting Mip Map Level to: 1\nF5: Setting Mip Map Level to: 2\nF5: Setting Mip Map Level to: 3\n"
              "F5: Setting Mip Map Level to: 4\nF5: Setting Mip Map Level to: 0\n"
              "F4: Setting Texture Sampling Quality to GL_NEAREST\nF4: Setting Texture Sampling Quality to GL_LINEAR\n");
}

TEST(GameEngine, FullScreenKeysBelongToTheWindowAndNeverReachTheGame) {
    struct Case {
        const char* name;
        SDL_Scancode alt; // SDL_SCANCODE_UNKNOWN: none held
        SDL_Scancode key;
        bool toggles;
    };
    const Case cases[] = {
        {"F11", SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F11, true},
        {"left Alt + Return", SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN, true},
        {"right Alt + keypad Enter", SDL_SCANCODE_RALT, SDL_SCANCODE_KP_ENTER, true},
        {"Return alone", SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_RETURN, false},
        {"Alt + E", SDL_SCANCODE_LALT, SDL_SCANCODE_E, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so an Alt held in one case cannot turn the next one's Return
        // into a toggle.
        GameEngine engine(640, 480, false, "test");
        if (c.alt != SDL_SCANCODE_UNKNOWN)
            engine.HandleEvent(Key(SDL_KEYDOWN, c.alt));
        // Asked before the key's own event is handled: the answer depends on the Alt already in
        // the held table and on the key passed in, not on that key being recorded.
        EXPECT_EQ(IsFullscreenToggle(engine.input, c.key), c.toggles);
        engine.HandleEvent(Key(SDL_KEYDOWN, c.key));
        // A toggle is not a Return for the game: it neither dismisses the intro nor starts
        // anything a Return would.
        EXPECT_EQ(engine.input.keyPressed[c.key], !c.toggles);
        // A toggle key is kept out of the held table too, so code that polls held keys does not
        // see it either.
        EXPECT_EQ(engine.input.keyHeld[c.key], !c.toggles);
    }
}
