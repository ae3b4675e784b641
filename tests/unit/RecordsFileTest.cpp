// The player's records: what is written reads back the same; a damaged or foreign file is
// refused with its name and reason and leaves no records; a folder that cannot be written is
// named; a win keeps the better time, writes only a new best, and a replay writes nothing. The
// time on the win screen reads minutes, seconds and tenths.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "game/TimeRecords.h"
#include "game/WinTimes.h"
#include "install/RecordsFile.h"

using Engine::RecordsFile;

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(RecordsFile, WhatIsSavedLoadsBackTheSameAndLeavesNoTemporaryFile) {
    TestFiles::TempFolder folder{"kestrova-records"};
    // The data folder does not exist yet on a new account: Save makes it.
    const std::filesystem::path path = folder.path / "share" / "kestrova" / "records.txt";
    RecordsFile records;
    records.bestMs = {{0x47a23c82264a523cull, 187345}, {0x1ull, 1}, {0xffffffffffffffffull, RecordsFile::kMaxTimeMs}};
    std::string error;
    ASSERT_TRUE(records.Save(path, error)) << error;
    EXPECT_EQ(Read(path), "kestrova-records 1\n"
                          "0000000000000001 1\n"
                          "47a23c82264a523c 187345\n"
                          "ffffffffffffffff 31536000000\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    RecordsFile read;
    ASSERT_TRUE(read.Load(path, error)) << error;
    EXPECT_EQ(read.bestMs, records.bestMs);

    // No file yet: no records, and nothing wrong.
    RecordsFile none;
    EXPECT_TRUE(none.Load(folder.path / "missing.txt", error));
    EXPECT_TRUE(none.bestMs.empty());
}

TEST(RecordsFile, ADamagedOrForeignFileIsRefusedWithItsNameAndReasonAndGivesNoRecords) {
    TestFiles::TempFolder folder{"kestrova-records"};
    const std::filesystem::path path = folder.path / "records.txt";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::string good = "kestrova-records 1\n47a23c82264a523c 187345\n";
    const Case cases[] = {
        {"empty", "", "not a Kestrova records file"},
        {"a picture", "\x89PNG\r\n\x1a\n", "not a Kestrova records file"},
        {"a demo", "kestrova-demo 2\nlevel 47a23c82264a523c\n", "not a Kestrova records file"},
        {"another version", "kestrova-records 2\n47a23c82264a523c 187345\n",
         "records of another version (2); this game keeps version 1"},
        {"cut in a line", good.substr(0, good.size() - 3), "cut short: its last line is not whole"},
        {"a short level", "kestrova-records 1\n47a23c8 187345\n", "damaged: line 2 is not a level and a time"},
        {"a level that is not hex", "kestrova-records 1\n47a23c82264a523g 187345\n", "damaged: line 2 is not a level and a time"},
        {"no time", "kestrova-records 1\n47a23c82264a523c\n", "damaged: line 2 is not a level and a time"},
        {"a negative time", "kestrova-records 1\n47a23c82264a523c -5\n", "damaged: line 2 is not a level and a time"},
        {"a time of nothing", "kestrova-records 1\n47a23c82264a523c 0\n", "damaged: line 2 is not a level and a time"},
        {"a time past a year", "kestrova-records 1\n47a23c82264a523c 31536000001\n", "damaged: line 2 is not a level and a time"},
        {"a time of 30 digits", "kestrova-records 1\n47a23c82264a523c 999999999999999999999999999999\n",
         "damaged: line 2 is not a level and a time"},
        {"words after the time", "kestrova-records 1\n47a23c82264a523c 187345 fast\n", "damaged: line 2 is not a level and a time"},
        {"a blank line", good + "\n", "damaged: line 3 is not a level and a time"},
        {"one level twice", good + "47a23c82264a523c 100\n", "damaged: line 3 is not a level and a time"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        RecordsFile records;
        records.bestMs[1] = 2; // whatever was there before goes
        std::string error;
        EXPECT_FALSE(records.Load(path, error)) << c.name;
        EXPECT_EQ(error, path.string() + ": " + c.reason) << c.name;
        EXPECT_TRUE(records.bestMs.empty()) << c.name;
    }

    // A folder where the file should be cannot be read.
    const std::filesystem::path folderInstead = folder.path / "folder.txt";
    std::filesystem::create_directory(folderInstead);
    RecordsFile records;
    std::string error;
    EXPECT_FALSE(records.Load(folderInstead, error));
    EXPECT_EQ(error, folderInstead.string() + ": cannot be read");
}

TEST(RecordsFile, AFolderThatCannotBeWrittenIsNamedAndKeepsItsOldFile) {
    TestFiles::TempFolder folder{"kestrova-records"};
    RecordsFile records;
    records.bestMs[7] = 1000;
    std::string error;
    // A file where the data folder should be: no user, root included, can write under it.
    std::ofstream(folder.path / "share") << "not a folder";
    const std::filesystem::path blocked = folder.path / "share" / "kestrova" / "records.txt";
    EXPECT_FALSE(records.Save(blocked, error));
    EXPECT_EQ(error, blocked.string() + ": the records cannot be written");

    if (geteuid() != 0) { // root writes into a read-only folder anyway
        const std::filesystem::path readOnly = folder.path / "readonly";
        std::filesystem::create_directory(readOnly);
        std::ofstream(readOnly / "records.txt") << "kestrova-records 1\n";
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(records.Save(readOnly / "records.txt", error));
        EXPECT_EQ(error, (readOnly / "records.txt").string() + ": the records cannot be written");
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
        EXPECT_EQ(Read(readOnly / "records.txt"), "kestrova-records 1\n");
    }
}

TEST(TimeRecords, AWinKeepsTheBetterTimeAndWritesOnlyANewBest) {
    TestFiles::TempFolder folder{"kestrova-records"};
    Game::TimeRecords records;
    records.path = folder.path / "records.txt";
    records.level = 0xabcull;
    records.file.bestMs[0x123ull] = 5000; // another level's record stays as it is
    std::ostringstream log;

    EXPECT_EQ(records.Best(), 0u);
    EXPECT_EQ(records.Win(90000, log), 90000u); // the first win is the best
    EXPECT_EQ(Read(records.path), "kestrova-records 1\n0000000000000123 5000\n0000000000000abc 90000\n");
    EXPECT_EQ(records.Win(95000, log), 90000u); // slower: the record stands
    EXPECT_EQ(records.Win(90000, log), 90000u); // as fast: the record stands
    EXPECT_EQ(records.Win(80000, log), 80000u);
    EXPECT_EQ(Read(records.path), "kestrova-records 1\n0000000000000123 5000\n0000000000000abc 80000\n");
    EXPECT_EQ(log.str(), "");

    // Read back by the next run.
    Game::TimeRecords next;
    next.path = records.path;
    next.level = 0xabcull;
    next.Load(log);
    EXPECT_EQ(next.Best(), 80000u);

    // A replay shows the time it would have set but writes nothing.
    next.writes = false;
    EXPECT_EQ(next.Win(70000, log), 70000u);
    EXPECT_EQ(next.Best(), 80000u);
    EXPECT_EQ(Read(records.path), "kestrova-records 1\n0000000000000123 5000\n0000000000000abc 80000\n");
}

TEST(TimeRecords, ADamagedFileIsNamedInOneLineIgnoredAndReplacedAtTheNextWin) {
    TestFiles::TempFolder folder{"kestrova-records"};
    const std::filesystem::path path = folder.path / "records.txt";
    std::ofstream(path) << "some notes of my own\n";
    Game::TimeRecords records;
    records.path = path;
    records.level = 0x5ull;
    std::ostringstream log;
    records.Load(log);
    EXPECT_EQ(log.str(), "Records: " + path.string() +
                             ": not a Kestrova records file; ignored, and replaced at the next win\n");
    EXPECT_EQ(records.Best(), 0u);
    EXPECT_EQ(records.Win(1234, log), 1234u);
    EXPECT_EQ(Read(path), "kestrova-records 1\n0000000000000005 1234\n");

    // A win that cannot be written says so in one line and still counts.
    std::ofstream(folder.path / "file") << "x";
    records.path = folder.path / "file" / "records.txt";
    std::ostringstream failed;
    EXPECT_EQ(records.Win(1000, failed), 1000u);
    EXPECT_EQ(failed.str(), "Records: " + records.path.string() + ": the records cannot be written\n");
}

TEST(WinTimes, ATimeReadsMinutesSecondsAndTenths) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0:00.0"},        {99, "0:00.0"},         {100, "0:00.1"},       {59999, "0:59.9"},
        {60000, "1:00.0"},    {65399, "1:05.3"},      {599999, "9:59.9"},    {3600000, "60:00.0"},
        {RecordsFile::kMaxTimeMs, "525600:00.0"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(Game::FormatPlayingTime(ms), text) << ms;
    EXPECT_EQ(Game::TimeGlyphFile('7'), "textures/time_7.png");
    EXPECT_EQ(Game::TimeGlyphFile(':'), "textures/time_colon.png");
    EXPECT_EQ(Game::TimeGlyphFile('.'), "textures/time_dot.png");
}
