/*
 * Turns the parsed command line into the set of files to play. A named folder wins over an island,
 * and with neither, default LevelFiles stand for the game's own level. An island's maps are
 * written to disk first if needed, then both routes end in LevelFiles::InFolder and report through
 * the same `problem` string.
 */
#include "game/LevelChoice.h"

#include <filesystem>
#include <iostream>
#include <random>

#include "IslandLevel.h"
#include "install/UserFolders.h"

namespace Game {

namespace fs = std::filesystem;

namespace {
// A generated island lives in the player's cache, one folder per seed; a folder that already
// holds both maps is played again as it is.
LevelFiles GeneratedIsland(uint32_t seed, std::string& problem) {
    const fs::path cache = Engine::UserFolders::FromEnvironment().cache;
    if (cache.empty()) {
        problem = "Island " + std::to_string(seed) + ": no cache folder to generate it into (HOME is not set)";
        return LevelFiles();
    }
    const fs::path folder = cache / "islands" / std::to_string(seed);
    std::error_code ignored;
    // The error-code form of exists does not throw: a map that cannot be examined counts as
    // missing. One missing map is enough to generate the island again.
    if (!fs::exists(folder / "objectmap.png", ignored) || !fs::exists(folder / "heightmap.png", ignored)) {
        std::cout << "Generating island " << seed << " into " << folder.string() << std::endl;
        if (!Datagen::WriteIslandLevel(folder.string(), seed)) {
            problem = "Island " + std::to_string(seed) + ": could not be generated into " + folder.string();
            return LevelFiles();
        }
    }
    return LevelFiles::InFolder(folder.string(), problem);
}
} // namespace

LevelFiles ChooseLevel(const Engine::CommandLine& commandLine, std::string& problem) {
    if (!commandLine.levelFolder.empty())
        return LevelFiles::InFolder(commandLine.levelFolder, problem);
    if (!commandLine.generatedIsland)
        return LevelFiles();
    uint32_t seed = 0;
    if (commandLine.islandSeed) {
        seed = *commandLine.islandSeed;
    } else {
        seed = std::random_device()();
        // Printed before generating, so the seed is known even if that fails.
        std::cout << "Island seed " << seed << " (kestrova --island " << seed << " plays it again)" << std::endl;
    }
    return GeneratedIsland(seed, problem);
}

} // namespace Game
