// The level check on small hand-made maps: which samples the player reaches on foot (cliffs,
// deep and shallow water, rocks in the way) and what a level that cannot be won is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/LevelCheck.h"

namespace {

constexpr uint32_t kStart = 0xFFFF00, kWood = 0xFFFFFF, kPlace = 0x00FFFF, kRock = 0xFF00FF;

// A side × side level: heights in world units (a byte is 128 / 255 of a unit), objects as
// 0xRRGGBB, both addressed (j, i).
Game::LevelMaps Maps(int side, const std::function<float(int, int)>& ground,
                     const std::function<uint32_t(int, int)>& object) {
    Game::LevelMaps maps;
    maps.heightMapWidth = maps.heightMapHeight = maps.objectMapWidth = maps.objectMapHeight = side;
    maps.heightMapName = "level/heightmap.png";
    maps.objectMapName = "level/objectmap.png";
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            maps.heights.push_back(static_cast<uint8_t>(ground(j, i) / 128.0f * 255.0f + 0.5f));
            const uint32_t c = object(j, i);
            maps.colours.insert(maps.colours.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return maps;
}

// 128 × 128 samples, 16.1 world units apart (the object map's pixels 16 apart): the player
// climbs at most 12.9 units from one sample to the next, and a rock covers the pixels next to it.
constexpr int kSide = 128;
uint32_t Nothing(int, int) { return 0; }
// Land 40 high with a channel across it: banks falling 8 units a sample to `bottom` at j = 7, 8.
float Channel(int j, float bottom) {
    return std::min(40.0f, bottom + 8.0f * std::max(0.0f, std::abs(j - 7.5f) - 0.5f));
}

bool Reached(const Game::LevelMaps& maps, int j, int i) {
    return Game::WalkableFrom(maps, 2, 2)[static_cast<size_t>(j) * maps.heightMapHeight + i];
}

struct Walk {
    const char* name;
    std::function<float(int, int)> ground;
    std::function<uint32_t(int, int)> objects;
    bool reachesFarSide; // sample (13, 13), from (2, 2)
};

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class Reachability : public ::testing::TestWithParam<Walk> {};

TEST_P(Reachability, FromTheStartToTheFarSide) {
    const Walk& walk = GetParam();
    const Game::LevelMaps maps = Maps(kSide, walk.ground, walk.objects);
    EXPECT_EQ(Reached(maps, 13, 13), walk.reachesFarSide);
    EXPECT_TRUE(Reached(maps, 2, 2)) << "the start itself";
}

INSTANTIATE_TEST_SUITE_P(
    LevelCheck, Reachability,
    ::testing::Values(
        Walk{"flatLand", [](int, int) { return 50.0f; }, Nothing, true},
        // A ramp rising 10 units a sample, up to a plateau, is within the controller's climb.
        Walk{"rampUpToAPlateau", [](int j, int) { return std::min(25.0f + 10.0f * j, 120.0f); }, Nothing, true},
        // A wall of rock 100 units high across the map at j = 8: a cliff from both sides.
        Walk{"cliffAcross", [](int j, int) { return j == 8 ? 125.0f : 25.0f; }, Nothing, false},
        // The far corner on a mesa: one step of 100 units up.
        Walk{"farSideOnAMesa", [](int j, int i) { return j >= 10 && i >= 10 ? 125.0f : 25.0f; }, Nothing, false},
        // A channel across the map whose bottom, at j = 7 and 8, lies 10 units under the sea
        // surface (20): too deep to wade.
        Walk{"deepChannel", [](int j, int) { return Channel(j, 10.0f); }, Nothing, false},
        // A ford 2 units under the sea surface is waded through.
        Walk{"shallowFord", [](int j, int) { return Channel(j, 18.0f); }, Nothing, true},
        // The channel is deep except along one edge: the way goes round through the ford.
        Walk{"deepChannelWithOneFord", [](int j, int i) { return Channel(j, i == 0 ? 18.0f : 10.0f); }, Nothing,
             true},
        // A line of rocks across the island blocks the way like a wall.
        Walk{"rocksAcross", [](int, int) { return 50.0f; }, [](int j, int) { return j == 8 ? kRock : 0u; }, false}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// ---- What a level is told -----------------------------------------------------------------

// A good level: the start at (2, 2), the collecting place at (2, 5), six logs along j = 6 and j = 10.
uint32_t GoodObject(int j, int i) {
    if (j == 2 && i == 2)
        return kStart;
    if (j == 2 && i == 5)
        return kPlace;
    if ((j == 6 || j == 10) && (i == 3 || i == 7 || i == 11))
        return kWood;
    return 0;
}
float Land(int, int) { return 50.0f; }

struct Verdict {
    const char* name;
    std::function<float(int, int)> ground;
    std::function<uint32_t(int, int)> objects;
    std::string error; // empty: the level passes
};

void PrintTo(const Verdict& verdict, std::ostream* out) { *out << verdict.name; }

class Verdicts : public ::testing::TestWithParam<Verdict> {};

TEST_P(Verdicts, NameTheFileAndWhatIsWrong) {
    const Verdict& v = GetParam();
    const Game::LevelProblem problem = Game::CheckLevel(Maps(kSide, v.ground, v.objects));
    EXPECT_EQ(problem.error, v.error);
    EXPECT_EQ(problem.Found(), !v.error.empty());
}

// With one object of `colour` more at (j, i), or the good level's object there taken away.
std::function<uint32_t(int, int)> With(int j0, int i0, uint32_t colour) {
    return [=](int j, int i) { return j == j0 && i == i0 ? colour : GoodObject(j, i); };
}

INSTANTIATE_TEST_SUITE_P(
    LevelCheck, Verdicts,
    ::testing::Values(
        Verdict{"goodLevel", Land, GoodObject, ""},
        Verdict{"noStart", Land, With(2, 2, 0), "level/objectmap.png: no player start (a pixel of colour 255, 255, 0)"},
        Verdict{"twoStarts", Land, With(14, 14, kStart),
                "level/objectmap.png: more than one player start, at pixel (2, 2) and pixel (14, 14)"},
        Verdict{"noCollectingPlace", Land, With(2, 5, 0),
                "level/objectmap.png: no collecting place (a pixel of colour 0, 255, 255)"},
        Verdict{"fiveLogs", Land, With(10, 11, 0),
                "level/objectmap.png: 5 wood logs (pixels of colour 255, 255, 255); a game needs at least 6"},
        Verdict{"logUnderWater", [](int j, int i) { return j == 10 && i == 11 ? 12.0f : 50.0f; }, GoodObject,
                "level/objectmap.png: the wood log at pixel (10, 11) lies under water"},
        Verdict{"startInsideARock", Land, With(2, 3, kRock),
                "level/objectmap.png: the player start at pixel (2, 2) lies inside the rock at pixel (2, 3)"},
        Verdict{"logBehindACliff", [](int j, int) { return j >= 8 ? 125.0f : 25.0f; }, GoodObject,
                "level/objectmap.png: the wood log at pixel (10, 3) cannot be reached on foot from the player "
                "start at pixel (2, 2)"},
        Verdict{"collectingPlaceAcrossDeepWater", [](int, int i) { return i == 4 ? 5.0f : 50.0f; }, GoodObject,
                "level/objectmap.png: the collecting place at pixel (2, 5) cannot be reached on foot from the "
                "player start at pixel (2, 2)"}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

TEST(LevelCheck, AnUnknownColourIsNamedWithItsPixelBeforeAnythingElse) {
    // No start either: the colour is found first, with the object map's own message.
    const Game::LevelProblem problem = Game::CheckLevel(Maps(kSide, Land, [](int j, int i) {
        return j == 4 && i == 9 ? 0x800000u : 0u;
    }));
    EXPECT_EQ(problem.detail, "Object map level/objectmap.png: pixel (4, 9) has colour (128, 0, 0), which stands for no object");
    EXPECT_EQ(problem.error, "Unknown object placed");
}

TEST(LevelCheck, MapsOfDifferentSizesAreRefusedBeforeTheirObjectsAreRead) {
    Game::LevelMaps maps = Maps(kSide, Land, GoodObject);
    maps.objectMapWidth = maps.objectMapHeight = 8;
    maps.colours.resize(3 * 8 * 8, 0);
    EXPECT_EQ(Game::CheckLevel(maps).error, "level/objectmap.png: the object map is 8 x 8 pixels and the height map "
                                            "level/heightmap.png 128 x 128; both must be the same size");
    maps.heightMapWidth = 12;
    maps.heights.resize(12 * kSide);
    EXPECT_EQ(Game::CheckLevel(maps).error,
              "level/heightmap.png: the height map is 12 x 128 pixels; both sides must be multiples of 8");
}

} // namespace
