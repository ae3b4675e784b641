// The generator as the build uses it: every file the game reads is written, two runs
// give the same bytes, and a rerun respects the game's terrain cache.
#include "GeneratedData.h"
#include "engine/EngineConstants.h"
#include "game/GameFiles.h"
#include "game/HudLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace DatagenTest {
namespace {

namespace fs = std::filesystem;

// The files the game reads, by the names its own headers give them.
const char* const kGameFiles[] = {
    Engine::Files::kConfig,
    Engine::Files::kHeightMap,
    Engine::Files::kSandLayer,
    Engine::Files::kGrassLayer,
    Engine::Files::kStoneLayer,
    Engine::Water::kHeightMap,
    Engine::Water::kNormalMap,
    Engine::Water::kDudvMap,
    Game::Files::kObjectMap,
    Game::Files::kIntroScreen,
    Game::Files::kWinScreen,
    Game::Files::kLostScreen,
    Game::HudLayout::kPausedScreen,
    Game::HudLayout::kBloodFrame,
    Game::HudLayout::kBloodFill,
    Game::HudLayout::kBloodMark,
    Game::Files::kPalmModel,
    Game::Files::kSecondPalmModel,
    Game::Files::kFarPalmModel,
    Game::Files::kSecondFarPalmModel,
    Game::Files::kHelicopterBodyModel,
    Game::Files::kMainRotorModel,
    Game::Files::kTailRotorModel,
    Game::Files::kArrowModel,
    Game::Files::kRockModel,
    Game::Files::kWoodModel,
    Game::Files::kSkyboxModel,
    Game::Sounds::kRotor,
    Game::Sounds::kWaves,
    Game::Sounds::kSandSteps[0],
    Game::Sounds::kSandSteps[1],
    Game::Sounds::kGrassSteps[0],
    Game::Sounds::kGrassSteps[1],
    Game::Sounds::kStoneSteps[0],
    Game::Sounds::kStoneSteps[1],
    Game::Sounds::kSplash,
    Game::Sounds::kLogTaken,
    Game::Sounds::kLogDropped,
    Game::Sounds::kLogDelivered,
    Game::Sounds::kAlarm,
    Game::Sounds::kWin,
    Game::Sounds::kLost,
};

// The painted texture the game writes beside its height map on its first run.
const std::string kHeightMapCache = std::string(Engine::Files::kHeightMap) + Engine::TerrainCache::kBmpSuffix;

// Paths are kept relative to `root`, so listings of two different folders can be compared
// directly. Folders themselves are left out, and the set puts the names in sorted order whatever
// order the directory walk gives.
std::set<std::string> ListFiles(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// A file replaced by renaming a new one over it gets another inode number even when its bytes are
// the same, which comparing contents would not show. 0 stands for a path that stat cannot read.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Replaces whatever the file held. The parent folder must already exist, because an ofstream
// creates none.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(GeneratorRuns, WriteEveryFileTheGameReads) {
    const std::string& out = FirstRun();
    for (const char* file : kGameFiles) {
        SCOPED_TRACE(file);
        std::error_code error;
        EXPECT_GT(fs::file_size(out + "/" + file, error), 0u) << error.message();
    }
}

TEST(GeneratorRuns, TwoRunsWriteIdenticalBytes) {
    std::set<std::string> first = ListFiles(FirstRun()), second = ListFiles(SecondRun());
    // Fatal on a mismatch, since the loop below looks up each name from the first run in the
    // second run's folder.
    ASSERT_EQ(first, second);
    // Two empty listings would also be equal, so a minimum count keeps the comparison from passing
    // on nothing.
    EXPECT_GT(first.size(), 30u);
    for (const std::string& file : first) {
        SCOPED_TRACE(file);
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message; the trace
        // above names the file.
        EXPECT_TRUE(ReadBytes(FirstRun() + "/" + file) == ReadBytes(SecondRun() + "/" + file));
    }
}

TEST(GeneratorRuns, ARerunLeavesUnchangedFilesAndTheTerrainCacheAlone) {
    int status = -1;
    // A folder of its own, because this test adds a file to it and the other tests share
    // FirstRun().
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    const std::string cache = out + "/" + kHeightMapCache;
    // The text need not be a picture: it only has to come back unchanged, which shows the rerun
    // neither deleted nor rewrote the cache.
    WriteFile(cache, "painted by the game");
    ino_t heightMap = Inode(out + "/" + Engine::Files::kHeightMap),
          palm = Inode(out + "/" + Game::Files::kPalmModel);

    ASSERT_EQ(RunGenerator(out), 0);
    EXPECT_EQ(Inode(out + "/" + Engine::Files::kHeightMap), heightMap);
    EXPECT_EQ(Inode(out + "/" + Game::Files::kPalmModel), palm);
    std::vector<uint8_t> kept = ReadBytes(cache);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "painted by the game");
    for (const std::string& file : ListFiles(out))
        EXPECT_EQ(file.find(".part"), std::string::npos) << file << " is a leftover temporary file";
}

TEST(GeneratorRuns, AChangedHeightMapTakesItsStaleTerrainCacheWithIt) {
    int status = -1;
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    // These bytes differ from what the generator makes, so the rerun has to replace the height
    // map, and that is what makes the cache beside it stale.
    WriteFile(out + "/" + Engine::Files::kHeightMap, "an older island");
    WriteFile(out + "/" + kHeightMapCache, "painted from the older island");

    ASSERT_EQ(RunGenerator(out), 0);
    EXPECT_FALSE(fs::exists(out + "/" + kHeightMapCache));
    // The rerun must also restore the real height map, judged against the untouched first run.
    EXPECT_TRUE(ReadBytes(out + "/" + Engine::Files::kHeightMap) ==
                ReadBytes(FirstRun() + "/" + Engine::Files::kHeightMap));
}

TEST(GeneratorRuns, FailsWhenItCannotWriteTheOutputFolder) {
    // A regular file stands where the output folder should be.
    int status = -1;
    // This run only supplies a writable folder to hold the obstacle.
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    WriteFile(out + "/blocked", "not a folder");
    EXPECT_NE(RunGenerator(out + "/blocked"), 0);
}

TEST(ConfigFile, HoldsAWindowedDefaultWithAVisibleSun) {
    std::ifstream in(FirstRun() + "/" + Engine::Files::kConfig);
    std::string width, height, brightness, fullScreen, extra;
    // The order of the four lines is part of the format. A missing line ends the test here, before
    // std::stoi could throw on an empty string.
    ASSERT_TRUE(std::getline(in, width) && std::getline(in, height) && std::getline(in, brightness) &&
                std::getline(in, fullScreen));
    // A fifth line may exist only if it is empty.
    EXPECT_FALSE(std::getline(in, extra) && !extra.empty());
    EXPECT_EQ(std::stoi(width), 1280);
    EXPECT_EQ(std::stoi(height), 720);
    // The game divides by ten in whole numbers: below 10 the sun would be black.
    EXPECT_GE(std::stoi(brightness) / 10, 1);
    // With the check above, this accepts 10 to 29: 29 / 10 gives 2, while 30 / 10 gives 3 and
    // fails.
    EXPECT_LE(std::stoi(brightness) / 10, 2);
    EXPECT_EQ(fullScreen, "false");
}

} // namespace
} // namespace DatagenTest
