// The generator as the build uses it: every file the game reads is written, two runs
// give the same bytes, and a rerun respects the game's terrain cache.
#include "GeneratedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace DatagenTest {
namespace {

namespace fs = std::filesystem;

const char* const kGameFiles[] = {
    "config/vars.txt",
    "textures/heightmap.png",
    "textures/sandtext.jpg",
    "textures/grasstext.jpg",
    "textures/stonetext.jpg",
    "textures/water.png",
    "textures/normalMap.png",
    "textures/dudvmap.jpg",
    "textures/objectmap.png",
    "textures/intro1.png",
    "textures/win.png",
    "textures/lost.png",
    "objects/palm/palmtree.obj",
    "objects/palm2/palm_tree_lowpoly.obj",
    "objects/heli2/body.obj",
    "objects/heli2/main_rotor.obj",
    "objects/heli2/side_rotor.obj",
    "objects/arrow/arrow.obj",
    "objects/rock/rock.obj",
    "objects/wood/wood.obj",
    "objects/skybox/skybox.obj",
    "sounds/rotor.wav",
    "sounds/waves.wav",
    "sounds/step_sand1.wav",
    "sounds/step_sand2.wav",
    "sounds/step_grass1.wav",
    "sounds/step_grass2.wav",
    "sounds/step_stone1.wav",
    "sounds/step_stone2.wav",
    "sounds/splash.wav",
    "sounds/log_taken.wav",
    "sounds/log_dropped.wav",
    "sounds/log_delivered.wav",
    "sounds/alarm.wav",
    "sounds/win.wav",
    "sounds/lost.wav",
};

std::set<std::string> ListFiles(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

ino_t Inode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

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
    ASSERT_EQ(first, second);
    EXPECT_GT(first.size(), 30u);
    for (const std::string& file : first) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(ReadBytes(FirstRun() + "/" + file) == ReadBytes(SecondRun() + "/" + file));
    }
}

TEST(GeneratorRuns, ARerunLeavesUnchangedFilesAndTheTerrainCacheAlone) {
    int status = -1;
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    const std::string cache = out + "/textures/heightmap.png.tex.bmp";
    WriteFile(cache, "painted by the game");
    ino_t heightMap = Inode(out + "/textures/heightmap.png"), palm = Inode(out + "/objects/palm/palmtree.obj");

    ASSERT_EQ(RunGenerator(out), 0);
    EXPECT_EQ(Inode(out + "/textures/heightmap.png"), heightMap);
    EXPECT_EQ(Inode(out + "/objects/palm/palmtree.obj"), palm);
    std::vector<uint8_t> kept = ReadBytes(cache);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "painted by the game");
    for (const std::string& file : ListFiles(out))
        EXPECT_EQ(file.find(".part"), std::string::npos) << file << " is a leftover temporary file";
}

TEST(GeneratorRuns, AChangedHeightMapTakesItsStaleTerrainCacheWithIt) {
    int status = -1;
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    WriteFile(out + "/textures/heightmap.png", "an older island");
    WriteFile(out + "/textures/heightmap.png.tex.bmp", "painted from the older island");

    ASSERT_EQ(RunGenerator(out), 0);
    EXPECT_FALSE(fs::exists(out + "/textures/heightmap.png.tex.bmp"));
    EXPECT_TRUE(ReadBytes(out + "/textures/heightmap.png") == ReadBytes(FirstRun() + "/textures/heightmap.png"));
}

TEST(GeneratorRuns, FailsWhenItCannotWriteTheOutputFolder) {
    // A regular file stands where the output folder should be.
    int status = -1;
    std::string out = RunGeneratorIntoNewFolder(status);
    ASSERT_EQ(status, 0);
    WriteFile(out + "/blocked", "not a folder");
    EXPECT_NE(RunGenerator(out + "/blocked"), 0);
}

TEST(ConfigFile, HoldsAWindowedDefaultWithAVisibleSun) {
    std::ifstream in(FirstRun() + "/config/vars.txt");
    std::string width, height, brightness, fullScreen, extra;
    ASSERT_TRUE(std::getline(in, width) && std::getline(in, height) && std::getline(in, brightness) &&
                std::getline(in, fullScreen));
    EXPECT_FALSE(std::getline(in, extra) && !extra.empty());
    EXPECT_EQ(std::stoi(width), 1280);
    EXPECT_EQ(std::stoi(height), 720);
    // The game divides by ten in whole numbers: below 10 the sun would be black.
    EXPECT_GE(std::stoi(brightness) / 10, 1);
    EXPECT_LE(std::stoi(brightness) / 10, 2);
    EXPECT_EQ(fullScreen, "false");
}

} // namespace
} // namespace DatagenTest
