// The frame profiler's summary statistic: the per-step figures it prints are medians of a
// second's frames, so one slow frame (a shader compiled, a page fault) does not skew them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameProfiler.h"

namespace {

struct MedianCase {
    const char* name;
    std::vector<double> values;
    double median;
};

TEST(FrameProfiler, MedianOfASecondsFrames) {
    const MedianCase cases[] = {
        {"no frames", {}, 0.0},
        {"one frame", {7.5}, 7.5},
        {"odd count, unsorted", {9.0, 1.0, 5.0}, 5.0},
        {"even count: mean of the middle two", {4.0, 1.0, 3.0, 2.0}, 2.5},
        {"one outlier does not move it", {10.0, 10.0, 500.0, 10.0, 11.0}, 10.0},
    };
    for (const MedianCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values = c.values;
        EXPECT_DOUBLE_EQ(Engine::FrameProfiler::Median(values), c.median);
    }
}

} // namespace
