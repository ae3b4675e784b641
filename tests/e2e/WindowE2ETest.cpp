// The real game's window resized by the window system and switched to full screen and back
// with Alt+Return and F11: every picture fills the window edge to edge, the sea and the sky
// are seen in the same directions as before (nothing stretched, nothing cut off) and the HUD
// keeps to the window's corners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

constexpr int kHudMargin = 16, kBloodWidth = 320, kBloodHeight = 48, kLogsWidth = 176; // HudLayout.h

// Where the player stands: at the edge of a cliff 30 high, looking along +x out over the sea
// (the island ends at half its width; beyond lies deep water): sky above, sea below.
class TheWindow : public ::testing::Test {
protected:
    XServer x;
    WorkDir dir;

    void SetUp() override {
        dir.CopyGameData();
        dir.WriteConfig(640, 480);
        dir.WriteTerrain(64, [](int a, int) { return a < 32 ? 60 : 0; });
        dir.WriteRgbPng("textures/objectmap.png", 256, 256,
                        [](int a, int b) -> uint32_t { return a == 126 && b == 128 ? kStart : 0; });
    }
};

// A picture of the game's window, with its size.
struct Shot {
    fs::path file;
    int width = 0, height = 0;

    // The average colour of a small patch seen in one direction: (dx, dy) from the view's
    // centre in half view heights (the same direction lies there at every window size, as the
    // vertical field of view is fixed and pixels are square; y down).
    Rgb Towards(double dx, double dy) const {
        const double half = height / 2.0;
        const int w = static_cast<int>(0.1 * height), h = static_cast<int>(0.04 * height);
        return AverageColour(file, static_cast<int>(width / 2.0 + dx * half) - w / 2,
                             static_cast<int>(half + dy * half) - h / 2, w, h);
    }
};

Shot Take(GameProcess& game, const fs::path& file) {
    Shot shot{file};
    EXPECT_TRUE(game.Screenshot(file));
    std::tie(shot.width, shot.height) = ImageSize(file);
    return shot;
}

double Distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
double Lightness(const Rgb& c) { return 0.30 * c.r + 0.59 * c.g + 0.11 * c.b; }

// Directions of the view: the sky above, the sea below the horizon ahead and to both sides,
// and far down, near the cliff's foot.
struct Direction {
    const char* name;
    double dx, dy;
};
constexpr Direction kDirections[] = {
    {"sky", 0.0, -0.6}, {"sea ahead", 0.0, 0.15}, {"sea left", -1.0, 0.15}, {"sea right", 1.0, 0.15},
    {"far down", 0.0, 0.75}};

// Checks a picture of the window at a new size against the first picture: filled to every
// edge, the same colours in the same directions, the HUD in the corners.
void ExpectSameView(const Shot& first, const Shot& resized) {
    SCOPED_TRACE(resized.file.string());
    // Edge to edge: no corner and no edge's middle is left black.
    const int w = resized.width, h = resized.height, s = 8;
    for (const auto& [px, py] : {std::pair{0, 0}, {w - s, 0}, {0, h - s}, {w - s, h - s}, {w / 2, 0}, {w / 2, h - s},
                                 {0, h / 2}, {w - s, h / 2}})
        EXPECT_GT(Lightness(AverageColour(resized.file, px, py, s, s)), 8.0) << "black at " << px << ", " << py;
    for (const Direction& d : kDirections)
        EXPECT_LT(Distance(first.Towards(d.dx, d.dy), resized.Towards(d.dx, d.dy)), 24.0) << d.name;
    // The HUD panels keep their size and their corners.
    EXPECT_LT(Distance(AverageColour(first.file, kHudMargin, kHudMargin, kLogsWidth, kBloodHeight),
                       AverageColour(resized.file, kHudMargin, kHudMargin, kLogsWidth, kBloodHeight)),
              6.0)
        << "logs panel";
    const int firstBlood = first.width - kHudMargin - kBloodWidth, blood = w - kHudMargin - kBloodWidth;
    EXPECT_LT(Distance(AverageColour(first.file, firstBlood, kHudMargin, kBloodWidth, kBloodHeight),
                       AverageColour(resized.file, blood, kHudMargin, kBloodWidth, kBloodHeight)),
              6.0)
        << "blood meter";
}

} // namespace

TEST_F(TheWindow, ResizedAndInFullScreenShowsTheSameViewEdgeToEdgeWithTheHudInItsCorners) {
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2");
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);
    ASSERT_TRUE(WaitFrames(game, 20)) << game.Output();

    const Shot first = Take(game, dir.Path() / "first.png");
    ASSERT_EQ(first.width, 640);
    // The directions are told apart: the sky, the sea and the water far down differ.
    EXPECT_GT(Distance(first.Towards(0.0, -0.6), first.Towards(0.0, 0.15)), 20.0);
    EXPECT_GT(Distance(first.Towards(0.0, 0.15), first.Towards(0.0, 0.75)), 20.0);

    // Wider and lower, as a player drags the window's corner.
    ASSERT_TRUE(game.ResizeWindow(900, 400));
    ASSERT_TRUE(game.WaitForOutput("View: 900 x 400\n", 120s)) << game.Output();
    ASSERT_TRUE(WaitFrames(game, 3)) << game.Output();
    const Shot resized = Take(game, dir.Path() / "resized.png");
    EXPECT_EQ(resized.width, 900);
    EXPECT_EQ(resized.height, 400);
    ExpectSameView(first, resized);

    // Alt+Return: the whole screen of the X server, 1280 × 720.
    game.KeyDown("alt");
    game.Tap("Return");
    game.KeyUp("alt");
    ASSERT_TRUE(game.WaitForOutput("Full screen\n", 120s)) << game.Output();
    ASSERT_TRUE(game.WaitForOutput("View: 1280 x 720\n", 120s)) << game.Output();
    ASSERT_TRUE(WaitFrames(game, 3)) << game.Output();
    const Shot full = Take(game, dir.Path() / "full-screen.png");
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 720);
    ExpectSameView(first, full);

    // F11: back into the window, at the size it had.
    game.Tap("F11");
    ASSERT_TRUE(game.WaitForOutput("Windowed\n", 120s)) << game.Output();
    ASSERT_TRUE(game.WaitForOutput("View: 900 x 400\n", 120s, 2)) << game.Output();
    ASSERT_TRUE(WaitFrames(game, 3)) << game.Output();
    const Shot back = Take(game, dir.Path() / "windowed-again.png");
    EXPECT_EQ(back.width, 900);
    EXPECT_EQ(back.height, 400);
    ExpectSameView(first, back);
    if (HasFailure())
        for (const char* name : {"first.png", "resized.png", "full-screen.png", "windowed-again.png"})
            fs::copy_file(dir.Path() / name, fs::path(KESTROVA_RUN_DIR) / (std::string("window-failed-") + name),
                          fs::copy_options::overwrite_existing);
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(TheWindow, StartedInFullScreenCoversTheScreenAndF11GivesTheConfiguredWindow) {
    dir.WriteConfig(640, 480, 10, "TRUE");
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    // Full screen at the desktop's resolution, whatever size the configuration asks for.
    ASSERT_TRUE(game.WaitForOutput("View: 1280 x 720\n", 300s)) << game.Output();
    game.Tap("F2");
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);
    ASSERT_TRUE(WaitFrames(game, 20)) << game.Output();
    const Shot full = Take(game, dir.Path() / "started-full.png");
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 720);

    game.Tap("F11");
    ASSERT_TRUE(game.WaitForOutput("Windowed\n", 120s)) << game.Output();
    ASSERT_TRUE(game.WaitForOutput("View: 640 x 480\n", 120s)) << game.Output();
    ASSERT_TRUE(WaitFrames(game, 3)) << game.Output();
    const Shot windowed = Take(game, dir.Path() / "windowed.png");
    EXPECT_EQ(windowed.width, 640);
    EXPECT_EQ(windowed.height, 480);
    for (const Direction& d : kDirections)
        EXPECT_LT(Distance(full.Towards(d.dx, d.dy), windowed.Towards(d.dx, d.dy)), 24.0) << d.name;
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}
