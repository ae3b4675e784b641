// Demos with the real game: a game recorded with real input (keys, the mouse, E, a called
// helicopter) plays back to the very same end, twice, on a machine made slower, and as a
// timedemo; a cut demo and a demo of another level are refused before any frame runs; the
// shipped demos end where they ended when they were recorded.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

class Demo : public ::testing::Test {
protected:
    XServer x;
    WorkDir dir;

    // Logs around the start on the levelled ground inland of the eastern beach, the collecting
    // place beside it, and a helicopter that F7 calls over.
    void WriteLevel() {
        dir.CopyGameData();
        dir.WriteConfig(640, 480);
        dir.WriteObjectMapAround(202, 134,
                                 {{0, 0, kStart},
                                  {0, 3, kWood},
                                  {0, -3, kWood},
                                  {6, 0, kWood},
                                  {-5, 5, kCollectingPlace},
                                  {-20, 10, kFlyingHelicopter}});
    }

    // A short game played with real input while it is recorded; returns its end line.
    std::string Record(const std::string& demo) {
        GameProcess game(x, dir, {}, {"--record", demo});
        EXPECT_TRUE(game.WaitForWindow(300s)) << game.Output();
        game.Tap("F2"); // a frame-rate line a frame counts the frames
        EXPECT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
        game.Hold("Return", 1500ms);
        game.Tap("F7");
        EXPECT_TRUE(WaitFrames(game, 15)) << game.Output();
        for (int press = 0; press < 6; ++press) { // take, deliver, take the next …
            game.Tap("e");
            EXPECT_TRUE(WaitFrames(game, 3)) << game.Output();
        }
        game.MouseMoveRelative(40, -10);
        game.Hold("w", 1200ms);
        game.Tap("space");
        game.Hold("d", 600ms);
        game.Tap("e");
        EXPECT_TRUE(WaitFrames(game, 20)) << game.Output();
        EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
        return LastLineStartingWith(game.Output(), "Demo end: ");
    }

    // Plays a demo to its end; returns the whole output, with the exit status in `status`.
    std::string Play(const std::string& option, const std::string& demo, int& status) {
        GameProcess game(x, dir, {}, {option, demo});
        status = game.WaitForExit(900s);
        return game.Output();
    }
};

} // namespace

TEST_F(Demo, ARecordedGamePlaysBackToTheSameEndTwiceSlowerAndAsATimedemo) {
    WriteLevel();
    const std::string recorded = Record("game.kdm");
    ASSERT_FALSE(recorded.empty());
    RecordProperty("recorded", recorded);
    // The recording did something worth replaying: logs were delivered and the player moved.
    EXPECT_EQ(recorded.find(", logs 0,"), std::string::npos) << recorded;

    int status = -1;
    for (int run = 1; run <= 2; ++run) {
        const std::string out = Play("--play", "game.kdm", status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(LastLineStartingWith(out, "Demo end: "), recorded) << "playback " << run;
    }

    {
        // Both cores kept busy: every frame of the playback takes longer than it did.
        std::atomic<bool> done{false};
        std::vector<std::thread> burners;
        for (int i = 0; i < 2; ++i)
            burners.emplace_back([&done] {
                volatile unsigned long spin = 0;
                while (!done.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        const std::string out = Play("--play", "game.kdm", status);
        done = true;
        for (std::thread& burner : burners)
            burner.join();
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(LastLineStartingWith(out, "Demo end: "), recorded) << "on a busy machine";
    }

    const std::string out = Play("--timedemo", "game.kdm", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(LastLineStartingWith(out, "Demo end: "), recorded) << "timedemo";
    const std::string timing = LastLineStartingWith(out, "timedemo: ");
    unsigned long frames = 0, endFrame = 0;
    double seconds = 0, fps = 0, median = 0, slowTenth = 0, slowest = 0;
    ASSERT_EQ(
        std::sscanf(timing.c_str(),
                    "timedemo: %lu frames in %lf s, %lf fps (median frame %lf ms, slowest tenth %lf ms, "
                    "slowest frame %lf ms)",
                    &frames, &seconds, &fps, &median, &slowTenth, &slowest),
        6)
        << timing;
    ASSERT_EQ(std::sscanf(recorded.c_str(), "Demo end: frame %lu", &endFrame), 1) << recorded;
    EXPECT_EQ(frames, endFrame);
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(median, slowTenth);
    EXPECT_LE(slowTenth, slowest);
    // No frame can outlast the whole run.
    EXPECT_LE(slowest, seconds * 1000.0 + 0.1);
}

TEST_F(Demo, ACutDemoAndADemoOfAnotherLevelAreRefusedBeforeAnyFrame) {
    WriteLevel();
    const std::string recorded = Record("game.kdm");
    ASSERT_FALSE(recorded.empty());

    std::ifstream in(dir.Path() / "game.kdm", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.Write("cut.kdm", text.substr(0, text.size() / 2));
    int status = -1;
    std::string out = Play("--play", "cut.kdm", status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("cut.kdm: cut short: "), std::string::npos) << out;
    EXPECT_EQ(out.find("Using OpenGL"), std::string::npos) << "a window opened for a refused demo";

    dir.Write("foreign.kdm", "P3\n2 2\n255\n");
    out = Play("--timedemo", "foreign.kdm", status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("foreign.kdm: not a Kestrova demo"), std::string::npos) << out;

    // The same level with one palm more is another level.
    dir.WriteObjectMapAround(202, 134, {{0, 0, kStart}, {-102, -34, 0xFF0000}});
    out = Play("--play", "game.kdm", status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("game.kdm: a demo of another level"), std::string::npos) << out;
    EXPECT_EQ(out.find("Using OpenGL"), std::string::npos);
}

// The demos the repository ships, each played back to the end it had when it was recorded:
// demos/island.kdm, the frame-rate benchmark's route (walking to two logs and delivering them,
// then a helicopter called over until it has seen too much), and demos/searchlight.kdm, its
// search-light figure (a called helicopter's light on the player under palm crowns, then on
// the player in the open for about 3 s: the blood up, short of the losing level). A change to
// the game's rules, its physics or the default level changes these ends on purpose: check the
// new end in the game, then record the demo again (kestrova --record, or for the search light
// scripts/record-searchlight-demo.sh) or update the line.
namespace {

struct ShippedDemoCase {
    const char* name;
    const char* endLine;
};

// Names the case in test reports instead of its bytes.
void PrintTo(const ShippedDemoCase& demo, std::ostream* out) {
    *out << demo.name;
}

} // namespace

class ShippedDemo : public ::testing::TestWithParam<ShippedDemoCase> {};

TEST_P(ShippedDemo, PlaysBackToItsRecordedEnd) {
    const ShippedDemoCase& demo = GetParam();
    const std::string file = std::string(demo.name) + ".kdm";
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(640, 480);
    fs::copy_file(fs::path(KESTROVA_SOURCE_DIR) / "demos" / file, dir.Path() / file);
    GameProcess game(x, dir, {}, {"--timedemo", file});
    EXPECT_EQ(game.WaitForExit(900s), 0) << game.Output();
    EXPECT_EQ(LastLineStartingWith(game.Output(), "Demo end: "), demo.endLine) << game.Output();
    unsigned long frames = 0;
    ASSERT_EQ(std::sscanf(demo.endLine, "Demo end: frame %lu", &frames), 1) << demo.endLine;
    EXPECT_EQ(LastLineStartingWith(game.Output(), "timedemo: ")
                  .rfind("timedemo: " + std::to_string(frames) + " frames in ", 0),
              0u)
        << game.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Demos, ShippedDemo,
    ::testing::Values(
        ShippedDemoCase{"island", "Demo end: frame 187, position 1576.61 77.73 1121.78, logs 2, blood 0.422"},
        ShippedDemoCase{"searchlight",
                        "Demo end: frame 485, position 1407.47 72.98 841.40, logs 0, blood 0.106"}),
    [](const ::testing::TestParamInfo<ShippedDemoCase>& info) { return std::string(info.param.name); });
