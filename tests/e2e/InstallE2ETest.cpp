// The game installed like a Linux game: `cmake --install` of this build into a temporary
// prefix gives the executable, its data, the menu entry, icons, AppStream file, manual page and
// README; the desktop's validators accept the two metadata files. The installed game, its
// prefix made read-only, started from an unrelated folder with a temporary home, plays the
// shipped demo to its end, paints the terrain into ~/.cache/kestrova/ and leaves its starting
// folder and its prefix as they were; a second start reads the cache. Without a display, or
// without its data, the game says so in one line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

// The unprivileged user and group of Debian ("nobody", "nogroup"): root ignores read-only
// permissions, so a root test runs the installed game as them.
constexpr uid_t kNobody = 65534;
// The island's painted texture as the game writes it: a BMP header and 4096 × 4096 × 3 bytes.
constexpr uintmax_t kIslandCacheBytes = 54 + 4096ull * 4096 * 3;
// A timedemo of the shipped route under the sanitizers, with the painting on the first start.
constexpr std::chrono::seconds kGameLimit{420};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `args` in `folder` with the given environment changes (`env -u NAME` and "NAME=value"
// words), empty standard input and standard error merged into the returned output.
std::string RunIn(const fs::path& folder, const std::vector<std::string>& envWords, const std::vector<std::string>& args,
                  int& status, bool asNobody = false) {
    std::vector<std::string> command;
    if (asNobody)
        command = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                   "--clear-groups"};
    command.insert(command.end(), {"env", "-C", folder.string()});
    command.insert(command.end(), envWords.begin(), envWords.end());
    command.insert(command.end(), {"sh", "-c", "exec \"$@\" </dev/null 2>&1", "sh"});
    command.insert(command.end(), args.begin(), args.end());
    std::string out;
    status = RunProgram(command, kGameLimit, &out);
    return out;
}

// Every file and folder under `root` with its size and modification time: what "untouched"
// compares.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto time = fs::last_write_time(entry.path()).time_since_epoch().count();
        const auto size = entry.is_regular_file() ? fs::file_size(entry.path()) : 0;
        entries[fs::relative(entry.path(), root).string()] = std::to_string(size) + " " + std::to_string(time);
    }
    return entries;
}

void SetWritable(const fs::path& root, bool writable) {
    const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
    const auto bits = writable ? fs::perms::owner_write
                               : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(root, bits, change);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), bits, change);
}

// A temporary prefix with this build installed in it.
class InstalledGame {
public:
    InstalledGame() : folder("kestrova-install") {
        folder.keep = std::getenv("KESTROVA_KEEP_E2E_DIRS") != nullptr;
        prefix = folder.path / "prefix";
        std::string out;
        status = RunProgram({"cmake", "--install", KESTROVA_BUILD_DIR, "--prefix", prefix.string()}, 300s, &out);
        log = out;
    }
    ~InstalledGame() {
        std::error_code ignored;
        if (fs::exists(prefix, ignored))
            SetWritable(prefix, true);
    }

    TestFiles::TempFolder folder;
    fs::path prefix;
    int status = -1;
    std::string log;
};

const char* const kInstalledFiles[] = {
    "bin/kestrova",
    "share/kestrova/config/vars.txt",
    "share/kestrova/materials/default_material.frag",
    "share/kestrova/objects/palm/palmtree.obj",
    "share/kestrova/sounds/rotor.wav",
    "share/kestrova/textures/heightmap.png",
    "share/kestrova/demos/island.kdm",
    "share/kestrova/demos/searchlight.kdm",
    "share/applications/kestrova.desktop",
    "share/icons/hicolor/16x16/apps/kestrova.png",
    "share/icons/hicolor/48x48/apps/kestrova.png",
    "share/icons/hicolor/256x256/apps/kestrova.png",
    "share/metainfo/org.kestrova.kestrova.metainfo.xml",
    "share/man/man6/kestrova.6",
    "share/doc/kestrova/README.md",
};

} // namespace

TEST(Install, PutsTheGameItsDataAndTheDesktopFilesUnderThePrefix) {
    InstalledGame game;
    ASSERT_EQ(game.status, 0) << game.log;
    for (const char* file : kInstalledFiles)
        EXPECT_TRUE(fs::is_regular_file(game.prefix / file)) << file;
    EXPECT_EQ(access((game.prefix / "bin/kestrova").c_str(), X_OK), 0);
    // Nothing a game played in the build wrote: no painted terrain, no half-written file.
    for (const auto& entry : fs::recursive_directory_iterator(game.prefix / "share/kestrova")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tex.bmp"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << entry.path();
    }
    // The icons are drawn at their own sizes, with a transparent corner.
    EXPECT_EQ(ImageSize(game.prefix / "share/icons/hicolor/48x48/apps/kestrova.png"), std::make_pair(48, 48));
    EXPECT_EQ(ImageSize(game.prefix / "share/icons/hicolor/256x256/apps/kestrova.png"), std::make_pair(256, 256));

    // The version in the metadata and the manual page is the executable's.
    std::string version;
    ASSERT_EQ(RunProgram({(game.prefix / "bin/kestrova").string(), "--version"}, 60s, &version), 0);
    const std::string number = version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1);
    EXPECT_NE(ReadFile(game.prefix / "share/metainfo/org.kestrova.kestrova.metainfo.xml")
                  .find("<release version=\"" + number + "\""),
              std::string::npos);
    const std::string manual = ReadFile(game.prefix / "share/man/man6/kestrova.6");
    EXPECT_NE(manual.find(".TH KESTROVA 6 "), std::string::npos);
    EXPECT_NE(manual.find("\"kestrova " + number + "\""), std::string::npos);
    // Every option of --help has its entry in the manual page.
    std::string usage;
    ASSERT_EQ(RunProgram({(game.prefix / "bin/kestrova").string(), "--help"}, 60s, &usage), 0);
    const std::regex option("--([a-z]+)");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
        EXPECT_NE(manual.find("\\-\\-" + (*it)[1].str()), std::string::npos) << (*it)[0];
}

TEST(Install, TheMenuEntryAndTheAppStreamFileValidate) {
    InstalledGame game;
    ASSERT_EQ(game.status, 0) << game.log;
    std::string out;
    EXPECT_EQ(RunProgram({"desktop-file-validate", (game.prefix / "share/applications/kestrova.desktop").string()},
                         60s, &out),
              0)
        << out;
    EXPECT_EQ(out, "") << "desktop-file-validate prints hints and warnings too";
    out.clear();
    // --strict: any issue above the pedantic ones fails; no network for the URL checks.
    EXPECT_EQ(RunProgram({"appstreamcli", "validate", "--no-net", "--strict",
                          (game.prefix / "share/metainfo/org.kestrova.kestrova.metainfo.xml").string()},
                         60s, &out),
              0)
        << out;
}

TEST(Install, TheInstalledGamePlaysFromAnywhereAndWritesOnlyInTheHome) {
    InstalledGame game;
    ASSERT_EQ(game.status, 0) << game.log;
    const bool asNobody = geteuid() == 0;
    const fs::path home = game.folder.path / "home", start = game.folder.path / "start";
    fs::create_directories(home);
    fs::create_directories(start);
    if (asNobody) {
        // The game's own user owns the home and the starting folder, so nothing but the
        // permissions of the prefix keeps it from writing anywhere.
        fs::permissions(game.folder.path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(start.c_str(), kNobody, kNobody), 0);
    }
    SetWritable(game.prefix, false);
    const auto prefixBefore = Snapshot(game.prefix);

    XServer x;
    const std::vector<std::string> env = {"-u",
                                          "KESTROVA_DATA",
                                          "-u",
                                          "XDG_CACHE_HOME",
                                          "-u",
                                          "XDG_CONFIG_HOME",
                                          "-u",
                                          "XDG_DATA_HOME",
                                          "-u",
                                          "XDG_PICTURES_DIR",
                                          "-u",
                                          "SDL_VIDEODRIVER",
                                          "HOME=" + home.string(),
                                          "DISPLAY=" + x.Display()};
    // The demo named relative to the starting folder: taken from there, not from the data.
    const std::string demo = fs::relative(game.prefix / "share/kestrova/demos/island.kdm", start).string();
    const std::vector<std::string> play = {(game.prefix / "bin/kestrova").string(), "--timedemo", demo};

    int status = -1;
    const std::string first = RunIn(start, env, play, status, asNobody);
    ASSERT_EQ(status, 0) << first;
    const std::string end = LastLineStartingWith(first, "Demo end: frame ");
    EXPECT_NE(end, "") << first;
    EXPECT_NE(LastLineStartingWith(first, "timedemo: "), "") << first;
    EXPECT_NE(first.find("Painting the terrain texture"), std::string::npos) << first;
    // A clean console: the game's own lines only (no ALSA, no Wayland probing).
    EXPECT_EQ(first.find("ALSA lib"), std::string::npos) << first;
    EXPECT_EQ(first.find("XDG_RUNTIME_DIR"), std::string::npos) << first;

    // The painting is in the home's cache, in a folder of its own level.
    fs::path cache;
    const fs::path terrain = home / ".cache/kestrova/terrain";
    ASSERT_TRUE(fs::is_directory(terrain)) << first;
    for (const auto& level : fs::directory_iterator(terrain))
        if (fs::exists(level.path() / "heightmap.png.tex.bmp"))
            cache = level.path() / "heightmap.png.tex.bmp";
    ASSERT_FALSE(cache.empty()) << first;
    EXPECT_TRUE(std::regex_match(cache.parent_path().filename().string(), std::regex("[0-9a-f]{16}")))
        << cache;
    EXPECT_EQ(fs::file_size(cache), kIslandCacheBytes);
    const auto cacheTime = fs::last_write_time(cache);

    EXPECT_TRUE(fs::is_empty(start)) << "the starting folder is left as it was";
    EXPECT_EQ(Snapshot(game.prefix), prefixBefore) << "the installed files are left as they were";

    const std::string second = RunIn(start, env, play, status, asNobody);
    ASSERT_EQ(status, 0) << second;
    EXPECT_EQ(second.find("Painting the terrain texture"), std::string::npos) << "the cache is read:\n" << second;
    EXPECT_EQ(LastLineStartingWith(second, "Demo end: frame "), end);
    EXPECT_EQ(fs::last_write_time(cache), cacheTime);
    EXPECT_TRUE(fs::is_empty(start));
    EXPECT_EQ(Snapshot(game.prefix), prefixBefore);
}

TEST(Install, WithoutADisplayOneLineSaysWhatToDo) {
    TestFiles::TempFolder start("kestrova-nodisplay");
    int status = -1;
    // The data from KESTROVA_DATA, so that the run directory is only read.
    std::string out = RunIn(start.path, {"-u", "DISPLAY", "-u", "SDL_VIDEODRIVER", std::string("KESTROVA_DATA=") + KESTROVA_RUN_DIR},
                            {KESTROVA_BINARY}, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Engine Error: No display to open the game's window on: DISPLAY is not set. Start Kestrova "
                       "from a desktop session, or in a virtual display: xvfb-run -a kestrova\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Glew"), std::string::npos) << out;
    EXPECT_EQ(out.find("relative mode"), std::string::npos) << out;
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;

    // A display that does not answer: named, with what to check.
    out = RunIn(start.path, {"-u", "SDL_VIDEODRIVER", "DISPLAY=:59999", std::string("KESTROVA_DATA=") + KESTROVA_RUN_DIR},
                {KESTROVA_BINARY}, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Engine Error: Unable to initialize SDL: cannot open the X display \":59999\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("xvfb-run -a kestrova"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(start.path));
}

TEST(Install, WithoutItsDataOneLineNamesWhereItLooked) {
    TestFiles::TempFolder start("kestrova-nodata");
    int status = -1;
    std::string out = RunIn(start.path, {"-u", "KESTROVA_DATA"}, {KESTROVA_BINARY}, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("Engine Error: No game data: the working directory " + start.path.string(), 0), 0u) << out;
    EXPECT_NE(out.find("share/kestrova"), std::string::npos) << out;

    out = RunIn(start.path, {"KESTROVA_DATA=nowhere"}, {KESTROVA_BINARY}, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("KESTROVA_DATA=nowhere (" + (start.path / "nowhere").string() + ")"), std::string::npos) << out;
}

TEST(Install, CPackBuildsTheDebianPackageWithItsLibraryDependencies) {
    // The same install rules under /usr; installing it with apt is left to the README's steps
    // (a test does not change the machine's packages).
    TestFiles::TempFolder folder("kestrova-package");
    folder.keep = std::getenv("KESTROVA_KEEP_E2E_DIRS") != nullptr;
    std::string out;
    ASSERT_EQ(RunProgram({"cpack", "-G", "DEB", "--config", std::string(KESTROVA_BUILD_DIR) + "/CPackConfig.cmake",
                          "-B", folder.path.string()},
                         600s, &out),
              0)
        << out;
    std::string version;
    ASSERT_EQ(RunProgram({KESTROVA_BINARY, "--version"}, 60s, &version), 0);
    const std::string number = version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1);
    const fs::path package = folder.path / ("kestrova_" + number + "_amd64.deb");
    ASSERT_TRUE(fs::is_regular_file(package)) << out;

    std::string fields;
    ASSERT_EQ(RunProgram({"dpkg-deb", "--field", package.string(), "Package", "Version", "Architecture", "Section",
                          "Depends"},
                         60s, &fields),
              0);
    EXPECT_NE(fields.find("Package: kestrova\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Version: " + number + "\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Architecture: amd64\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Section: games\n"), std::string::npos) << fields;
    // Found by dpkg-shlibdeps from the executable, with versions.
    for (const char* library : {"libsdl2-2.0-0 (>=", "libsdl2-image-2.0-0 (>=", "libsdl2-mixer-2.0-0 (>=",
                                "libglew2.2 (>=", "libassimp5 (>=", "libc6 (>="})
        EXPECT_NE(fields.find(library), std::string::npos) << library << "\n" << fields;

    std::string contents;
    ASSERT_EQ(RunProgram({"dpkg-deb", "--contents", package.string()}, 60s, &contents), 0);
    for (const char* file : kInstalledFiles)
        EXPECT_NE(contents.find(std::string(" ./usr/") + file + "\n"), std::string::npos) << file;
    EXPECT_EQ(contents.find(".tex.bmp"), std::string::npos);
}

TEST(Install, AnInstalledGameReadsThePlayersSettingsAndSavesScreenshotsInThePlayersFolders) {
    // A small island as the installed data (its hand-made ".tex.png" beside the height map, so
    // nothing is painted), found through KESTROVA_DATA from an empty starting folder.
    XServer x;
    WorkDir data, start;
    data.CopyGameData();
    data.WriteConfig(320, 240);
    data.WriteSmallTerrain();
    data.WriteRgbPng("textures/objectmap.png", 32, 32, [](int a, int b) -> uint32_t {
        return a == 16 && b == 16 ? kStart : 0;
    });
    data.Write("config/settings.txt", "mouse_sensitivity = 99\n");
    TestFiles::TempFolder home("kestrova-home");
    home.Write(".config/kestrova/settings.txt", "# mine\nfield_of_view = 200\n");

    GameProcess game(x, start,
                     {"HOME=" + home.path.string(), "KESTROVA_DATA=" + data.Path().string(), "XDG_CACHE_HOME=",
                      "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_PICTURES_DIR="});
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    // The data's own settings first, then the player's over them, each named by its file.
    const std::string userSettings = (home.path / ".config/kestrova/settings.txt").string();
    const std::string out = game.Output();
    const size_t dataLine = out.find("config/settings.txt line 1: mouse_sensitivity must be a number from 0.1 to 10");
    const size_t userLine =
        out.find(userSettings + " line 2: field_of_view must be a number from 60 to 110, not \"200\"; using 80\n");
    EXPECT_NE(dataLine, std::string::npos) << out;
    EXPECT_NE(userLine, std::string::npos) << out;
    EXPECT_LT(dataLine, userLine) << out;

    game.Tap("F12");
    const fs::path screenshots = home.path / ".local/share/kestrova/screenshots";
    ASSERT_TRUE(game.WaitForOutput("Screenshot: " + screenshots.string() + "/kestrova-", 120s)) << game.Output();
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();

    ASSERT_TRUE(fs::is_directory(screenshots));
    EXPECT_EQ(std::distance(fs::directory_iterator(screenshots), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(data.Path() / "screenshots")) << "nothing is written into the data";
    // The starting folder holds only the harness's record of the game's output.
    for (const auto& entry : fs::directory_iterator(start.Path()))
        EXPECT_EQ(entry.path().filename(), "game-output.txt") << entry.path();
}
