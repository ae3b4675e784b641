// F12's file names: the local date and time, and a number when the name is taken.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "platform/Screenshot.h"

namespace {

// 2026-03-04 05:06:07 in the local time zone.
std::time_t AMorning() {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(Screenshot, IsTheDateAndTimeAndNumbersTakenNamesFromTwo) {
    const std::string first = "screenshots/kestrova-20260304-050607.png";
    struct Case {
        std::set<std::string> taken;
        std::string expected;
    };
    const Case cases[] = {
        {{}, first},
        {{first}, "screenshots/kestrova-20260304-050607-2.png"},
        {{first, "screenshots/kestrova-20260304-050607-2.png"}, "screenshots/kestrova-20260304-050607-3.png"},
        {{"screenshots/kestrova-20260304-050608.png"}, first}, // another second's name does not matter
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::ScreenshotPath("screenshots", AMorning(),
                                         [&c](const std::string& path) { return c.taken.count(path) > 0; }),
                  c.expected);
}

} // namespace
