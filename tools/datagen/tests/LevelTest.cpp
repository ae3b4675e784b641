// The island and the object map read together, the way the game reads them: pixel
// (j, i) of either image is row j, column i, and stands for world x = j / W × 2048,
// z = i / H × 2048; a height byte of 255 is 128 units, the sea lies at 20 (byte ≈ 40).
#include "GeneratedData.h"
#include "engine/EngineConstants.h"
#include "game/GameFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>

namespace DatagenTest {
namespace {

// Loads the height map and the object map once for the suite and checks that together they make a
// playable level. KindOf turns an object pixel into a Kind, All gathers the pixels of one kind as
// Spots in world units, and SampleA and SampleB lead from a Spot to the height sample under it, so
// the two images may differ in size. The tests only read the shared pictures and do not depend on
// each other's order. Those that take the first Start or Place assert beforehand that there is
// exactly one.
constexpr float kWorld = 2048.0f, kMaxHeight = 128.0f, kSea = 20.0f;
constexpr float kWalkSpeed = 60.0f; // units per second

// Failure messages print a kind as its number, so "kind 3" is Wood and "kind 7" is Place. Unknown
// is not a map entry but the answer for a colour outside the table.
enum Kind { Nothing, Palm, Rock, Wood, Start, Parked, Flying, Place, Unknown };

// The match is exact in all three channels: 255, 0, 0 is Palm, but 254, 0, 0 is already Unknown.
Kind KindOf(const uint8_t* p) {
    static const std::map<std::array<int, 3>, Kind> table = {
        {{0, 0, 0}, Nothing},     {{255, 0, 0}, Palm},   {{255, 0, 255}, Rock},   {{255, 255, 255}, Wood},
        {{255, 255, 0}, Start},   {{0, 0, 255}, Parked}, {{0, 255, 0}, Flying},   {{0, 255, 255}, Place},
    };
    auto found = table.find({p[0], p[1], p[2]});
    return found == table.end() ? Unknown : found->second;
}

// The pixel serves the failure messages, the world position serves distances and height lookups.
struct Spot {
    int j, i;    // object-map pixel
    float x, z;  // world
};

class Level : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        heights = new Picture(LoadPicture(FirstRun() + "/" + Engine::Files::kHeightMap));
        objects = new Picture(LoadPicture(FirstRun() + "/" + Game::Files::kObjectMap));
    }
    static void TearDownTestSuite() {
        delete heights;
        delete objects;
    }
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use both pictures
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(heights->ok) << heights->error;
        ASSERT_TRUE(objects->ok) << objects->error;
    }

    // Ground height, world units, at a height-map sample (clamped to the map).
    static float Ground(int a, int b) {
        // Clamping lets callers ask for neighbours past the border: a straight neighbour outside
        // reads the edge sample itself, a difference of zero.
        a = std::clamp(a, 0, heights->width - 1);
        b = std::clamp(b, 0, heights->height - 1);
        // One channel is enough because the height map is tested to be grey. Byte 39 gives 19.6,
        // which is sea, and byte 40 gives 20.1, the lowest land.
        return heights->At(a, b)[0] / 255.0f * kMaxHeight;
    }
    // The cast rounds down to a sample and nothing is interpolated, so every point within a cell
    // gets the same height.
    static float GroundAtWorld(float x, float z) {
        return Ground(static_cast<int>(x / kWorld * heights->width), static_cast<int>(z / kWorld * heights->height));
    }
    // Width stands for both directions, which holds because the map is tested to be square.
    static float Spacing() { return kWorld / heights->width; }
    static int SampleA(const Spot& s) { return static_cast<int>(s.x / kWorld * heights->width); }
    static int SampleB(const Spot& s) { return static_cast<int>(s.z / kWorld * heights->height); }
    // Steepest rise over run from a sample to its eight neighbours.
    static float Slope(int a, int b) {
        // The result is a tangent, so 1.0 means 45 degrees. Diagonal neighbours lie farther off:
        // with samples 8 apart, a rise of 4 is 0.5 straight ahead but about 0.35 across the
        // corner.
        float steepest = 0.0f;
        for (int da = -1; da <= 1; ++da)
            for (int db = -1; db <= 1; ++db)
                if (da || db)
                    steepest = std::max(steepest, std::fabs(Ground(a + da, b + db) - Ground(a, b)) /
                                                      (Spacing() * std::hypot(float(da), float(db))));
        return steepest;
    }

    // Scans the whole object map on each call and returns a new vector, empty if the kind does not
    // occur.
    static std::vector<Spot> All(Kind kind) {
        std::vector<Spot> spots;
        for (int j = 0; j < objects->width; ++j)
            for (int i = 0; i < objects->height; ++i)
                if (KindOf(objects->At(j, i)) == kind)
                    spots.push_back({j, i, j / float(objects->width) * kWorld, i / float(objects->height) * kWorld});
        return spots;
    }
    // Measured on the ground plane; differences in height do not count.
    static float Distance(const Spot& a, const Spot& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    static Picture* heights;
    static Picture* objects;
};

Picture* Level::heights = nullptr;
Picture* Level::objects = nullptr;

TEST_F(Level, HeightMapIsASquareGreyImageWithSidesAMultipleOfEight) {
    EXPECT_EQ(heights->bytesPerPixel, 3);
    EXPECT_EQ(heights->width, heights->height);
    EXPECT_EQ(heights->width % 8, 0);
    EXPECT_GE(heights->width, 64);
    EXPECT_LE(heights->width, 1024);
    for (int a = 0; a < heights->width; ++a)
        for (int b = 0; b < heights->height; ++b) {
            const uint8_t* p = heights->At(a, b);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << a << ", " << b;
        }
}

TEST_F(Level, IslandIsRingedBySeaAndBeaches) {
    const int n = heights->width;
    int sea = 0, coast = 0;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            bool edge = a == 0 || b == 0 || a == n - 1 || b == n - 1;
            // Fatal, unlike the beach check below: one land sample on the border ends the test.
            if (edge) {
                ASSERT_LT(Ground(a, b), kSea) << "the island touches the map's edge at " << a << ", " << b;
            }
            if (Ground(a, b) < kSea) {
                ++sea;
                continue;
            }
            // Where land meets the sea, it is sand (height byte up to 102).
            bool shore = Ground(a + 1, b) < kSea || Ground(a - 1, b) < kSea || Ground(a, b + 1) < kSea ||
                         Ground(a, b - 1) < kSea;
            if (shore) {
                ++coast;
                EXPECT_LE(heights->At(a, b)[0], 102) << a << ", " << b;
            }
        }
    }
    // For a map 256 wide, sea must cover more than 13107 and fewer than 49152 of the 65536
    // samples.
    EXPECT_GT(sea, n * n / 5);
    EXPECT_LT(sea, n * n * 3 / 4);
    EXPECT_GT(coast, n); // one shore line around, not a few specks
}

TEST_F(Level, IslandShowsSandGrassAndStone) {
    // The terrain painter: sand up to byte 102, grass 128..153, stone from 192.
    int land = 0, sand = 0, grass = 0, stone = 0;
    for (int a = 0; a < heights->width; ++a) {
        for (int b = 0; b < heights->height; ++b) {
            int byte = heights->At(a, b)[0];
            if (Ground(a, b) < kSea)
                continue;
            ++land;
            // Each comparison adds 0 or 1. Bytes 103 to 127 and 154 to 191 lie between the bands
            // and count as land only, so the three shares need not add up to the whole.
            sand += byte <= 102;
            grass += byte >= 128 && byte <= 153;
            stone += byte >= 192;
        }
    }
    EXPECT_GT(sand, land / 10);
    EXPECT_GT(grass, land / 5);
    EXPECT_GT(stone, land / 50);
}

TEST_F(Level, ObjectMapHoldsOnlyColoursOfTheTable) {
    EXPECT_EQ(objects->bytesPerPixel, 3);
    for (int j = 0; j < objects->width; ++j)
        for (int i = 0; i < objects->height; ++i) {
            const uint8_t* p = objects->At(j, i);
            ASSERT_NE(KindOf(p), Unknown) << j << ", " << i << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
}

TEST_F(Level, ObjectMapPlacesEverythingAGameNeeds) {
    EXPECT_EQ(All(Start).size(), 1u);
    EXPECT_EQ(All(Place).size(), 1u);
    EXPECT_GE(All(Wood).size(), 8u);
    EXPECT_EQ(All(Flying).size(), 3u);
    EXPECT_GE(All(Parked).size(), 1u);
    EXPECT_LE(All(Parked).size(), 2u);
    EXPECT_GE(All(Palm).size(), 30u);
    EXPECT_LE(All(Palm).size(), 400u);
    EXPECT_GE(All(Rock).size(), 5u);
}

TEST_F(Level, NothingStandsInTheSea) {
    // Flying helicopters are included, so the ground below them must be land too. One unit above
    // the sea means a height byte of at least 42.
    for (Kind kind : {Palm, Rock, Wood, Start, Parked, Flying, Place})
        for (const Spot& s : All(kind))
            EXPECT_GE(GroundAtWorld(s.x, s.z), kSea + 1.0f) << "kind " << kind << " at pixel " << s.j << ", " << s.i;
}

TEST_F(Level, PlayerStartsOnABeachWithTheCollectingPlaceInSight) {
    ASSERT_EQ(All(Start).size(), 1u);
    ASSERT_EQ(All(Place).size(), 1u);
    Spot start = All(Start)[0], place = All(Place)[0];
    EXPECT_LE(heights->At(SampleA(start), SampleB(start))[0], 102) << "not on sand";
    float d = Distance(start, place);
    EXPECT_GT(d, 100.0f);
    EXPECT_LT(d, 350.0f);
    // From the eye (5 above the ground) to the middle of the arrow (60 above its ground)
    // the ground stays below the line of sight.
    float eyeY = GroundAtWorld(start.x, start.z) + 5.0f, arrowY = GroundAtWorld(place.x, place.z) + 60.0f;
    // The sight line rises evenly from eye to arrow. With the start at 22 and the place at 30, it
    // runs from 27 to 90, so halfway the ground must stay below 58.5.
    for (int k = 1; k < 100; ++k) {
        float t = k / 100.0f;
        float x = start.x + (place.x - start.x) * t, z = start.z + (place.z - start.z) * t;
        ASSERT_LT(GroundAtWorld(x, z), eyeY + (arrowY - eyeY) * t) << "hill in the way at t = " << t;
    }
}

TEST_F(Level, LogsPlaceAndParkedHelicoptersStandOnGentleGround) {
    for (const Spot& s : All(Wood)) {
        // A slope of 0.45 is about 24 degrees; the collecting place below is held to 0.2, about 11
        // degrees.
        EXPECT_LT(Slope(SampleA(s), SampleB(s)), 0.45f) << "log at " << s.j << ", " << s.i;
        EXPECT_LT(heights->At(SampleA(s), SampleB(s))[0], 175) << "log on bare rock at " << s.j << ", " << s.i;
    }
    for (const Spot& s : All(Place))
        EXPECT_LT(Slope(SampleA(s), SampleB(s)), 0.2f);
    for (const Spot& s : All(Parked)) {
        // Its body box is 60 long: level ground for four samples around.
        for (int da = -4; da <= 4; ++da)
            for (int db = -4; db <= 4; ++db)
                EXPECT_LT(std::fabs(Ground(SampleA(s) + da, SampleB(s) + db) - Ground(SampleA(s), SampleB(s))), 2.5f)
                    << "parked helicopter at " << s.j << ", " << s.i;
    }
}

TEST_F(Level, EveryLogAndThePlaceCanBeWalkedToFromTheStart) {
    ASSERT_EQ(All(Start).size(), 1u);
    const int n = heights->width;
    // The player cannot climb where the slope passes 45 degrees; keep a margin.
    const float maxStep = 0.9f * Spacing();
    // Flood fill over height samples, with sample (a, b) at index a * n + b. A sample is marked
    // when it is queued, not when it is taken out, so none enters the queue twice.
    std::vector<bool> reached(static_cast<size_t>(n) * n, false);
    std::deque<std::pair<int, int>> open;
    Spot start = All(Start)[0];
    open.push_back({SampleA(start), SampleB(start)});
    reached[static_cast<size_t>(SampleA(start)) * n + SampleB(start)] = true;
    while (!open.empty()) {
        auto [a, b] = open.front();
        open.pop_front();
        const int da[4] = {1, -1, 0, 0}, db[4] = {0, 0, 1, -1};
        // Only the four straight neighbours are tried. Each is exactly one spacing away, so the
        // height difference can be compared with maxStep directly; with samples 8 apart that limit
        // is 7.2.
        for (int k = 0; k < 4; ++k) {
            int a2 = a + da[k], b2 = b + db[k];
            // The range test must come before the lookup in reached, which has no clamping of its
            // own.
            if (a2 < 0 || b2 < 0 || a2 >= n || b2 >= n || reached[static_cast<size_t>(a2) * n + b2])
                continue;
            // The absolute difference bars steep drops as well as steep climbs, so any path found
            // can also be walked back.
            if (Ground(a2, b2) < kSea + 1.0f || std::fabs(Ground(a2, b2) - Ground(a, b)) > maxStep)
                continue;
            reached[static_cast<size_t>(a2) * n + b2] = true;
            open.push_back({a2, b2});
        }
    }
    for (Kind kind : {Wood, Place})
        for (const Spot& s : All(kind))
            EXPECT_TRUE(reached[static_cast<size_t>(SampleA(s)) * n + SampleB(s)])
                << "kind " << kind << " at " << s.j << ", " << s.i << " cannot be reached on foot";
}

TEST_F(Level, LogsAreSpreadSoFinishingTakesAFewMinutes) {
    ASSERT_EQ(All(Place).size(), 1u);
    Spot place = All(Place)[0];
    std::vector<Spot> logs = All(Wood);
    ASSERT_GE(logs.size(), 6u);
    std::vector<float> distances;
    for (const Spot& s : logs)
        distances.push_back(Distance(s, place));
    // Sorting puts the nearest log first and the farthest last, which the sums and the front and
    // back checks below rely on.
    std::sort(distances.begin(), distances.end());
    // Even the six nearest logs, fetched one by one, take minutes of walking.
    float seconds = 0.0f;
    // Each log costs a trip out and back. More than 105 seconds at 60 units per second means the
    // six distances add up to over 3150 units, 525 on average.
    for (int k = 0; k < 6; ++k)
        seconds += 2.0f * distances[k] / kWalkSpeed;
    EXPECT_GT(seconds, 105.0f);
    EXPECT_GT(distances.back(), 700.0f);
    EXPECT_GT(distances.front(), 120.0f) << "a log right at the arrow";
    for (size_t a = 0; a < logs.size(); ++a)
        for (size_t b = a + 1; b < logs.size(); ++b)
            EXPECT_GT(Distance(logs[a], logs[b]), 100.0f);
}

TEST_F(Level, PalmsGrowInGrovesOffTheBareRock) {
    std::vector<Spot> palms = All(Palm);
    ASSERT_FALSE(palms.empty());
    size_t withNeighbour = 0;
    for (const Spot& p : palms) {
        EXPECT_LT(heights->At(SampleA(p), SampleB(p))[0], 192) << p.j << ", " << p.i;
        // Both loops must go by reference over the same vector, since comparing addresses is what
        // keeps a palm from being its own neighbour. The break counts each palm once, however many
        // stand near it.
        for (const Spot& q : palms)
            if (&p != &q && Distance(p, q) <= 40.0f) {
                ++withNeighbour;
                break;
            }
    }
    // Whole-number arithmetic: with 35 palms the bound is 21, so at least 22 need another palm
    // within 40 units.
    EXPECT_GT(withNeighbour, palms.size() * 6 / 10);
}

TEST_F(Level, FlyingHelicoptersStartApartOverTheIsland) {
    std::vector<Spot> flying = All(Flying);
    ASSERT_EQ(flying.size(), 3u);
    // Starting b after a visits each pair once and never compares a helicopter with itself.
    for (size_t a = 0; a < flying.size(); ++a)
        for (size_t b = a + 1; b < flying.size(); ++b)
            EXPECT_GT(Distance(flying[a], flying[b]), 300.0f);
    ASSERT_EQ(All(Start).size(), 1u);
    for (const Spot& s : flying) // not right over the player at the start
        EXPECT_GT(Distance(s, All(Start)[0]), 400.0f);
}

} // namespace
} // namespace DatagenTest
