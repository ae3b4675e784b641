// The whole game played to a win: the real binary on the generated island, with an object map
// of our own that puts six logs around the player's start next to the collecting place. The
// win shows the playing time and the best time and writes the record, replacing a foreign
// records file; R plays again; the recorded game played back shows the same and writes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "Time: m:ss.t, best m:ss.t" line of the win, as its two times.
std::pair<std::string, std::string> WinTimes(const std::string& output) {
    const size_t at = output.rfind("Time: ");
    if (at == std::string::npos)
        return {};
    const std::string line = output.substr(at, output.find('\n', at) - at);
    const size_t comma = line.find(", best ");
    if (comma == std::string::npos)
        return {};
    return {line.substr(6, comma - 6), line.substr(comma + 7)};
}

// The glyph image of a time's character, as the game names it.
fs::path GlyphImage(const fs::path& dir, char c) {
    const std::string name = c == ':' ? "colon" : c == '.' ? "dot" : std::string(1, c);
    return dir / ("textures/time_" + name + ".png");
}

} // namespace

TEST(Game, SixLogsDeliveredWinTheGame) {
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    // Wide enough for the 880 × 400 win screen at its own size: a smaller window shrinks it.
    dir.WriteConfig(960, 540);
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

    // Someone else's file where the records go: named, ignored, and replaced by the win.
    const fs::path records = dir.Path() / "data" / "kestrova" / "records.txt";
    fs::create_directories(records.parent_path());
    std::ofstream(records) << "my own notes\n";
    GameProcess game(x, dir, {"XDG_DATA_HOME=" + (dir.Path() / "data").string()}, {"--record", "win.kdm"});
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    EXPECT_EQ(Count(game.Output(), "Records: " + records.string() +
                                       ": not a Kestrova records file; ignored, and replaced at the next win"),
              1)
        << game.Output();
    game.Tap("F2"); // a frame-rate line every frame tells us how many frames have passed
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);

    auto waitFrames = [&](int frames) {
        const int seen = Count(game.Output(), "FPS: ");
        return game.WaitForOutput("FPS: ", 120s, seen + frames);
    };
    PlayTheSixLogWin(game);
    const std::string out = game.Output();
    EXPECT_EQ(CountDistanceLines(out), 6) << out;

    // The win screen, drawn at its own size in the middle of the window, covers the centre.
    const fs::path shot = dir.Path() / "win-shot.png";
    ASSERT_TRUE(game.Screenshot(shot));
    // Its top half: the times are laid over its lower half.
    const Rgb screen = AverageColour(shot, 480 - 100, 270 - 160, 200, 100);
    const Rgb image = AverageColour(dir.Path() / "textures/win.png", 440 - 100, 200 - 160, 200, 100);
    EXPECT_NEAR(screen.r, image.r, 12.0) << shot;
    EXPECT_NEAR(screen.g, image.g, 12.0);
    EXPECT_NEAR(screen.b, image.b, 12.0);

    // The first win: its time is the best, shown glyph by glyph over the screen's time box
    // (its first glyph's corner at (456, 206) and (456, 258) of the 880 × 400 image, each next
    // to the last), and kept.
    const auto [time, best] = WinTimes(game.Output());
    ASSERT_FALSE(time.empty()) << game.Output();
    EXPECT_EQ(time, best);
    EXPECT_EQ(time.size(), 6u) << time; // m:ss.t: a game of minutes
    for (const int rowTop : {206, 258}) {
        int left = 480 - 440 + 456;
        for (size_t i = 0; i < time.size(); ++i) {
            const fs::path image = GlyphImage(dir.Path(), time[i]);
            const int width = ImageSize(image).first;
            ASSERT_GT(width, 0) << image;
            const Rgb shown = AverageColour(shot, left, 270 - 200 + rowTop, width, 40);
            const Rgb glyph = AverageColour(image, 0, 0, width, 40);
            left += width;
            EXPECT_NEAR(shown.r, glyph.r, 6.0) << "glyph " << i << " of " << time << " at row " << rowTop;
            EXPECT_NEAR(shown.g, glyph.g, 6.0);
            EXPECT_NEAR(shown.b, glyph.b, 6.0);
        }
    }
    if (HasFailure())
        fs::copy_file(shot, fs::path(KESTROVA_RUN_DIR) / "win-shot-failed.png", fs::copy_options::overwrite_existing);
    const std::string written = ReadFile(records);
    EXPECT_EQ(written.rfind("kestrova-records 1\n", 0), 0u) << written;
    EXPECT_EQ(Count(written, "\n"), 2) << written;
    EXPECT_FALSE(fs::exists(records.string() + ".tmp"));

    // R on the win screen: a new game, at the intro with nothing delivered.
    game.Tap("r");
    ASSERT_TRUE(game.WaitForOutput("New game", 120s)) << game.Output();
    ASSERT_TRUE(waitFrames(5));
    game.Tap("F10");
    ASSERT_TRUE(game.WaitForOutput("Game: intro, delivered 0, blood 0.0000", 120s)) << game.Output();
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();

    // The recording played back, at its pace or as fast as it goes, wins again with the same
    // time, but a replay sets no record.
    const fs::path replayData = dir.Path() / "replay-data";
    for (const char* option : {"--play", "--timedemo"}) {
        GameProcess replay(x, dir, {"XDG_DATA_HOME=" + replayData.string()}, {option, "win.kdm"});
        EXPECT_EQ(replay.WaitForExit(900s), 0) << replay.Output();
        EXPECT_EQ(WinTimes(replay.Output()).first, time) << option << "\n" << replay.Output();
        EXPECT_FALSE(fs::exists(replayData / "kestrova" / "records.txt")) << option;
    }
    EXPECT_EQ(ReadFile(records), written);
}
