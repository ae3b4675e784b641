// Islands of the player's own, played with --level DIR: every folder that cannot make a level
// that can be won is refused with the file and what is wrong, exit status 1 and no window;
// an island made by the test plays to a win as the game's own does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

constexpr int kSide = 256;         // both maps; 8 world units a pixel
constexpr int kCentre = 128;       // the player's start
constexpr uint32_t kRock = 0xFF00FF;
constexpr int kLand = 100, kSea = 10; // height bytes: 50 and 5 world units (the sea lies at 20)

// A square island of flat land in a deep sea, the start in its middle, the collecting place
// and six logs around it as in the game's own win.
struct Level {
    std::function<int(int, int)> height = [](int a, int b) {
        return a >= 28 && a < 228 && b >= 28 && b < 228 ? kLand : kSea;
    };
    std::vector<WorkDir::Placed> objects{{0, 0, kStart},  {0, 3, kWood},  {0, -3, kWood},
                                         {0, 6, kWood},   {0, -6, kWood}, {6, 0, kWood},
                                         {-6, 0, kWood},  {-9, 9, kCollectingPlace}};
    int objectMapSide = kSide;

    uint32_t ObjectAt(int a, int b) const {
        for (const WorkDir::Placed& p : objects)
            if (a == kCentre + p.da && b == kCentre + p.db)
                return p.colour;
        return 0;
    }
    void Write(WorkDir& dir, const std::string& folder) const {
        dir.WriteRgbPng(folder + "/heightmap.png", kSide, kSide,
                        [this](int a, int b) { return static_cast<uint32_t>(height(a, b)) * 0x010101u; });
        dir.WriteRgbPng(folder + "/objectmap.png", objectMapSide, objectMapSide,
                        [this](int a, int b) { return ObjectAt(a, b); });
        // A tiny painted texture of our own: painting the real one takes minutes under the sanitizers.
        dir.WriteRgbPng(folder + "/heightmap.png.tex.png", 16, 16,
                        [](int a, int b) -> uint32_t { return ((a + b) % 2) ? 0x6a8f3cu : 0xc2b280u; });
    }
};

// How the game says it: which line carries the message and what follows it.
enum class Form {
    kFolder, // "Engine Error: Level folder <folder><message>"
    kImage,  // "Image file <level folder>/<message>", then "Engine Error: Could not load image"
    kLevel,  // "Engine Error: <level folder>/<message>", where "@" in it stands for "<level folder>/"
    kColour, // "Object map <level folder>/<message>", then "Engine Error: Unknown object placed"
};

struct Refusal {
    const char* name;
    std::function<void(Level&)> change;   // to the good level
    std::function<void(WorkDir&)> damage; // to the written folder
    Form form;
    std::string message;
    std::string folderArgument = "mylevel";
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// A 45-byte PNG whose header claims 30000 × 30000 RGB pixels, and no pixel data.
const std::string kHugePng("\x89PNG\r\n\x1a\n"
                           "\x00\x00\x00\x0dIHDR\x00\x00\x75\x30\x00\x00\x75\x30\x08\x02\x00\x00\x00\x7b\x2b\x57\x30"
                           "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                           45);

void Nothing(Level&) {}
void Undamaged(WorkDir&) {}
// The objects with the one at offset (da, db) replaced, or added when none is there.
std::function<void(Level&)> Put(int da, int db, uint32_t colour) {
    return [=](Level& level) {
        for (WorkDir::Placed& p : level.objects)
            if (p.da == da && p.db == db) {
                p.colour = colour;
                return;
            }
        level.objects.push_back({da, db, colour});
    };
}
// Heights changed where `where(a, b)` holds.
std::function<void(Level&)> Raise(std::function<bool(int, int)> where, int byte) {
    return [=](Level& level) {
        auto before = level.height;
        level.height = [=](int a, int b) { return where(a, b) ? byte : before(a, b); };
    };
}

std::vector<Refusal> AllRefusals() {
    const std::string om = "objectmap.png: ";
    return {
        {"folderMissing", Nothing, Undamaged, Form::kFolder, ": it does not exist", "nowhere"},
        {"folderIsAFile", Nothing, [](WorkDir& dir) { dir.Write("afile", "not a folder\n"); }, Form::kFolder,
         ": it is not a folder", "afile"},
        {"heightMapMissing", Nothing, [](WorkDir& dir) { fs::remove(dir.Path() / "mylevel/heightmap.png"); },
         Form::kImage, "heightmap.png: Couldn't open "},
        {"heightMapIsAFolder", Nothing,
         [](WorkDir& dir) {
             fs::remove(dir.Path() / "mylevel/heightmap.png");
             fs::create_directories(dir.Path() / "mylevel/heightmap.png");
         },
         Form::kImage, "heightmap.png: this is a folder, not an image file"},
        {"objectMapNotAnImage", Nothing, [](WorkDir& dir) { dir.Write("mylevel/objectmap.png", "words\n"); },
         Form::kImage, "objectmap.png: not a PNG, JPEG, BMP or TGA image"},
        {"hugeObjectMap", Nothing, [](WorkDir& dir) { dir.Write("mylevel/objectmap.png", kHugePng); }, Form::kImage,
         "objectmap.png: PNG header claims 30000 x 30000 pixels; at most 8192 on a side are accepted"},
        {"heightMapNotAMultipleOf8", Nothing,
         [](WorkDir& dir) { dir.WriteRgbPng("mylevel/heightmap.png", 60, 64, [](int, int) { return 0x646464u; }); },
         Form::kLevel, "heightmap.png: the height map is 60 x 64 pixels; both sides must be multiples of 8"},
        {"mapsOfDifferentSizes", [](Level& level) { level.objectMapSide = 128; }, Undamaged, Form::kLevel,
         om + "the object map is 128 x 128 pixels and the height map @heightmap.png 256 x 256; both must be the "
              "same size"},
        {"unknownColour", Put(9, 9, 0x808080), Undamaged, Form::kColour,
         "objectmap.png: pixel (137, 137) has colour (128, 128, 128), which stands for no object"},
        {"noStart", Put(0, 0, 0), Undamaged, Form::kLevel, om + "no player start (a pixel of colour 255, 255, 0)"},
        {"twoStarts", Put(20, 20, kStart), Undamaged, Form::kLevel,
         om + "more than one player start, at pixel (128, 128) and pixel (148, 148)"},
        {"noCollectingPlace", Put(-9, 9, 0), Undamaged, Form::kLevel,
         om + "no collecting place (a pixel of colour 0, 255, 255)"},
        {"fiveLogs", Put(-6, 0, 0), Undamaged, Form::kLevel,
         om + "5 wood logs (pixels of colour 255, 255, 255); a game needs at least 6"},
        {"startUnderWater", Raise([](int a, int b) { return a == kCentre && b == kCentre; }, kSea), Undamaged,
         Form::kLevel, om + "the player start at pixel (128, 128) lies under water"},
        {"collectingPlaceInsideARock", Put(-9, 10, kRock), Undamaged, Form::kLevel,
         om + "the collecting place at pixel (119, 137) lies inside the rock at pixel (119, 138)"},
        // A mesa 60 units above the land, its sides one sample wide, with a log on top.
        {"logBehindACliff",
         Raise([](int a, int b) { return a >= kCentre + 3 && a <= kCentre + 9 && b >= kCentre - 3 && b <= kCentre + 3; },
               220),
         Undamaged, Form::kLevel,
         om + "the wood log at pixel (134, 128) cannot be reached on foot from the player start at pixel (128, 128)"},
        // A moat of deep water round the log at offset (0, -6).
        {"logAcrossDeepWater",
         Raise([](int a, int b) { return std::max(std::abs(a - kCentre), std::abs(b - (kCentre - 6))) == 2; }, kSea),
         Undamaged, Form::kLevel,
         om + "the wood log at pixel (128, 122) cannot be reached on foot from the player start at pixel (128, 128)"},
    };
}

// The lines the game must print for a refusal.
std::vector<std::string> ExpectedLines(const Refusal& refusal, const fs::path& workDir) {
    const std::string level = (workDir / "mylevel").string() + "/";
    switch (refusal.form) {
    case Form::kFolder:
        return {"\nEngine Error: Level folder " + (workDir / refusal.folderArgument).string() + refusal.message + "\n"};
    case Form::kImage:
        return {"Image file " + level + refusal.message, "\nEngine Error: Could not load image\n"};
    case Form::kColour:
        return {"Object map " + level + refusal.message + "\n", "\nEngine Error: Unknown object placed\n"};
    case Form::kLevel: break;
    }
    std::string message = refusal.message;
    const size_t at = message.find('@');
    if (at != std::string::npos)
        message.replace(at, 1, level);
    return {"\nEngine Error: " + level + message + "\n"};
}

class RefusedLevel : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedLevel, StopsWithTheFileAndWhatIsWrongBeforeAnyWindow) {
    const Refusal& refusal = GetParam();
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(320, 240);
    Level level;
    refusal.change(level);
    level.Write(dir, "mylevel");
    refusal.damage(dir);
    const std::vector<std::string> expected = ExpectedLines(refusal, dir.Path());

    GameProcess game(x, dir, {}, {"--level", refusal.folderArgument});
    EXPECT_EQ(game.WaitForExit(120s), 1) << game.Output();
    const std::string out = game.Output();
    for (const std::string& message : expected)
        EXPECT_NE(out.find(message), std::string::npos) << "expected \"" << message << "\" in:\n" << out;
    EXPECT_EQ(out.find("Using OpenGL"), std::string::npos) << "a window opened:\n" << out;
    EXPECT_EQ(out.find("ERROR: AddressSanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
    // Nothing written: no painted texture beside the height map.
    EXPECT_FALSE(fs::exists(dir.Path() / "mylevel/heightmap.png.tex.bmp"));
}

INSTANTIATE_TEST_SUITE_P(E2E, RefusedLevel, ::testing::ValuesIn(AllRefusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace

// The game played to a win on the test's own island, given by a relative folder: six logs
// taken and delivered, the win screen over the middle of the window.
TEST(LevelFolder, AnIslandMadeByTheTestIsPlayedToAWin) {
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(640, 480);
    Level().Write(dir, "islands/flat");

    GameProcess game(x, dir, {}, {"--level", "islands/flat"});
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2"); // a frame-rate line every frame tells us how many frames have passed
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);
    PlayTheSixLogWin(game);
    EXPECT_EQ(CountDistanceLines(game.Output()), 6) << game.Output();
    const fs::path shot = dir.Path() / "win-shot.png";
    ASSERT_TRUE(game.Screenshot(shot));
    const Rgb screen = AverageColour(shot, 320 - 100, 240 - 50, 200, 100);
    const Rgb image = AverageColour(dir.Path() / "textures/win.png", 440 - 100, 200 - 50, 200, 100);
    EXPECT_NEAR(screen.r, image.r, 12.0) << shot;
    EXPECT_NEAR(screen.g, image.g, 12.0);
    EXPECT_NEAR(screen.b, image.b, 12.0);
    if (HasFailure())
        fs::copy_file(shot, fs::path(KESTROVA_RUN_DIR) / "level-win-shot-failed.png",
                      fs::copy_options::overwrite_existing);
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

// --island: generated into the player's cache folder on the first start, played from there on
// the next; "random" says which seed it drew, and that island is kept under its seed.
TEST(GeneratedIsland, IsGeneratedOnceIntoTheCacheAndPlayedAgainFromIt) {
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(320, 240);
    const std::vector<std::string> env{"XDG_CACHE_HOME=" + (dir.Path() / "cache").string()};
    const fs::path island = dir.Path() / "cache/kestrova/islands/31337";
    // A tiny painted texture of our own, ready beside the height map to come, so that nothing
    // is painted (minutes under the sanitizers).
    dir.WriteRgbPng("cache/kestrova/islands/31337/heightmap.png.tex.png", 16, 16,
                    [](int a, int b) -> uint32_t { return ((a + b) % 2) ? 0x6a8f3cu : 0xc2b280u; });
    for (int start = 0; start < 2; ++start) {
        GameProcess game(x, dir, env, {"--island", "31337"});
        ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
        EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
        EXPECT_EQ(Count(game.Output(), "Generating island 31337 into " + island.string()), start == 0 ? 1 : 0)
            << game.Output();
        EXPECT_EQ(ImageSize(island / "heightmap.png"), std::make_pair(256, 256));
        EXPECT_EQ(ImageSize(island / "objectmap.png"), std::make_pair(256, 256));
        EXPECT_FALSE(fs::exists(island / "heightmap.png.tex.bmp"));
    }

    // A random seed is printed; its level is refused like any other when a demo does not fit,
    // so the game stops before any window, and the island stays in the cache under its seed.
    GameProcess random(x, dir, env, {"--island", "random", "--play", "missing.kdm"});
    EXPECT_EQ(random.WaitForExit(120s), 1) << random.Output();
    const std::string out = random.Output();
    const size_t at = out.find("Island seed ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string seed = out.substr(at + 12, out.find(' ', at + 12) - (at + 12));
    EXPECT_NE(out.find("(kestrova --island " + seed + " plays it again)"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir.Path() / "cache/kestrova/islands" / seed / "objectmap.png")) << out;
    EXPECT_EQ(out.find("Using OpenGL"), std::string::npos) << out;
}

// A demo belongs to its level: the shipped one, recorded on the game's own island, is refused
// on an island of the player's before any window opens.
TEST(LevelFolder, ADemoOfTheGamesOwnIslandIsRefusedOnAnother) {
    XServer x;
    WorkDir dir;
    dir.CopyGameData();
    dir.WriteConfig(320, 240);
    Level().Write(dir, "mylevel");
    const std::string demo = std::string(KESTROVA_SOURCE_DIR) + "/demos/island.kdm";
    GameProcess game(x, dir, {}, {"--level", "mylevel", "--play", demo});
    EXPECT_EQ(game.WaitForExit(120s), 1) << game.Output();
    EXPECT_NE(game.Output().find(demo + ": a demo of another level"), std::string::npos) << game.Output();
    EXPECT_EQ(game.Output().find("Using OpenGL"), std::string::npos) << game.Output();
}
