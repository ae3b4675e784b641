// Demo files: what is written reads back the same, a demo of the older version still reads,
// and a file that is not a whole demo of a version this game reads is refused with the reason:
// foreign, cut, damaged, or with values no recording writes.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <string>

#include "TempFolder.h"
#include "demo/DemoFile.h"

using Engine::DemoEvent;
using Engine::DemoFile;

namespace {

// One sample demo serves most of the tests: it is written as text, read back, saved and loaded.
// Bad files are made from its text by changing one place with Replace or by cutting it. Left as it
// is, such an edit meets the checksum; passed through Resealed, it reaches the checks on the
// header and the frame lines. The edits search for exact pieces of the text and the expected
// errors name frame lines by number, so a change to the sample's frames must be carried through to
// the table and to the version 1 text.
DemoFile Sample() {
    DemoFile demo;
    // The leading zero has to survive, since the level is written as 16 hex digits and a shorter
    // one is refused.
    demo.level = 0x0123456789abcdefull;
    // More than a signed 32-bit number can hold, so a seed kept in one would be written as
    // negative.
    demo.seed = 4000000000u;
    demo.frames = {
        {16, {}},
        {17, {{DemoEvent::Kind::kKeyDown, 26, 0}, {DemoEvent::Kind::kMouse, 3, -2}}},
        {0, {{DemoEvent::Kind::kMouse, -1000000, 1000000}, {DemoEvent::Kind::kFocusLost, 0, 0}}},
        {250, {{DemoEvent::Kind::kKeyUp, 26, 0}, {DemoEvent::Kind::kKeyDown, 41, 0}}},
        {12, {{DemoEvent::Kind::kKeyDown, 21, 0}, {DemoEvent::Kind::kRestart, 0, 0}}},
        {8, {{DemoEvent::Kind::kPadAxis, 1, -32768}, {DemoEvent::Kind::kPadAxis, 5, 32767},
             {DemoEvent::Kind::kPadDown, 0, 0}}},
        {9, {{DemoEvent::Kind::kPadUp, 20, 0}, {DemoEvent::Kind::kPadRemoved, 0, 0}}},
        {33, {{DemoEvent::Kind::kQuit, 0, 0}}},
    };
    return demo;
}

// A demo's text with its checksum made right again after an edit: only the parser's own
// checks stand between such a file and a playback.
std::string Resealed(const std::string& text) {
    // The sum covers every byte before the word "checksum", the line break of the last frame
    // included. A text without that word is kept whole and gets a checksum line added.
    const size_t at = text.rfind("checksum ");
    const std::string body = text.substr(0, at);
    char sum[17];
    // Padded to 16 digits, so a sum that begins with zeros keeps its full length; the 17th byte of
    // the buffer is for the closing null.
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Engine::Fnv1a(body.data(), body.size())));
    return body + "checksum " + sum + "\n";
}

// The sample as a version 1 recording wrote it: no new game, no controller, the old first line.
std::string VersionOneText() {
    DemoFile demo = Sample();
    // Takes out indexes 4 to 6, the frames with the restart and the controller events, and leaves
    // 5 of 8. This comes before ToText so that the frame count in the header is right.
    demo.frames.erase(demo.frames.begin() + 4, demo.frames.begin() + 7);
    std::string text = demo.ToText();
    text.replace(0, std::string("kestrova-demo 2").size(), "kestrova-demo 1");
    return Resealed(text);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a string. The test below it is still needed: replace at npos would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(DemoFile, WhatIsWrittenReadsBackTheSame) {
    const DemoFile demo = Sample();
    const std::string text = demo.ToText();
    EXPECT_EQ(text.substr(0, text.find('\n', text.find("frames"))),
              "kestrova-demo 2\nlevel 0123456789abcdef\nseed 4000000000\nframes 8");
    EXPECT_NE(text.find("\n12 D21 R\n"), std::string::npos) << text;
    DemoFile read;
    std::string error;
    ASSERT_TRUE(read.FromText(text, error)) << error;
    EXPECT_EQ(read.level, demo.level);
    EXPECT_EQ(read.seed, demo.seed);
    EXPECT_EQ(read.frames, demo.frames);
    EXPECT_EQ(read.ToText(), text);

    // An empty demo too: a recording ended in its first frame.
    DemoFile empty;
    // The demo being read into still holds eight frames, so this also shows that FromText replaces
    // old frames and does not add to them.
    ASSERT_TRUE(read.FromText(empty.ToText(), error)) << error;
    EXPECT_TRUE(read.frames.empty());
}

TEST(DemoFile, AFileThatIsNotAWholeDemoIsRefusedWithItsReason) {
    const std::string good = Sample().ToText();
    // The cut two characters on leaves "33" as the end of the text, in the middle of a frame line.
    const size_t lastFrame = good.rfind("33 Q");
    struct Case {
        const char* name;
        std::string text;
        // Only the beginning of the error; the words after it are left free.
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a Kestrova demo"},
        {"a picture", "\x89PNG\r\n\x1a\n", "not a Kestrova demo"},
        {"a newer version", Replace(good, "kestrova-demo 2", "kestrova-demo 3"),
         "a demo of version 3; this game plays versions 1 to 2"},
        // Version 1 knew no new game: its R would be read as one only by misreading it.
        {"a restart in a version 1 demo", Resealed(Replace(good, "kestrova-demo 2", "kestrova-demo 1")),
         "damaged: frame line 5"},
        {"a restart with a number", Resealed(Replace(good, "D21 R", "D21 R1")), "damaged: frame line 5"},
        {"version 0", Replace(good, "kestrova-demo 2", "kestrova-demo 0"), "not a Kestrova demo"},
        {"cut in a frame line", good.substr(0, lastFrame + 2), "cut short: the checksum line"},
        {"cut in the checksum", good.substr(0, good.size() - 5), "cut short: the checksum line"},
        {"cut after the header", good.substr(0, good.find("16\n")), "cut short: the checksum line"},
        {"a byte changed", Replace(good, "M3,-2", "M3,-3"), "damaged: its checksum does not match"},
        {"a frame removed, checksum kept", Replace(good, "250 U26 D41\n", ""), "damaged: its checksum does not match"},
        {"a frame removed, resealed", Resealed(Replace(good, "250 U26 D41\n", "")), "cut short: 7 of 8 frames"},
        {"a frame added, resealed", Resealed(Replace(good, "33 Q\n", "33 Q\n1\n")), "damaged: frame line 9"},
        {"a frame of two minutes", Resealed(Replace(good, "250 U26", "120000 U26")), "damaged: frame line 4"},
        {"a negative frame", Resealed(Replace(good, "250 U26", "-1 U26")), "damaged: frame line 4"},
        {"a scancode past the key table", Resealed(Replace(good, "D41", "D322")), "damaged: frame line 4"},
        {"an unknown event", Resealed(Replace(good, "D41", "X41")), "damaged: frame line 4"},
        {"a mouse motion without y", Resealed(Replace(good, "M3,-2", "M3")), "damaged: frame line 2"},
        {"a focus event with a number", Resealed(Replace(good, " F\n", " F1\n")), "damaged: frame line 3"},
        {"a controller axis past the last", Resealed(Replace(good, "Ga5,", "Ga6,")), "damaged: frame line 6"},
        {"a controller axis beyond 16 bits", Resealed(Replace(good, "Ga5,32767", "Ga5,32768")), "damaged: frame line 6"},
        {"a controller axis without a value", Resealed(Replace(good, "Ga1,-32768", "Ga1")), "damaged: frame line 6"},
        {"a controller button past the last", Resealed(Replace(good, "Gu20", "Gu21")), "damaged: frame line 7"},
        {"a controller removal with a number", Resealed(Replace(good, "Gx", "Gx1")), "damaged: frame line 7"},
        {"an unknown controller event", Resealed(Replace(good, "Gd0", "Gq0")), "damaged: frame line 6"},
        {"a bare G", Resealed(Replace(good, "Gd0", "G")), "damaged: frame line 6"},
        {"two spaces", Resealed(Replace(good, "17 D26", "17  D26")), "damaged: frame line 2"},
        {"a blank line", Resealed(Replace(good, "16\n", "16\n\n")), "damaged: frame line 2"},
        {"a seed past 32 bits", Resealed(Replace(good, "seed 4000000000", "seed 5000000000")), "damaged: its header"},
        {"a short level", Resealed(Replace(good, "level 0123456789abcdef", "level 12")), "damaged: its header"},
        {"no frame count", Resealed(Replace(good, "frames 8\n", "")), "damaged: its header"},
    };
    for (const Case& c : cases) {
        DemoFile demo;
        std::string error;
        EXPECT_FALSE(demo.FromText(c.text, error)) << c.name;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
    }
}

TEST(DemoFile, AVersionOneDemoReadsAsRecordedAndNeverHoldsAControllersEvent) {
    const std::string old = VersionOneText();
    DemoFile read;
    std::string error;
    ASSERT_TRUE(read.FromText(old, error)) << error;
    EXPECT_EQ(read.frames.size(), 5u);
    EXPECT_EQ(read.frames[3].events, (std::vector<DemoEvent>{{DemoEvent::Kind::kKeyUp, 26, 0},
                                                             {DemoEvent::Kind::kKeyDown, 41, 0}}));
    // Version 1 had no controller: such an event in one is not a recording's.
    const std::string withPad = Resealed(Replace(old, "250 U26", "250 Gd0 U26"));
    EXPECT_FALSE(read.FromText(withPad, error));
    EXPECT_EQ(error, "damaged: frame line 4 cannot be read");
    // The same line in a version 2 demo reads.
    std::string current = withPad;
    // Only the version changes here, but the first line counts towards the checksum, so the text
    // must be resealed once more.
    current.replace(0, std::string("kestrova-demo 1").size(), "kestrova-demo 2");
    ASSERT_TRUE(read.FromText(Resealed(current), error)) << error;
    EXPECT_EQ(read.frames[3].events.front(), (DemoEvent{DemoEvent::Kind::kPadDown, 0, 0}));
}

TEST(DemoFile, SaveAndLoadNameTheFileAndLeaveNoHalfDemo) {
    TestFiles::TempFolder folder{"kestrova-demo"};
    const std::string path = (folder.path / "game.kdm").string();
    std::string error;
    const DemoFile demo = Sample();
    ASSERT_TRUE(demo.Save(path, error)) << error;
    DemoFile read;
    ASSERT_TRUE(read.Load(path, error)) << error;
    EXPECT_EQ(read.frames, demo.frames);
    // A stream that could not be opened converts to false, so this passes when no such file is
    // left beside the demo.
    EXPECT_FALSE(std::ifstream(path + ".tmp")) << "the temporary file stayed";

    // Writes over the good demo. The unnamed stream closes at the end of the statement, so Load
    // sees the shortened text, and its error is the path followed by the parser's reason.
    std::ofstream(path, std::ios::trunc) << "kestrova-demo 1\nlevel";
    EXPECT_FALSE(read.Load(path, error));
    EXPECT_EQ(error, path + ": cut short: the checksum line that ends every demo is missing");

    const std::string missing = (folder.path / "none.kdm").string();
    EXPECT_FALSE(read.Load(missing, error));
    EXPECT_EQ(error, missing + ": cannot be opened");

    const std::string nowhere = (folder.path / "no-such-folder" / "game.kdm").string();
    // Save does not create the missing folder, and its error names the path asked for, not the
    // temporary one.
    EXPECT_FALSE(demo.Save(nowhere, error));
    EXPECT_EQ(error, nowhere + ": the demo cannot be written");
}

TEST(DemoFile, TheLevelsIdentityFollowsEveryByteOfItsFiles) {
    TestFiles::TempFolder folder{"kestrova-demo"};
    const std::string a = (folder.path / "a").string(), b = (folder.path / "b").string();
    std::ofstream(a) << "height map";
    std::ofstream(b) << "object map";
    uint64_t first = 0, again = 0, changed = 0, swapped = 0;
    std::string error;
    ASSERT_TRUE(Engine::LevelIdentity({a, b}, first, error)) << error;
    ASSERT_TRUE(Engine::LevelIdentity({a, b}, again, error)) << error;
    EXPECT_EQ(first, again);
    // The same bytes in another order must give another identity, so callers have to list a
    // level's files in a fixed order.
    ASSERT_TRUE(Engine::LevelIdentity({b, a}, swapped, error)) << error;
    EXPECT_NE(first, swapped);
    std::ofstream(b) << "object map!";
    ASSERT_TRUE(Engine::LevelIdentity({a, b}, changed, error)) << error;
    EXPECT_NE(first, changed);
    // One unreadable file fails the whole call instead of being skipped, and the error names that
    // file.
    EXPECT_FALSE(Engine::LevelIdentity({a, (folder.path / "gone").string()}, changed, error));
    EXPECT_EQ(error, (folder.path / "gone").string() + ": cannot be read to identify the level");
}
