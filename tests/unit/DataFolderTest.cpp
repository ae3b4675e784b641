// Where the game finds its data (the working directory, KESTROVA_DATA, ../share/kestrova beside
// the executable) and where it writes its terrain cache (beside the height map in a writable
// ready working directory, else under the player's cache folder, keyed by the level).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "engine/EngineConstants.h"
#include "install/DataFolder.h"

namespace {

namespace fs = std::filesystem;
using Engine::DataFolder;

// Changes the working directory for the life of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const fs::path& folder) : previous(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingDirectory() { fs::current_path(previous); }

private:
    fs::path previous;
};

void MakeData(const TestFiles::TempFolder& folder, const std::string& under) {
    folder.Write(under + "/" + Engine::Files::kConfig, "640\n480\n10\nfalse\n");
}

} // namespace

TEST(DataFolder, AReadyWorkingDirectoryIsPlayedFromAndWrittenInto) {
    TestFiles::TempFolder folder;
    MakeData(folder, "run");
    std::string problem;
    // Even with KESTROVA_DATA set and installed data beside the executable.
    MakeData(folder, "other");
    MakeData(folder, "share/kestrova");
    const DataFolder data =
        DataFolder::FindIn(folder.path / "run", (folder.path / "other").c_str(), folder.path / "bin/kestrova", problem);
    EXPECT_EQ(data.folder, folder.path / "run");
    EXPECT_TRUE(data.isWorkingDirectory);
    EXPECT_TRUE(data.writable);
    EXPECT_TRUE(data.WritesIntoData());
    EXPECT_EQ(problem, "");
}

TEST(DataFolder, OtherwiseTheDataBesideTheExecutable) {
    TestFiles::TempFolder folder;
    MakeData(folder, "prefix/share/kestrova");
    fs::create_directories(folder.path / "start");
    std::string problem;
    const DataFolder data =
        DataFolder::FindIn(folder.path / "start", nullptr, folder.path / "prefix/bin/kestrova", problem);
    EXPECT_EQ(data.folder, folder.path / "prefix/share/kestrova");
    EXPECT_FALSE(data.isWorkingDirectory);
    EXPECT_FALSE(data.WritesIntoData());
    // /usr/games/kestrova finds /usr/share/kestrova the same way; an empty KESTROVA_DATA is unset.
    const DataFolder games = DataFolder::FindIn(folder.path / "start", "", folder.path / "prefix/games/kestrova", problem);
    EXPECT_EQ(games.folder, folder.path / "prefix/share/kestrova");
}

TEST(DataFolder, KestrovaDataWinsOverTheExecutablesFolderAndIsTakenFromTheStart) {
    TestFiles::TempFolder folder;
    MakeData(folder, "prefix/share/kestrova");
    MakeData(folder, "mine");
    fs::create_directories(folder.path / "start");
    std::string problem;
    const DataFolder data = DataFolder::FindIn(folder.path / "start", "../mine", folder.path / "prefix/bin/kestrova", problem);
    EXPECT_EQ(data.folder, folder.path / "mine");
    EXPECT_FALSE(data.isWorkingDirectory);

    // Set but wrong: it is not silently passed over for the installed data.
    const DataFolder wrong = DataFolder::FindIn(folder.path / "start", "/no/such/folder", folder.path / "prefix/bin/kestrova", problem);
    EXPECT_TRUE(wrong.folder.empty());
    EXPECT_NE(problem.find("KESTROVA_DATA=/no/such/folder"), std::string::npos) << problem;
    EXPECT_NE(problem.find((folder.path / "start").string()), std::string::npos) << problem;
}

TEST(DataFolder, NoDataNamesEveryPlaceLookedAt) {
    TestFiles::TempFolder folder;
    std::string problem;
    const DataFolder data = DataFolder::FindIn(folder.path, nullptr, folder.path / "bin/kestrova", problem);
    EXPECT_TRUE(data.folder.empty());
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(problem.find("the working directory " + folder.path.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find((folder.path / "share/kestrova").string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("KESTROVA_DATA"), std::string::npos) << "says what to do: " << problem;
}

TEST(DataFolder, PathsFromTheCommandLineAreTakenFromTheStartFolder) {
    TestFiles::TempFolder folder;
    ScopedWorkingDirectory start(folder.path);
    const fs::path here = fs::current_path();
    EXPECT_EQ(Engine::AbsoluteFromStartFolder("my.kdm"), (here / "my.kdm").string());
    EXPECT_EQ(Engine::AbsoluteFromStartFolder("../levels/./a"), (here.parent_path() / "levels/a").string());
    EXPECT_EQ(Engine::AbsoluteFromStartFolder("/tmp/x.kdm"), "/tmp/x.kdm");
    EXPECT_EQ(Engine::AbsoluteFromStartFolder(""), "");
}

TEST(TerrainCacheFile, BesideTheHeightMapInAWritableReadyWorkingDirectoryOrLevelFolder) {
    TestFiles::TempFolder folder;
    folder.Write("textures/heightmap.png", "png");
    ScopedWorkingDirectory start(folder.path);
    Engine::WritePlaces places;
    places.user.cache = "/home/p/.cache/kestrova";

    EXPECT_EQ(Engine::TerrainCacheFile("textures/heightmap.png", "0123", ".tex.bmp", places),
              "textures/heightmap.png.tex.bmp");

    // An installed game (or a working directory the game may not write).
    places.intoData = false;
    EXPECT_EQ(Engine::TerrainCacheFile("textures/heightmap.png", "0123", ".tex.bmp", places),
              "/home/p/.cache/kestrova/terrain/0123/heightmap.png.tex.bmp");

    // A level folder of the player's keeps its cache with it when it can be written, for a
    // ready working directory and an installed game alike.
    TestFiles::TempFolder elsewhere;
    const std::string level = elsewhere.Write("heightmap.png", "png");
    for (bool intoData : {true, false}) {
        places.intoData = intoData;
        EXPECT_EQ(Engine::TerrainCacheFile(level, "4567", ".tex.bmp", places), level + ".tex.bmp") << intoData;
    }

    // No cache folder at all (no home): nowhere.
    places.intoData = false;
    places.user.cache.clear();
    EXPECT_EQ(Engine::TerrainCacheFile("textures/heightmap.png", "0123", ".tex.bmp", places), "");
}

TEST(TerrainCacheFile, AFolderTheGameCannotWriteSendsItToTheCache) {
    // (A read-only textures folder is played by BadDataE2ETest as an unprivileged user: root
    // may write anywhere.) A folder that is not there cannot be written either.
    TestFiles::TempFolder folder;
    ScopedWorkingDirectory start(folder.path);
    Engine::WritePlaces places;
    places.user.cache = "/c/kestrova";
    EXPECT_EQ(Engine::TerrainCacheFile("textures/heightmap.png", "k", ".tex.bmp", places),
              "/c/kestrova/terrain/k/heightmap.png.tex.bmp");
    // A level folder the game cannot write: the cache too, keyed (a folder that is not there
    // cannot be written either), also when named through ".." out of the working directory.
    TestFiles::TempFolder elsewhere;
    const std::string up = (fs::relative(elsewhere.path, fs::current_path()) / "gone" / "heightmap.png").string();
    ASSERT_EQ(up.rfind("..", 0), 0u) << up;
    EXPECT_EQ(Engine::TerrainCacheFile(up, "k", ".tex.bmp", places), "/c/kestrova/terrain/k/heightmap.png.tex.bmp");
}

TEST(ContentKey, FollowsEveryByteOfEveryFileAndTheExtra) {
    TestFiles::TempFolder folder;
    const std::string a = folder.Write("a.png", "island one");
    const std::string b = folder.Write("b.jpg", "sand");
    const std::string key = Engine::ContentKey({a, b}, "4096x4096");
    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(Engine::ContentKey({a, b}, "4096x4096"), key);
    EXPECT_NE(Engine::ContentKey({a, b}, "10x10"), key);
    EXPECT_NE(Engine::ContentKey({b, a}, "4096x4096"), key);
    folder.Write("a.png", "island two");
    EXPECT_NE(Engine::ContentKey({a, b}, "4096x4096"), key);
    // A file that cannot be read still gives a key, by its name.
    EXPECT_NE(Engine::ContentKey({folder.File("missing1")}, ""), Engine::ContentKey({folder.File("missing2")}, ""));
}
