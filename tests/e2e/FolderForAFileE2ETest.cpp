// A folder where the game expects a file, for every path a player gives or the game reads:
// each is named on one line with what is wrong, the game ends with status 1 before any window,
// and nothing escapes as an exception (which would end it with status 134).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

struct FolderForAFile {
    const char* name;
    std::string folder;                  // made in the working directory in place of the file
    std::vector<std::string> arguments;  // the command line
    std::string message;
};

void PrintTo(const FolderForAFile& c, std::ostream* out) { *out << c.name; }

class FolderForAFileCase : public ::testing::TestWithParam<FolderForAFile> {};

TEST_P(FolderForAFileCase, IsNamedAndEndsTheGameWithStatus1) {
    const FolderForAFile& c = GetParam();
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(320, 240);
    fs::remove_all(dir.Path() / c.folder);
    fs::create_directories(dir.Path() / c.folder);
    GameProcess game(x, dir, {}, c.arguments);
    EXPECT_EQ(game.WaitForExit(120s), 1) << game.Output();
    const std::string out = game.Output();
    EXPECT_NE(out.find(c.message + "\n"), std::string::npos) << "expected \"" << c.message << "\" in:\n" << out;
    EXPECT_EQ(out.find("Using OpenGL"), std::string::npos) << out;
    EXPECT_EQ(out.find("terminate called"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    E2E, FolderForAFileCase,
    ::testing::Values(
        FolderForAFile{"demoToPlay", "some-folder", {"--play", "some-folder"}, "some-folder: is a folder, not a demo file"},
        FolderForAFile{"demoToTime", "some-folder", {"--timedemo", "some-folder"},
                       "some-folder: is a folder, not a demo file"},
        FolderForAFile{"demoToRecord", "some-folder", {"--record", "some-folder"},
                       "some-folder: is a folder, not a demo file"},
        FolderForAFile{"configuration", "config/vars.txt", {}, "Engine Error: config/vars.txt: is a folder, not a file"},
        FolderForAFile{"settings", "config/settings.txt", {}, "Engine Error: config/settings.txt: is a folder, not a file"},
        FolderForAFile{"objectMapOfTheGame", "textures/objectmap.png", {},
                       "Image file textures/objectmap.png: this is a folder, not an image file"}),
    [](const ::testing::TestParamInfo<FolderForAFile>& info) { return std::string(info.param.name); });

} // namespace
