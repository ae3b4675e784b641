// The command line: each option alone and together, values after a space or "=", and every
// mistake refused with a line naming the word at fault.

#include <gtest/gtest.h>

#include <vector>

#include "config/CommandLine.h"

using Engine::CommandLine;

namespace {

// A helper puts a program name in front of a test's words, as argv[0], and hands count and array
// to CommandLine::Parse. The string that comes back is the verdict, empty for an accepted line and
// otherwise the message, and what was understood is read from the CommandLine passed in. Accepted
// and refused lines are two tables, each walked by a loop that takes a fresh CommandLine for every
// row. The words come by value, so the insertion leaves the rows alone, and no null pointer
// follows the last one, so a parser has to go by the count.
std::string Parse(std::vector<const char*> words, CommandLine& line) {
    words.insert(words.begin(), "kestrova");
    return line.Parse(static_cast<int>(words.size()), words.data());
}

} // namespace

TEST(CommandLine, NoOptionPlaysTheGamesOwnIsland) {
    CommandLine line;
    ASSERT_EQ(Parse({}, line), "");
    EXPECT_EQ(line.demo, CommandLine::Demo::kNone);
    EXPECT_TRUE(line.levelFolder.empty());
    EXPECT_FALSE(line.generatedIsland);
    EXPECT_FALSE(line.help);
    EXPECT_FALSE(line.version);
}

TEST(CommandLine, OptionsAndTheirValuesAreReadInAnyOrder) {
    struct Case {
        std::vector<const char*> words;
        CommandLine::Demo demo;
        const char* demoPath;
        const char* level;
        bool island;
        // Empty both without --island and for "random"; the island flag tells the two apart. Zero
        // is a seed like another, so its row expects a set value of 0.
        std::optional<uint32_t> seed;
    } cases[] = {
        {{"--record", "a.kdm"}, CommandLine::Demo::kRecord, "a.kdm", "", false, {}},
        {{"--play", "demos/island.kdm"}, CommandLine::Demo::kPlay, "demos/island.kdm", "", false, {}},
        {{"--timedemo=x.kdm"}, CommandLine::Demo::kTimedemo, "x.kdm", "", false, {}},
        {{"--level", "my island"}, CommandLine::Demo::kNone, "", "my island", false, {}},
        {{"--level=/tmp/l", "--play", "p.kdm"}, CommandLine::Demo::kPlay, "p.kdm", "/tmp/l", false, {}},
        {{"--island", "42"}, CommandLine::Demo::kNone, "", "", true, 42u},
        {{"--island", "0"}, CommandLine::Demo::kNone, "", "", true, 0u},
        {{"--island=4294967295"}, CommandLine::Demo::kNone, "", "", true, 4294967295u},
        {{"--record", "r.kdm", "--island", "random"}, CommandLine::Demo::kRecord, "r.kdm", "", true, {}},
    };
    for (const Case& c : cases) {
        CommandLine line;
        const std::string words = ::testing::PrintToString(c.words);
        ASSERT_EQ(Parse(c.words, line), "") << words;
        EXPECT_EQ(line.demo, c.demo) << words;
        EXPECT_EQ(line.demoPath, c.demoPath) << words;
        EXPECT_EQ(line.levelFolder, c.level) << words;
        EXPECT_EQ(line.generatedIsland, c.island) << words;
        EXPECT_EQ(line.islandSeed, c.seed) << words;
    }
}

TEST(CommandLine, HelpAndVersionNeedNothingElse) {
    // One object goes through all three parses: help is still true from -h when --version is read,
    // so Parse has to clear old flags and not only set new ones.
    CommandLine line;
    ASSERT_EQ(Parse({"--help"}, line), "");
    EXPECT_TRUE(line.help);
    ASSERT_EQ(Parse({"-h"}, line), "");
    EXPECT_TRUE(line.help);
    ASSERT_EQ(Parse({"--version"}, line), "");
    EXPECT_TRUE(line.version);
    EXPECT_FALSE(line.help) << "each parse starts afresh";
}

TEST(CommandLine, EveryMistakeIsRefusedNamingTheWord) {
    // A following word that is itself an option is not taken as a value, so "--play --level x"
    // lacks its file, yet "-1" is taken as the seed and refused as one. When two options clash,
    // the message names the later. 4294967296 is one more than 32 bits hold.
    struct Case {
        std::vector<const char*> words;
        const char* message;
    } cases[] = {
        {{"--play"}, "--play needs a demo file"},
        {{"--play", ""}, "--play needs a demo file, not an empty word"},
        {{"--record="}, "--record needs a demo file, not an empty word"},
        {{"--play", "--level", "x"}, "--play needs a demo file"},
        {{"--play", "a", "--record", "b"}, "--record: only one of --record, --play and --timedemo at a time"},
        {{"--level", "a", "--island", "3"}, "--island: only one of --level and --island, once"},
        {{"--level", "a", "--level", "b"}, "--level: only one of --level and --island, once"},
        {{"--island", "-1"}, "--island -1: the seed is a number from 0 to 4294967295, or \"random\""},
        {{"--island", "4294967296"}, "--island 4294967296: the seed is a number from 0 to 4294967295, or \"random\""},
        {{"--island", "12ab"}, "--island 12ab: the seed is a number from 0 to 4294967295, or \"random\""},
        {{"--island", "Random"}, "--island Random: the seed is a number from 0 to 4294967295, or \"random\""},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"demo.kdm"}, "unknown option \"demo.kdm\""},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        // Only the message is compared; the fields after a refusal are not looked at.
        EXPECT_EQ(Parse(c.words, line), c.message) << ::testing::PrintToString(c.words);
    }
}

TEST(CommandLine, TheUsageNamesEveryOption) {
    const std::string usage = CommandLine::Usage();
    EXPECT_EQ(usage.rfind("usage: kestrova ", 0), 0u);
    // The two spaces before and the one after ask for an indented entry of its own, so a mention
    // elsewhere in the text is not enough. A new option has to be added to this list by hand.
    for (const char* option : {"--record", "--play", "--timedemo", "--level", "--island", "--help", "--version"})
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
}
