// The whole game played to a win: the real binary on the generated island, with an object map
// of our own that puts six logs around the player's start next to the collecting place.

#include <gtest/gtest.h>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

TEST(Game, SixLogsDeliveredWinTheGame) {
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(640, 480);
    // On the levelled ground inland of the eastern beach. A pixel is 8 world units; the logs
    // lie along x, 48 and 24 units from the start, so none overlaps another or the player.
    // The collecting place is 102 units off, within delivering reach: the delivered logs,
    // dropped onto it turned along z, pile up where none can roll into the player and push
    // the eye out of reach of a log not yet taken.
    dir.WriteObjectMapAround(202, 134,
                             {{0, 0, kStart},
                              {0, 3, kWood},
                              {0, -3, kWood},
                              {0, 6, kWood},
                              {0, -6, kWood},
                              {6, 0, kWood},
                              {-6, 0, kWood},
                              {-9, 9, kCollectingPlace}});

    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2"); // a frame-rate line every frame tells us how many frames have passed
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);

    auto waitFrames = [&](int frames) {
        const int seen = Count(game.Output(), "FPS: ");
        return game.WaitForOutput("FPS: ", 120s, seen + frames);
    };
    ASSERT_TRUE(waitFrames(20)); // the player lands
    // Take, deliver (a delivery may take the next log in the same frame), until all six are in.
    for (int press = 0; press < 16 && CountDistanceLines(game.Output()) < 6; ++press) {
        game.Tap("e");
        ASSERT_TRUE(waitFrames(3)) << game.Output();
    }
    // The last log is delivered with one more press.
    game.Tap("e");
    ASSERT_TRUE(waitFrames(10));
    game.Tap("e");
    ASSERT_TRUE(waitFrames(10));
    const std::string out = game.Output();
    EXPECT_EQ(CountDistanceLines(out), 6) << out;

    // The win screen, drawn at its own size in the middle of the window, covers the centre.
    const fs::path shot = dir.Path() / "win-shot.png";
    ASSERT_TRUE(game.Screenshot(shot));
    const Rgb screen = AverageColour(shot, 320 - 100, 240 - 50, 200, 100);
    const Rgb image = AverageColour(dir.Path() / "textures/win.png", 440 - 100, 200 - 50, 200, 100);
    EXPECT_NEAR(screen.r, image.r, 12.0) << shot;
    EXPECT_NEAR(screen.g, image.g, 12.0);
    EXPECT_NEAR(screen.b, image.b, 12.0);
    if (HasFailure())
        fs::copy_file(shot, fs::path(KESTROVA_RUN_DIR) / "win-shot-failed.png", fs::copy_options::overwrite_existing);

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}
