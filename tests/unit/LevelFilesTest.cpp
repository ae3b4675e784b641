// A level folder's files: its two maps always from the folder, each painted layer from the
// folder when it holds one and from the game's data otherwise; a folder that is not there, or
// is a file, is refused naming it.

#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "game/LevelFiles.h"

namespace {

TEST(LevelFiles, TheGamesOwnLevelIsItsDataFolder) {
    const Game::LevelFiles files;
    EXPECT_EQ(files.terrain.heightMap, "textures/heightmap.png");
    EXPECT_EQ(files.objectMap, "textures/objectmap.png");
    EXPECT_EQ(files.IdentityFiles(), (std::vector<std::string>{"textures/heightmap.png", "textures/objectmap.png"}));
}

TEST(LevelFiles, AFolderGivesItsMapsAndOnlyTheLayersItHolds) {
    TestFiles::TempFolder folder;
    std::ofstream(folder.File("grasstext.jpg")) << "a layer of the level's own";
    std::string problem;
    const Game::LevelFiles files = Game::LevelFiles::InFolder(folder.path.string(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(files.terrain.heightMap, folder.File("heightmap.png"));
    EXPECT_EQ(files.objectMap, folder.File("objectmap.png"));
    EXPECT_EQ(files.terrain.layers[0], "textures/sandtext.jpg");
    EXPECT_EQ(files.terrain.layers[1], folder.File("grasstext.jpg"));
    EXPECT_EQ(files.terrain.layers[2], "textures/stonetext.jpg");
    EXPECT_EQ(files.IdentityFiles(), (std::vector<std::string>{files.terrain.heightMap, files.objectMap}));
}

TEST(LevelFiles, AFolderThatIsNotThereOrIsAFileIsRefused) {
    TestFiles::TempFolder folder;
    std::string problem;
    Game::LevelFiles::InFolder(folder.File("nowhere"), problem);
    EXPECT_EQ(problem, "Level folder " + folder.File("nowhere") + ": it does not exist");
    std::ofstream(folder.File("afile")) << "not a folder";
    problem.clear();
    Game::LevelFiles::InFolder(folder.File("afile"), problem);
    EXPECT_EQ(problem, "Level folder " + folder.File("afile") + ": it is not a folder");
}

} // namespace
