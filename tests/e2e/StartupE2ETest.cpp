// The real game binary: configuration echo, start-up messages, function keys, the ways out.

#include <gtest/gtest.h>

#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

// The whole game with its generated data, in a small window.
struct MinimalGame : ::testing::Test {
    XServer x;
    // The members are built in this order and torn down in reverse. A GameProcess is a local of
    // the test body, so it is gone before the working directory and the X server it was given.
    WorkDir dir;
    void SetUp() override {
        dir.CopyGameData();
        // These four lines are width, height, gamma and window mode, in that order. The words
        // after 640 are deliberate: a line need only start with its number, and the echo test
        // expects the text back whole.
        dir.Write("config/vars.txt", "640 pixels wide\n480\n25\nfalse\n");
    }
};

} // namespace

TEST_F(MinimalGame, EchoesTheConfigurationAndReportsItsStartUp) {
    GameProcess game(x, dir);
    // The second "Linking program" means that both materials have got past compiling, so the copy
    // of the output taken next already holds all four shader lines.
    ASSERT_TRUE(game.WaitForOutput("Linking program", 300s, 2)) << game.Output();
    const std::string out = game.Output();
    // Searching backwards from position 0 can match only at the very start, so the echo has to be
    // the first thing the game prints; a single line before it gives npos instead of 0.
    EXPECT_EQ(out.rfind("Initializing with WIDTH:640 pixels wide\n"
                        "Initializing with HEIGHT:480\n"
                        "Initializing with GAMMA:25\n"
                        "Initializing in WINDOWMODE:false\n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("Using OpenGL Version: "), std::string::npos);
    for (const char* line :
         {"Compiling shader : materials/default_material.vert\n", "Compiling shader : materials/default_material.frag\n",
          "Compiling shader : materials/depth_material.vert\n", "Compiling shader : materials/depth_material.frag\n"})
        EXPECT_EQ(Count(out, line), 1) << line;
    // The scene material is built before the depth material.
    EXPECT_LT(out.find("default_material.vert"), out.find("depth_material.vert"));
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(MinimalGame, FunctionKeysPrintTheirMessagesAndEscapeEndsTheGame) {
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();

    game.Tap("F1");
    // This is the last line of the help, so once it is there the whole block can be compared.
    ASSERT_TRUE(game.WaitForOutput("F9: Enable/Disable blending\n", 120s)) << game.Output();
    // Held as one string so that a single count checks wording, order and that nothing is printed
    // in between. The spaces before some line ends are part of the match.
    const std::string help = "Help? Here is some help (F1) \n"
                             "WASD: Walk around\n"
                             "Space: Jump!\n"
                             "E: Chop a palm\n"
                             "F1: Call for help! \n"
                             "F2: Show FPS\n"
                             "F3: Wireframe on/of\n"
                             "F4: Texture Sampling quality \n"
                             "F5: Mip mapping quality\n"
                             "F6: Enable/Disable God mode\n"
                             "F7: Call/Uncall Helicopter\n"
                             "F8: Enable/Disable view frustum culling \n"
                             "F9: Enable/Disable blending\n";
    EXPECT_EQ(Count(game.Output(), help), 1) << game.Output();

    struct KeyMessage {
        const char* key;
        const char* message;
    };
    // The order matters, as each press moves on from the state the last one left: F5 steps through
    // 1, 2, 3, 4 and back to 0, and the other keys go there and back. No message occurs twice, so
    // an earlier press can't satisfy a later wait.
    const KeyMessage presses[] = {
        {"F3", "F3: Enabling Wireframe\n"},
        {"F3", "F3: Disabling Wireframe\n"},
        {"F4", "F4: Setting Texture Sampling Quality to GL_NEAREST\n"},
        {"F4", "F4: Setting Texture Sampling Quality to GL_LINEAR\n"},
        {"F5", "F5: Setting Mip Map Level to: 1\n"},
        {"F5", "F5: Setting Mip Map Level to: 2\n"},
        {"F5", "F5: Setting Mip Map Level to: 3\n"},
        {"F5", "F5: Setting Mip Map Level to: 4\n"},
        {"F5", "F5: Setting Mip Map Level to: 0\n"},
        {"F6", "F6: God mode enabled\n"},
        {"F6", "F6: God mode disabled\n"},
        {"F7", "F7: Call Helicopter\n"},
        {"F7", "F7: Uncall Helicopter\n"},
        {"F8", "F8: Disabling Frustum Culling\n"},
        {"F8", "F8: Enabling Frustum Culling\n"},
        {"F9", "F9: Disabling Blending\n"},
        {"F9", "F9: Enabling Blending\n"},
    };
    // Each message is awaited before the next key goes down. A missing one is recorded without
    // ending the loop, so one run shows every key that fails.
    for (const KeyMessage& press : presses) {
        game.Tap(press.key);
        EXPECT_TRUE(game.WaitForOutput(press.message, 120s)) << press.key << " should print " << press.message;
    }
    // F2 turns the frame-rate line on.
    game.Tap("F2");
    // Three lines rather than one show that the rate keeps being printed.
    EXPECT_TRUE(game.WaitForOutput("FPS: ", 120s, 3));

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(MinimalGame, ClosingTheWindowEndsTheGameWithStatusZero) {
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    game.CloseWindow();
    EXPECT_EQ(game.WaitForExit(120s), 0) << game.Output();
}

TEST_F(MinimalGame, AMissingSceneShaderStopsTheGameWithItsPath) {
    // Removed after SetUp has copied the data and before the game starts in that directory.
    std::filesystem::remove(dir.Path() / "materials/default_material.vert");
    GameProcess game(x, dir);
    EXPECT_EQ(game.WaitForExit(120s), 1);
    const std::string out = game.Output();
    EXPECT_NE(out.find("Impossible to open materials/default_material.vert. Are you in the right directory?\n"),
              std::string::npos)
        << out;
    // Nothing after the scene material was attempted.
    EXPECT_EQ(out.find("depth_material"), std::string::npos) << out;
}

// Configuration files the game must refuse with a clear message and status 1, never a crash.
struct BadConfig {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* content; // nullptr: no file at all
    // A fragment of the message, found anywhere in the output.
    const char* expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in BadConfig's namespace; it
// makes a failure show the case's name.
void PrintTo(const BadConfig& config, std::ostream* out) { *out << config.name; }

// Not built on MinimalGame, whose SetUp writes a valid vars.txt and would spoil the "missing"
// case.
class BadConfiguration : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfiguration, IsRefusedWithAMessageNamingTheFileAndStatusOne) {
    XServer x;
    WorkDir dir;
    dir.CopyMaterials();
    if (GetParam().content)
        dir.Write("config/vars.txt", GetParam().content);
    GameProcess game(x, dir);
    EXPECT_EQ(game.WaitForExit(60s), 1);
    const std::string out = game.Output();
    EXPECT_NE(out.find("Engine Error: "), std::string::npos) << out;
    EXPECT_NE(out.find("config/vars.txt"), std::string::npos) << out;
    EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
    // A good start prints this line, so its absence shows that the refusal came before OpenGL was
    // up.
    EXPECT_EQ(out.find("Using OpenGL Version"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    E2E, BadConfiguration,
    ::testing::Values(BadConfig{"missing", nullptr, "holds no config/vars.txt"},
                      BadConfig{"empty", "", "line 1 is missing"},
                      BadConfig{"short", "640\n480\n", "line 3 is missing"},
                      BadConfig{"nonNumericWidth", "wide\n480\n10\nfalse\n", "line 1 must start with a whole number"},
                      BadConfig{"zeroHeight", "640\n0\n10\nfalse\n", "line 2"},
                      BadConfig{"negativeWidth", "-640\n480\n10\nfalse\n", "line 1"},
                      BadConfig{"yesAsFlag", "640\n480\n10\nyes\n", "line 4"}),
    [](const ::testing::TestParamInfo<BadConfig>& info) { return std::string(info.param.name); });

TEST_F(MinimalGame, ABadLineInTheSettingsFileIsNamedAndTheGameStillPlays) {
    dir.Write("config/settings.txt", "# my settings\nfield_of_view = 200\nmouse_sensitivity = 2\nvsync = maybe\n");
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    const std::string out = game.Output();
    EXPECT_EQ(Count(out, "config/settings.txt line 2: field_of_view must be a number from 60 to 110, not \"200\"; "
                         "using 80\n"),
              1)
        << out;
    EXPECT_EQ(Count(out, "config/settings.txt line 4: vsync must be true or false, not \"maybe\"; using false\n"), 1)
        << out;
    EXPECT_EQ(Count(out, "config/settings.txt"), 2) << "the good line is not reported\n" << out;
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(MinimalGame, F12SavesTheWindowAsAPngInTheScreenshotsFolder) {
    GameProcess game(x, dir);
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    for (int shot = 1; shot <= 2; ++shot) {
        game.Tap("F12");
        // Waits for as many lines as there have been shots, so the second press can't be satisfied
        // by the first one's line.
        ASSERT_TRUE(game.WaitForOutput("Screenshot: screenshots/kestrova-", 120s, shot)) << game.Output();
    }
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();

    // Two files, both 640 × 480 PNGs of the picture (not black), named as printed.
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "screenshots"))
        shots.push_back(entry.path());
    // Two shots under the same name would leave one file and fail here.
    ASSERT_EQ(shots.size(), 2u) << game.Output();
    for (const fs::path& shot : shots) {
        // The directory is listed in no particular order, so each file is looked up by name; the
        // line end keeps a longer printed name from matching.
        EXPECT_NE(game.Output().find("Screenshot: screenshots/" + shot.filename().string() + "\n"), std::string::npos)
            << shot;
        EXPECT_EQ(ImageSize(shot), std::make_pair(640, 480)) << shot;
        const Rgb whole = AverageColour(shot, 0, 0, 640, 480);
        // The sum of three channel averages: 12 + 10 + 9 = 31 passes, a black picture gives 0.
        EXPECT_GT(whole.r + whole.g + whole.b, 30.0) << shot;
    }
}
