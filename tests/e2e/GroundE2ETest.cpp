// The player on the island, as the real game runs it: the eye keeps its height over rolling
// hills (collision lies on the drawn ground), the island's edge holds, and under the sea the
// view is water; P freezes the player and the world. Positions come from F10's "Position: X Y Z" line.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

constexpr float kIslandSize = 2048.0f;      // world units on a side
constexpr float kHeightOfByte255 = 128.0f;  // world units
constexpr float kWaterHeight = 20.0f;
constexpr int kObjectMapSide = 256;         // 8 world units a pixel

struct Position {
    float x = NAN, y = NAN, z = NAN;
};

// The last "Position: X Y Z" line of the output.
Position LastPosition(const std::string& output) {
    Position p;
    const size_t at = output.rfind("Position: ");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at, "Position: %f %f %f", &p.x, &p.y, &p.z);
    return p;
}

// The drawn ground of a side × side height map at world (x, z): the height of the mesh's
// triangle there. Sample (a, b) lies at (a, b) × 2048 / (side − 1); each quad is split along
// its diagonal from (a, b) to (a + 1, b + 1).
float DrawnGround(const std::function<int(int, int)>& heightByte, int side, float x, float z) {
    const float u = x / kIslandSize * (side - 1), v = z / kIslandSize * (side - 1);
    const int a = std::clamp(static_cast<int>(u), 0, side - 2), b = std::clamp(static_cast<int>(v), 0, side - 2);
    const float fu = u - a, fv = v - b;
    auto h = [&](int i, int j) { return heightByte(i, j) * kHeightOfByte255 / 255.0f; };
    if (fu >= fv)
        return h(a, b) + fu * (h(a + 1, b) - h(a, b)) + fv * (h(a + 1, b + 1) - h(a + 1, b));
    return h(a, b) + fv * (h(a, b + 1) - h(a, b)) + fu * (h(a + 1, b + 1) - h(a, b + 1));
}

// A game on an island of our own heights with nothing on it but the player's start.
class OnTheIsland : public ::testing::Test {
protected:
    XServer x;
    WorkDir dir;

    void WriteIsland(int side, const std::function<int(int, int)>& heightByte, int startA, int startB) {
        dir.CopyGameData();
        dir.WriteConfig(640, 480);
        dir.WriteTerrain(side, heightByte);
        WriteStart(startA, startB);
    }
    // The object map: the start at pixel (a, b), world (8a, 8b), and nothing else.
    void WriteStart(int startA, int startB) {
        dir.WriteRgbPng("textures/objectmap.png", kObjectMapSide, kObjectMapSide,
                        [=](int a, int b) -> uint32_t { return a == startA && b == startB ? kStart : 0; });
    }

    // Frame-rate lines on (one a frame), the intro dismissed, the player landed.
    void StartPlaying(GameProcess& game) {
        ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
        game.Tap("F2");
        ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
        game.Hold("Return", 1500ms);
        ASSERT_TRUE(WaitFrames(game, 30)) << game.Output();
    }

    // Lets the player settle for a few frames, then asks where the eye is.
    static Position Where(GameProcess& game) {
        WaitFrames(game, 5);
        const int seen = Count(game.Output(), "Position: ");
        game.Tap("F10");
        if (!game.WaitForOutput("Position: ", 120s, seen + 1))
            return {};
        WaitFrames(game, 1); // the whole line is out
        return LastPosition(game.Output());
    }
};

TEST_F(OnTheIsland, TheEyeStaysAtOneHeightAboveTheDrawnGroundOverRollingHills) {
    // Hills about 25 units high and 300 across, slopes up to about 15°, all above the sea.
    const int side = 64;
    auto hills = [](int a, int b) {
        return static_cast<int>(std::lround(140 + 50 * std::sin(a * 0.35) * std::cos(b * 0.3)));
    };
    WriteIsland(side, hills, 128, 128);
    GameProcess game(x, dir);
    StartPlaying(game);
    if (HasFatalFailure())
        return;

    // Walk off in several directions, stopping after each leg.
    const int turns[] = {0, 70, 110, 100, -150};
    std::vector<Position> stops;
    std::vector<float> eyeHeights;
    for (int turn : turns) {
        game.MouseMoveRelative(turn, 0);
        game.Hold("w", 2500ms);
        const Position p = Where(game);
        ASSERT_FALSE(std::isnan(p.x)) << game.Output();
        stops.push_back(p);
        eyeHeights.push_back(p.y - DrawnGround(hills, side, p.x, p.z));
    }
    std::string report;
    for (size_t i = 0; i < stops.size(); ++i)
        report += "(" + std::to_string(stops[i].x) + ", " + std::to_string(stops[i].z) + ") eye " +
                  std::to_string(eyeHeights[i]) + " above the ground\n";
    RecordProperty("stops", report);
    // F10's line as players paste it into bug reports: three numbers with two decimals each.
    const std::string out = game.Output();
    const size_t at = out.rfind("Position: ");
    const std::string line = out.substr(at, out.find('\n', at) - at);
    std::istringstream words(line);
    std::string word;
    std::vector<std::string> numbers;
    words >> word;
    EXPECT_EQ(word, "Position:") << line;
    while (words >> word)
        numbers.push_back(word);
    ASSERT_EQ(numbers.size(), 3u) << line;
    for (const std::string& number : numbers)
        EXPECT_EQ(number.size() - number.find('.'), 3u) << "two decimals: " << line;
    // The walk went somewhere: every leg moved the player, over ground of different heights.
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_GT(std::hypot(stops[i].x - stops[i - 1].x, stops[i].z - stops[i - 1].z), 30.0f) << report;
    const auto [low, high] = std::minmax_element(eyeHeights.begin(), eyeHeights.end());
    EXPECT_LT(*high - *low, 1.0f) << report;
    EXPECT_GT(*low, 0.0f) << report;

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(OnTheIsland, WalkingIntoEveryEdgeNeverLeavesTheSquareNorSinks) {
    // A flat island 50 units high; the player starts near one corner and walks into the two
    // edges there, long past them; then the same from the opposite corner.
    const int side = 64;
    auto flat = [](int, int) { return 100; };
    const float ground = 100 * kHeightOfByte255 / 255.0f;
    struct Corner {
        int startPixel;
        int firstTurn; // degrees of yaw before the first leg; yaw 0 looks along +x
    };
    WriteIsland(side, flat, 248, 248);
    for (const Corner corner : {Corner{248, 0}, Corner{8, 180}}) {
        SCOPED_TRACE("start at pixel " + std::to_string(corner.startPixel));
        WriteStart(corner.startPixel, corner.startPixel);
        GameProcess game(x, dir);
        StartPlaying(game);
        if (HasFatalFailure())
            return;
        for (int turn : {corner.firstTurn, 90}) {
            game.MouseMoveRelative(turn, 0);
            game.Hold("space", 200ms); // a jump on the way does not get past either
            game.Hold("w", 4000ms);    // about 240 units, four times the way to the edge
            const Position p = Where(game);
            ASSERT_FALSE(std::isnan(p.x)) << game.Output();
            const std::string where = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
            EXPECT_GE(p.x, 0.0f) << where;
            EXPECT_LE(p.x, kIslandSize) << where;
            EXPECT_GE(p.z, 0.0f) << where;
            EXPECT_LE(p.z, kIslandSize) << where;
            EXPECT_GT(p.y, ground + 1.0f) << where;
            // It did reach the edge it walked to: within a few units of one side.
            const float toEdge = std::min({p.x, kIslandSize - p.x, p.z, kIslandSize - p.z});
            EXPECT_LT(toEdge, 8.0f) << where;
        }
        EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
    }
}

TEST_F(OnTheIsland, UnderTheSeaTheViewIsWaterNotBlack) {
    // The whole island lies 5 units deep, 15 below the sea's surface: the player stands on the
    // sea floor with the eye under water, looking level.
    const int side = 64;
    WriteIsland(side, [](int, int) { return 10; }, 128, 128);
    GameProcess game(x, dir);
    StartPlaying(game);
    if (HasFatalFailure())
        return;
    const Position p = Where(game);
    ASSERT_LT(p.y, kWaterHeight) << game.Output();

    const fs::path shot = dir.Path() / "under-water.png";
    ASSERT_TRUE(game.Screenshot(shot));
    // The window in 8 × 6 blocks of 80 × 80 pixels: how many are near-black, and the colour of
    // the whole.
    int nearBlack = 0, blocks = 0;
    Rgb sum{0, 0, 0};
    for (int bx = 0; bx < 8; ++bx)
        for (int by = 0; by < 6; ++by) {
            const Rgb c = AverageColour(shot, bx * 80, by * 80, 80, 80);
            ASSERT_GE(c.r, 0.0) << "unreadable screenshot " << shot;
            nearBlack += (0.30 * c.r + 0.59 * c.g + 0.11 * c.b) < 16.0;
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            ++blocks;
        }
    EXPECT_LT(nearBlack * 5, blocks) << nearBlack << " of " << blocks << " blocks near-black; " << shot;
    // Water-coloured: green and blue well above red.
    EXPECT_GT(sum.g, 1.3 * sum.r) << sum.r / blocks << " " << sum.g / blocks << " " << sum.b / blocks;
    EXPECT_GT(sum.b, 1.3 * sum.r) << sum.r / blocks << " " << sum.g / blocks << " " << sum.b / blocks;
    if (HasFailure())
        fs::copy_file(shot, fs::path(KESTROVA_RUN_DIR) / "under-water-failed.png",
                      fs::copy_options::overwrite_existing);

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

// Pixels that differ between two screenshots of the same size; -1 if either cannot be read.
long DifferingPixels(const fs::path& a, const fs::path& b) {
    SDL_Surface* first = IMG_Load(a.c_str());
    SDL_Surface* second = IMG_Load(b.c_str());
    long differing = -1;
    if (first && second && first->w == second->w && first->h == second->h) {
        SDL_Surface* p = SDL_ConvertSurfaceFormat(first, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* q = SDL_ConvertSurfaceFormat(second, SDL_PIXELFORMAT_RGBA32, 0);
        differing = 0;
        for (int y = 0; y < p->h; ++y)
            for (int x = 0; x < p->w; ++x)
                differing += std::memcmp(static_cast<uint8_t*>(p->pixels) + y * p->pitch + 4 * x,
                                         static_cast<uint8_t*>(q->pixels) + y * q->pitch + 4 * x, 3) != 0;
        SDL_FreeSurface(p);
        SDL_FreeSurface(q);
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return differing;
}

TEST_F(OnTheIsland, PFreezesThePlayerAndTheWorldUntilPAgain) {
    // The level as it ships: its start looks over the sea, helicopters sweep the island.
    dir.CopyGameData();
    dir.WriteConfig(640, 480);
    GameProcess game(x, dir);
    StartPlaying(game);
    if (HasFatalFailure())
        return;
    const Position start = Where(game);
    ASSERT_FALSE(std::isnan(start.x)) << game.Output();

    game.Tap("p");
    ASSERT_TRUE(game.WaitForOutput("Paused", 60s)) << game.Output();
    game.MouseMoveRelative(60, 20);
    game.Hold("w", 2000ms);
    const Position paused = Where(game);
    EXPECT_EQ(paused.x, start.x);
    EXPECT_EQ(paused.y, start.y);
    EXPECT_EQ(paused.z, start.z);
    // Nothing moves: not the waves, the helicopters, their lights or the rotors.
    const fs::path a = dir.Path() / "paused-a.png", b = dir.Path() / "paused-b.png";
    ASSERT_TRUE(game.Screenshot(a));
    ASSERT_TRUE(WaitFrames(game, 10));
    ASSERT_TRUE(game.Screenshot(b));
    EXPECT_EQ(DifferingPixels(a, b), 0);

    game.Tap("p");
    ASSERT_TRUE(game.WaitForOutput("Resumed", 60s)) << game.Output();
    const fs::path c = dir.Path() / "playing-a.png", d = dir.Path() / "playing-b.png";
    ASSERT_TRUE(game.Screenshot(c));
    ASSERT_TRUE(WaitFrames(game, 10));
    ASSERT_TRUE(game.Screenshot(d));
    EXPECT_GT(DifferingPixels(c, d), 1000) << "the world moves again";
    game.Hold("w", 2000ms);
    const Position walked = Where(game);
    EXPECT_GT(std::hypot(walked.x - start.x, walked.z - start.z), 30.0f) << game.Output();
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

} // namespace
