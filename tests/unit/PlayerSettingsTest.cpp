// The optional player settings file: "key = value" lines with comments; each unusable line is
// reported once, naming the file and line, and leaves its setting at the default.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "config/PlayerSettings.h"

using Engine::PlayerSettings;

namespace {

// One settings text with the values expected after reading it. Rows are filled by position, so a
// new field belongs at the end with a default, or every row shifts.
struct Case {
    const char* name;
    const char* text;
    float sensitivity, fieldOfView;
    bool invert, vsync;
    const char* problem; // a part of the one reported line, or "" for none
    // From here on the fields have defaults equal to those of PlayerSettings. A short row
    // therefore also checks that the settings it leaves out stayed at their defaults, and a
    // changed default has to be changed here too. A row that sets a late field must spell out all
    // the fields before it.
    float waterResolution = 1.0f;
    float volume = 100.0f;
    bool pauseOnFocusLoss = true;
    PlayerSettings::WaterDetail waterDetail = PlayerSettings::WaterDetail::kFast;
    bool groundDetail = true;
    PlayerSettings::Detail palmDetail = PlayerSettings::Detail::kFast;
    PlayerSettings::Detail terrainDetail = PlayerSettings::Detail::kFast;
    float renderScale = 1.0f;
};

constexpr auto kFullWater = PlayerSettings::WaterDetail::kFull;
// Also used for the water column in some rows. That compiles because WaterDetail and Detail name
// the same type; if they became separate enums, those rows would need a water constant of their
// own.
constexpr auto kFast = PlayerSettings::Detail::kFast;
constexpr auto kFull = PlayerSettings::Detail::kFull;

// A refused value leaves the setting as it was at that moment, which is the default only if no
// earlier line changed it: after "volume = 30", the line "volume = -5" is reported with "using 30"
// and 30 stays.
TEST(PlayerSettings, EachLineSetsItsValueOrIsReportedAndLeftAtTheDefault) {
    const Case cases[] = {
        {"empty file", "", 1.0f, 80.0f, false, false, ""},
        {"every key",
         "mouse_sensitivity = 2.5\ninvert_mouse_y = true\nfield_of_view = 95\nvsync = TRUE\nwater_resolution = 0.5\n"
         "volume = 40\n",
         2.5f, 95.0f, true, true, "", 0.5f, 40.0f},
        {"comments, blanks, spaces and CR", "# mine\n\n  mouse_sensitivity=0.5   # slower\r\n\t vsync = false\n", 0.5f,
         80.0f, false, false, ""},
        {"the range's ends", "mouse_sensitivity = 0.1\nfield_of_view = 110\n", 0.1f, 110.0f, false, false, ""},
        {"below the range", "mouse_sensitivity = 0.05\n", 1.0f, 80.0f, false, false,
         "settings.txt line 1: mouse_sensitivity must be a number from 0.1 to 10, not \"0.05\"; using 1"},
        {"above the range", "\nfield_of_view = 170\n", 1.0f, 80.0f, false, false,
         "settings.txt line 2: field_of_view must be a number from 60 to 110"},
        {"not a number", "field_of_view = wide\n", 1.0f, 80.0f, false, false, "not \"wide\""},
        {"a number with a tail", "mouse_sensitivity = 2x\n", 1.0f, 80.0f, false, false, "not \"2x\""},
        {"not a number at all", "mouse_sensitivity = nan\n", 1.0f, 80.0f, false, false, "not \"nan\""},
        {"not true or false", "invert_mouse_y = yes\n", 1.0f, 80.0f, false, false,
         "line 1: invert_mouse_y must be true or false, not \"yes\"; using false"},
        {"unknown key", "gamma = 2\nmouse_sensitivity = 3\n", 3.0f, 80.0f, false, false,
         "line 1: unknown setting \"gamma\"; ignored"},
        {"no equals sign", "vsync true\n", 1.0f, 80.0f, false, false, "line 1: expected \"key = value\""},
        {"empty value", "vsync =\n", 1.0f, 80.0f, false, false, "vsync must be true or false, not \"\""},
        {"water pictures too small", "water_resolution = 0.1\n", 1.0f, 80.0f, false, false,
         "water_resolution must be a number from 0.25 to 1, not \"0.1\"; using 1"},
        {"silence is a volume", "volume = 0\n", 1.0f, 80.0f, false, false, "", 1.0f, 0.0f},
        {"louder than full", "volume = 150\n", 1.0f, 80.0f, false, false,
         "line 1: volume must be a number from 0 to 100, not \"150\"; using 100"},
        {"a volume in words", "volume = loud\n", 1.0f, 80.0f, false, false, "volume must be a number"},
        {"playing on beside another window", "pause_on_focus_loss = false\n", 1.0f, 80.0f, false, false, "", 1.0f,
         100.0f, false},
        {"a bad value keeps the pause", "pause_on_focus_loss = never\n", 1.0f, 80.0f, false, false,
         "line 1: pause_on_focus_loss must be true or false, not \"never\"; using true"},
        {"a bad volume keeps an earlier good one", "volume = 30\nvolume = -5\n", 1.0f, 80.0f, false, false,
         "line 2: volume must be a number from 0 to 100, not \"-5\"; using 30", 1.0f, 30.0f},
        {"the water's full path", "water_detail = full\n", 1.0f, 80.0f, false, false, "", 1.0f, 100.0f, true,
         kFullWater},
        {"an unknown water path", "water_detail = full\nwater_detail = best\n", 1.0f, 80.0f, false, false,
         "line 2: water_detail must be fast or full, not \"best\"; using full", 1.0f, 100.0f, true, kFullWater},
        {"water paths are lower case", "water_detail = Fast\n", 1.0f, 80.0f, false, false,
         "line 1: water_detail must be fast or full, not \"Fast\"; using fast"},
        {"every palm from its near model", "palm_detail = full\n", 1.0f, 80.0f, false, false, "", 1.0f, 100.0f, true,
         kFast, true, kFull},
        {"an unknown palm path keeps the water's", "water_detail = full\npalm_detail = none\n", 1.0f, 80.0f, false,
         false, "line 2: palm_detail must be fast or full, not \"none\"; using fast", 1.0f, 100.0f, true, kFullWater,
         true, kFast},
        {"the island at the height map's own resolution everywhere", "terrain_detail = full\n", 1.0f, 80.0f, false,
         false, "", 1.0f, 100.0f, true, kFast, true, kFast, kFull},
        {"an unknown terrain path", "terrain_detail = coarse\n", 1.0f, 80.0f, false, false,
         "line 1: terrain_detail must be fast or full, not \"coarse\"; using fast"},
        {"the ground without its detail", "ground_detail = off\n", 1.0f, 80.0f, false, false, "", 1.0f, 100.0f, true,
         PlayerSettings::WaterDetail::kFast, false},
        {"the ground's detail back on", "ground_detail = off\nground_detail = on\n", 1.0f, 80.0f, false, false, ""},
        {"the view at half the window's size", "render_scale = 0.5\n", 1.0f, 80.0f, false, false, "", 1.0f, 100.0f,
         true, kFast, true, kFast, kFast, 0.5f},
        {"the view at three quarters", "render_scale = 0.75\nrender_scale = 1.5\n", 1.0f, 80.0f, false, false,
         "line 2: render_scale must be a number from 0.5 to 1, not \"1.5\"; using 0.75", 1.0f, 100.0f, true, kFast,
         true, kFast, kFast, 0.75f},
        {"a view too small to read", "render_scale = 0.25\n", 1.0f, 80.0f, false, false,
         "line 1: render_scale must be a number from 0.5 to 1, not \"0.25\"; using 1"},
        {"ground detail is on or off", "ground_detail = off\nground_detail = true\n", 1.0f, 80.0f, false, false,
         "line 2: ground_detail must be on or off, not \"true\"; using off", 1.0f, 100.0f, true,
         PlayerSettings::WaterDetail::kFast, false},
    };
    for (const Case& c : cases) {
        // A new object for each row, so values set by one row cannot leak into the next.
        PlayerSettings settings;
        std::istringstream in(c.text);
        std::ostringstream problems;
        // The last argument is just the name to put into the messages; the text itself comes from
        // the stream. Read returns normally after a bad line and goes on, as the row with the
        // unknown key shows: the sensitivity on the line after it is still set to 3.
        settings.Read(in, problems, "config/settings.txt");
        // All values are checked in every row, the reported ones included, so a bad line that
        // disturbs some other setting is caught. The row's name is printed on failure, since the
        // line number is the same for the whole table.
        EXPECT_FLOAT_EQ(settings.mouseSensitivity, c.sensitivity) << c.name;
        EXPECT_FLOAT_EQ(settings.fieldOfView, c.fieldOfView) << c.name;
        EXPECT_EQ(settings.invertMouseY, c.invert) << c.name;
        EXPECT_EQ(settings.vsync, c.vsync) << c.name;
        EXPECT_FLOAT_EQ(settings.waterResolution, c.waterResolution) << c.name;
        EXPECT_FLOAT_EQ(settings.volume, c.volume) << c.name;
        EXPECT_EQ(settings.pauseOnFocusLoss, c.pauseOnFocusLoss) << c.name;
        EXPECT_EQ(settings.waterDetail, c.waterDetail) << c.name;
        EXPECT_EQ(settings.palmDetail, c.palmDetail) << c.name;
        EXPECT_EQ(settings.terrainDetail, c.terrainDetail) << c.name;
        EXPECT_EQ(settings.groundDetail, c.groundDetail) << c.name;
        EXPECT_FLOAT_EQ(settings.renderScale, c.renderScale) << c.name;
        const std::string reported = problems.str();
        // Wrapped in a string to test the text; comparing the two char pointers would compare
        // addresses.
        if (std::string(c.problem).empty()) {
            // A good text must produce no output at all, not even a note.
            EXPECT_EQ(reported, "") << c.name;
        } else {
            // Rows give just the telling part of the message, so this looks for it anywhere in the
            // output.
            EXPECT_NE(reported.find(c.problem), std::string::npos) << c.name << ": " << reported;
            // With a start position of 0, rfind can match nowhere but at the beginning, so this
            // asks whether the output starts with the file's full name and the word "line".
            EXPECT_EQ(reported.rfind("config/settings.txt line ", 0), 0u) << c.name << ": " << reported;
            // One line break means one message: a bad line is reported once, and the good lines
            // around it add nothing.
            EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << c.name << ": " << reported;
        }
    }
}

// Works like the table above, but compares the complete output, so the wording, the file name, the
// line number and the closing line break are all fixed here.
TEST(PlayerSettings, TheControllersLookSpeedAndDeadZoneTakeOnlyTheirRanges) {
    struct ControllerCase {
        const char* name;
        const char* text;
        float lookSpeed, deadZone;
        const char* problem; // the whole reported line, or "" for none
    };
    // The ranges again include their ends: 720 and 0 are taken as they are. The dead zone stops at
    // 0.9, so 1 is refused and 0.2 stays in use.
    const ControllerCase cases[] = {
        {"the defaults", "", 180.0f, 0.2f, ""},
        {"both set", "controller_look_speed = 90\ncontroller_dead_zone = 0.35\n", 90.0f, 0.35f, ""},
        {"the ranges' ends", "controller_look_speed = 720\ncontroller_dead_zone = 0\n", 720.0f, 0.0f, ""},
        {"too slow to turn", "controller_look_speed = 5\n", 180.0f, 0.2f,
         "config/settings.txt line 1: controller_look_speed must be a number from 10 to 720, not \"5\"; using 180\n"},
        {"a dead zone over the whole stick", "controller_dead_zone = 1\n", 180.0f, 0.2f,
         "config/settings.txt line 1: controller_dead_zone must be a number from 0 to 0.9, not \"1\"; using 0.2\n"},
        {"a negative dead zone", "controller_dead_zone = -0.1\n", 180.0f, 0.2f,
         "config/settings.txt line 1: controller_dead_zone must be a number from 0 to 0.9, not \"-0.1\"; using 0.2\n"},
        {"a speed in words", "\ncontroller_look_speed = fast\n", 180.0f, 0.2f,
         "config/settings.txt line 2: controller_look_speed must be a number from 10 to 720, not \"fast\"; using 180\n"},
    };
    for (const ControllerCase& c : cases) {
        // Starts from the defaults each time, 180 and 0.2, which the refused values must leave
        // standing.
        PlayerSettings settings;
        std::istringstream in(c.text);
        std::ostringstream problems;
        settings.Read(in, problems, "config/settings.txt");
        EXPECT_FLOAT_EQ(settings.controllerLookSpeed, c.lookSpeed) << c.name;
        EXPECT_FLOAT_EQ(settings.controllerDeadZone, c.deadZone) << c.name;
        // An exact comparison covers both sides: a row with a problem must report precisely that
        // line, and a row without one must report nothing.
        EXPECT_EQ(problems.str(), c.problem) << c.name;
    }
}

} // namespace
