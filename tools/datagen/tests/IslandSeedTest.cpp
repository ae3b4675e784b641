// Islands from seeds, generated in this process: each of fifty seeds gives a level that passes
// the game's check, with every log and the collecting place reachable on foot from the start;
// seeds give different islands, and one seed always the same one.
#include "IslandLevel.h"
#include "game/LevelCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace DatagenTest {
namespace {

using Datagen::Placement;

Game::LevelMaps MapsOf(const Datagen::IslandLevel& level) {
    Game::LevelMaps maps;
    maps.heightMapWidth = maps.heightMapHeight = maps.objectMapWidth = maps.objectMapHeight = level.terrain.size;
    maps.heights = level.terrain.bytes;
    maps.colours = Datagen::ObjectMapImage(level.objects).pixels;
    return maps;
}

TEST(IslandSeeds, FiftySeedsGiveLevelsThatCanBeWon) {
    std::set<std::vector<uint8_t>> coasts, objectMaps;
    for (uint32_t seed = 0; seed < 50; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Datagen::IslandLevel level = Datagen::GenerateIslandLevel(seed);
        ASSERT_TRUE(level.problem.empty()) << level.problem;
        coasts.insert(level.terrain.bytes);
        objectMaps.insert(Datagen::ObjectMapImage(level.objects).pixels);

        // The walk the check allows, asked again here from the start to each thing that matters.
        const Game::LevelMaps maps = MapsOf(level);
        const int n = level.terrain.size;
        int startX = -1, startZ = -1, logs = 0, places = 0;
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z)
                if (level.objects.At(x, z) == Placement::Start)
                    startX = x, startZ = z;
        ASSERT_GE(startX, 0);
        const std::vector<bool> reached = Game::WalkableFrom(maps, startX, startZ);
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z) {
                const Placement p = level.objects.At(x, z);
                if (p != Placement::Wood && p != Placement::CollectingPlace)
                    continue;
                EXPECT_TRUE(reached[static_cast<size_t>(x) * n + z]) << "object at (" << x << ", " << z << ")";
                (p == Placement::Wood ? logs : places) += 1;
            }
        EXPECT_GE(logs, 6);
        EXPECT_EQ(places, 1);
        EXPECT_EQ(level.objects.Count(Placement::FlyingHelicopter), 3);
    }
    EXPECT_EQ(coasts.size(), 50u) << "every seed its own terrain";
    EXPECT_EQ(objectMaps.size(), 50u) << "every seed its own objects";
}

TEST(IslandSeeds, ASeedGivesTheSameIslandEveryTime) {
    const Datagen::IslandLevel first = Datagen::GenerateIslandLevel(424242);
    const Datagen::IslandLevel second = Datagen::GenerateIslandLevel(424242);
    EXPECT_EQ(first.attempts, second.attempts);
    EXPECT_EQ(first.terrain.bytes, second.terrain.bytes);
    EXPECT_EQ(first.objects.cells, second.objects.cells);
}

TEST(IslandSeeds, TheGamesOwnIslandPassesTheCheck) {
    const Datagen::Terrain island = Datagen::BuildIsland();
    EXPECT_EQ(Datagen::LevelProblem(island, Datagen::PlaceObjects(island)), "");
}

} // namespace
} // namespace DatagenTest
