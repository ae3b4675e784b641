// The configuration file: four value lines, echoed as they are accepted; bad lines refused.

#include <gtest/gtest.h>

#include <sstream>

#include "config/GameConfig.h"

using namespace Engine;

TEST(GameConfig, ParseLeadingIntTakesTheNumberAtTheStartOfALine) {
    struct Case {
        const char* line;
        // Holds no value when the line does not start with a number or the number does not fit an
        // int. Blanks before the number and any text after it are tolerated, but a sign must touch
        // its digits: "-3" parses, " - 3" does not. 99999999999 is refused rather than clamped.
        std::optional<int> value;
    } cases[] = {
        {"1280", 1280},  {"1280 abc", 1280}, {"  720", 720}, {"+15", 15},        {"-3", -3},
        {"25\tgamma", 25}, {"abc", std::nullopt}, {"", std::nullopt}, {" - 3", std::nullopt},
        {"99999999999", std::nullopt}, {"x1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingInt(c.line), c.value) << '"' << c.line << '"';
}

TEST(GameConfig, ParseBoolAcceptsExactlyFourSpellings) {
    EXPECT_EQ(ParseBool("true"), true);
    EXPECT_EQ(ParseBool("TRUE"), true);
    EXPECT_EQ(ParseBool("false"), false);
    EXPECT_EQ(ParseBool("FALSE"), false);
    // The comparison covers the whole string, so mixed case or a blank on either side is enough to
    // be refused.
    for (const char* other : {"True", "yes", "1", "", "true ", " false"})
        EXPECT_EQ(ParseBool(other), std::nullopt) << '"' << other << '"';
}

TEST(GameConfig, BrightnessIsTheWholeNumberOfTenths) {
    struct Case {
        int tenths;
        // Tenths divided by ten with the fraction dropped towards zero: 19 gives 1, 9 gives 0, and
        // -15 gives -1 rather than -2. Whole numbers this small are exact in a float, so the check
        // below can compare for equality.
        float brightness;
    } cases[] = {{25, 2.0f}, {9, 0.0f}, {10, 1.0f}, {15, 1.0f}, {19, 1.0f}, {20, 2.0f}, {-15, -1.0f}};
    for (const Case& c : cases) {
        GameConfig config;
        config.brightnessTenths = c.tenths;
        EXPECT_EQ(config.Brightness(), c.brightness) << c.tenths;
    }
}

TEST(GameConfig, ReadEchoesEachLineAsWritten) {
    // Covers the tolerated oddities: text after the width is echoed but not parsed, the carriage
    // return after 720 is missing from the echo, and a fifth line is neither echoed nor reported.
    std::istringstream in("1280 abc\n720\r\n25\nTRUE\nignored\n");
    std::ostringstream echo;
    GameConfig config;
    EXPECT_EQ(config.Read(in, echo, "config/vars.txt"), "");
    EXPECT_EQ(config.width, 1280);
    EXPECT_EQ(config.height, 720);
    EXPECT_EQ(config.Brightness(), 2.0f);
    EXPECT_TRUE(config.fullscreen);
    EXPECT_EQ(echo.str(), "Initializing with WIDTH:1280 abc\n"
                          "Initializing with HEIGHT:720\n"
                          "Initializing with GAMMA:25\n"
                          "Initializing in WINDOWMODE:TRUE\n");
}

TEST(GameConfig, ReadRefusesBadFilesNamingTheLine) {
    struct Case {
        const char* content;
        const char* problem;
        // The whole expected echo, or null to skip that check. A refused line is not echoed while
        // the accepted ones before it are: with height 0, just the width line appears.
        const char* echoed;
    } cases[] = {
        {"", "config/vars.txt line 1 is missing", ""},
        {"abc\n720\n10\nfalse\n", "config/vars.txt line 1 must start with a whole number", ""},
        {"640\n", "config/vars.txt line 2 is missing", "Initializing with WIDTH:640\n"},
        {"640\n0\n10\nfalse\n", "config/vars.txt line 2: the window height must be between 1 and",
         "Initializing with WIDTH:640\n"},
        {"-640\n480\n10\nfalse\n", "config/vars.txt line 1: the window width must be between", ""},
        {"640\n480\nbright\nfalse\n", "config/vars.txt line 3 must start with a whole number", nullptr},
        {"640\n480\n10\n", "config/vars.txt line 4 is missing", nullptr},
        {"640\n480\n10\nyes\n", "config/vars.txt line 4: the full-screen flag must be", nullptr},
        {"640\n480\n10\nTrue\n", "config/vars.txt line 4", nullptr},
    };
    for (const Case& c : cases) {
        // Streams and config are new for each case, so neither echoed text nor accepted values
        // carry over.
        std::istringstream in(c.content);
        std::ostringstream echo;
        GameConfig config;
        const std::string problem = config.Read(in, echo, "config/vars.txt");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The table can thus leave out the end of a message, such as the upper limit
        // after "between 1 and".
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << "got: " << problem;
        if (c.echoed) {
            EXPECT_EQ(echo.str(), c.echoed);
        }
    }
}
