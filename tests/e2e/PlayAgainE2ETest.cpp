// Playing again in the same process, with the real game and real X input: a lost game and R
// give a game that stands exactly where a fresh one does (F10's eye and game lines, the HUD's
// pixels); R during the intro does nothing and R held starts one game only; fifty new games in
// a row keep the game's memory; a demo recorded across a new game plays back to the same end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

class PlayAgain : public ::testing::Test {
protected:
    XServer x;
    WorkDir dir;

    // Logs round the start on the levelled ground inland of the eastern beach, the collecting
    // place beside it, and one helicopter far off towards the middle of the island: it cannot
    // see the player in a game's first seconds, and F7 calls it over.
    void WriteLevel() {
        dir.CopyGameData();
        dir.WriteConfig(640, 480);
        dir.WriteObjectMapAround(202, 134,
                                 {{0, 0, kStart},
                                  {0, 3, kWood},
                                  {0, -3, kWood},
                                  {6, 0, kWood},
                                  {-5, 5, kCollectingPlace},
                                  {-60, 0, kFlyingHelicopter}});
    }

    // F10's two lines: where the eye is and the game's state with every log.
    static std::string Report(GameProcess& game) {
        const int seen = Count(game.Output(), "Game: ");
        game.Tap("F10");
        if (!game.WaitForOutput("Game: ", 120s, seen + 1))
            return "";
        WaitFrames(game, 1); // the whole line is out
        const std::string out = game.Output();
        return LastLineStartingWith(out, "Position: ") + "\n" + LastLineStartingWith(out, "Game: ");
    }

    // F10's lines once the player has come to rest after a start: the same twice in a row. How
    // far a fall has come after some frames depends on the frames' times, which are the
    // machine's.
    static std::string SettledReport(GameProcess& game) {
        std::string last = Report(game);
        for (int look = 0; look < 60; ++look) {
            WaitFrames(game, 2);
            const std::string now = Report(game);
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }

    // The HUD's two panels, from a screenshot of the window.
    struct Hud {
        Rgb logs, blood;
    };
    Hud ShootHud(GameProcess& game, const std::string& name) {
        const fs::path shot = dir.Path() / (name + ".png");
        EXPECT_TRUE(game.Screenshot(shot));
        return {AverageColour(shot, 16, 16, 176, 48), AverageColour(shot, 640 - 16 - 320, 16, 320, 48)};
    }
};

void ExpectSameColour(const Rgb& a, const Rgb& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 2.0) << what;
    EXPECT_NEAR(a.g, b.g, 2.0) << what;
    EXPECT_NEAR(a.b, b.b, 2.0) << what;
}

} // namespace

TEST_F(PlayAgain, RAfterLosingWhileDraggingALogStartsAGameExactlyLikeTheFirst) {
    WriteLevel();
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2"); // a frame-rate line a frame counts the frames
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();

    // The fresh game, once the player has landed: nothing has seen them yet.
    const std::string fresh = SettledReport(game);
    const Hud freshHud = ShootHud(game, "fresh");
    ASSERT_NE(fresh.find("Game: intro, delivered 0, blood 0.0000, logs ("), std::string::npos) << fresh;

    // R during the intro is no new game.
    game.Tap("r");
    ASSERT_TRUE(WaitFrames(game, 5));
    EXPECT_EQ(Count(game.Output(), "New game"), 0) << game.Output();

    // Play: take a log and call the helicopter over until it has seen enough.
    game.Hold("Return", 1500ms);
    game.Tap("e");
    ASSERT_TRUE(WaitFrames(game, 3));
    game.Tap("F7");
    std::string state;
    for (int look = 0; look < 120 && state.find("Game: lost") == std::string::npos; ++look) {
        ASSERT_TRUE(WaitFrames(game, 10)) << game.Output();
        state = Report(game);
    }
    ASSERT_NE(state.find("Game: lost"), std::string::npos) << game.Output();
    EXPECT_NE(state, fresh);

    // R held for many frames: one new game, not one a frame.
    game.Hold("r", 1500ms);
    ASSERT_TRUE(game.WaitForOutput("New game", 120s)) << game.Output();
    ASSERT_TRUE(WaitFrames(game, 5));
    const std::string again = SettledReport(game);
    EXPECT_EQ(again, fresh);
    const Hud againHud = ShootHud(game, "again");
    ExpectSameColour(againHud.logs, freshHud.logs, "the log count");
    ExpectSameColour(againHud.blood, freshHud.blood, "the blood meter");
    ASSERT_TRUE(WaitFrames(game, 10));
    EXPECT_EQ(Count(game.Output(), "New game"), 1) << game.Output();

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(PlayAgain, FiftyNewGamesInOneProcessKeepItsMemory) {
    WriteLevel();
    // AddressSanitizer holds freed memory back (256 MB by default) to catch a use after free:
    // at the first new game it is still filling, and that is no memory of the game's. A small
    // hold still catches a use of what the last game freed; the other tests here keep the
    // default.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options =
        "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "quarantine_size_mb=8";
    GameProcess game(x, dir, {options});
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2");
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    const std::string fresh = SettledReport(game);

    long afterFirst = 0;
    for (int restart = 1; restart <= 50; ++restart) {
        // R on the paused screen.
        game.Tap("p");
        ASSERT_TRUE(game.WaitForOutput("Paused", 120s, restart)) << game.Output();
        game.Tap("r");
        ASSERT_TRUE(game.WaitForOutput("New game", 120s, restart)) << game.Output();
        ASSERT_TRUE(WaitFrames(game, 3));
        if (restart == 1)
            afterFirst = game.ResidentKilobytes();
    }
    const long afterFifty = game.ResidentKilobytes();
    RecordProperty("rss_kb_after_first", std::to_string(afterFirst));
    RecordProperty("rss_kb_after_fifty", std::to_string(afterFifty));
    std::cout << "resident memory after the first new game " << afterFirst << " kB, after the fiftieth "
              << afterFifty << " kB" << std::endl;
    ASSERT_GT(afterFirst, 0);
    EXPECT_LT(afterFifty, afterFirst + afterFirst / 20);
    // The fiftieth game is the first one still.
    EXPECT_EQ(SettledReport(game), fresh);
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(PlayAgain, ADemoRecordedAcrossANewGamePlaysBackToTheSameEnd) {
    WriteLevel();
    std::string recorded;
    {
        GameProcess game(x, dir, {}, {"--record", "again.kdm"});
        ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
        game.Tap("F2");
        ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
        game.Hold("Return", 1500ms);
        game.Hold("w", 1200ms);
        game.Tap("e");
        ASSERT_TRUE(WaitFrames(game, 3));
        game.Tap("p");
        ASSERT_TRUE(game.WaitForOutput("Paused", 120s)) << game.Output();
        game.Tap("r");
        ASSERT_TRUE(game.WaitForOutput("New game", 120s)) << game.Output();
        // The new game: walk elsewhere, so the end depends on both games.
        game.Hold("Return", 1500ms);
        game.MouseMoveRelative(60, 0);
        game.Hold("w", 900ms);
        game.Tap("e");
        ASSERT_TRUE(WaitFrames(game, 10));
        EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
        recorded = LastLineStartingWith(game.Output(), "Demo end: ");
    }
    ASSERT_FALSE(recorded.empty());

    GameProcess playback(x, dir, {}, {"--play", "again.kdm"});
    EXPECT_EQ(playback.WaitForExit(900s), 0) << playback.Output();
    EXPECT_EQ(Count(playback.Output(), "New game"), 1) << playback.Output();
    EXPECT_EQ(LastLineStartingWith(playback.Output(), "Demo end: "), recorded);
}
