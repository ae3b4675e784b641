// The harness's calls of other programs (xdotool, ImageMagick): the exit status, output and
// extra environment come back as given, and a program that hangs is killed at its deadline
// and reported by name, instead of holding the test until ctest's own timeout.

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

TEST(RunProgram, ReturnsTheExitStatusAndTheWholeOutput) {
    std::string output;
    EXPECT_EQ(RunProgram({"sh", "-c", "echo one; echo two; exit 3"}, 30s, &output), 3);
    EXPECT_EQ(output, "one\ntwo\n");
}

TEST(RunProgram, GivesTheProgramTheExtraEnvironment) {
    std::string output;
    EXPECT_EQ(RunProgram({"sh", "-c", "printf %s \"$KESTROVA_HARNESS_PROBE\""}, 30s, &output,
                         {"KESTROVA_HARNESS_PROBE=seen"}),
              0);
    EXPECT_EQ(output, "seen");
}

TEST(RunProgram, AMissingProgramIsStatus127) {
    EXPECT_EQ(RunProgram({"kestrova-no-such-program"}, 30s), 127);
}

TEST(RunProgram, AProgramThatHangsIsNamedInTheFailure) {
    try {
        RunProgram({"sleep", "600"}, 1s);
        FAIL() << "a hanging program must end the call";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "sleep 600: no answer within 1 s");
    }
}

TEST(RunProgram, AProgramThatHangsWhileWritingIsKilledAndReaped) {
    // The shell prints its process id and becomes the hanging program, so the id is the one
    // the harness must have killed; once reaped, no process has it any more.
    std::string output;
    EXPECT_THROW(RunProgram({"sh", "-c", "echo $$; exec sleep 600"}, 1s, &output), std::runtime_error);
    const pid_t hung = static_cast<pid_t>(std::stol(output));
    EXPECT_EQ(kill(hung, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
