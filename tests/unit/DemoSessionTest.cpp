// The lines a demo run ends with: the timedemo's figures come from the frames' own times in any
// order (the median, the frame the slowest tenth reach, the one worst frame), and a run without
// frames still says so in the same words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "demo/DemoSession.h"

using Engine::DemoSession;

TEST(DemoSession, TheTimedemoLineGivesTheMedianTheSlowestTenthAndTheSlowestFrame) {
    // 5, 10, … 100 ms, shuffled: 20 frames in 1.05 s.
    std::vector<double> frameMs;
    for (int i = 0; i < 20; ++i)
        frameMs.push_back(5.0 * ((i * 7) % 20 + 1));
    EXPECT_EQ(DemoSession::TimedemoLine(frameMs),
              "timedemo: 20 frames in 1.05 s, 19.0 fps (median frame 55.0 ms, slowest tenth 95.0 ms, "
              "slowest frame 100.0 ms)");

    // One hitch among even frames: the tenth hides it, the slowest frame shows it.
    std::vector<double> oneHitch(30, 40.0);
    oneHitch[17] = 400.0;
    EXPECT_EQ(DemoSession::TimedemoLine(oneHitch),
              "timedemo: 30 frames in 1.56 s, 19.2 fps (median frame 40.0 ms, slowest tenth 40.0 ms, "
              "slowest frame 400.0 ms)");
}

TEST(DemoSession, ATimedemoWithoutFramesSaysSoInTheSameWords) {
    EXPECT_EQ(DemoSession::TimedemoLine({}),
              "timedemo: 0 frames in 0.00 s, 0.0 fps (median frame 0.0 ms, slowest tenth 0.0 ms, "
              "slowest frame 0.0 ms)");
}

TEST(DemoSession, TheEndLineGivesFramePositionLogsAndBlood) {
    EXPECT_EQ(DemoSession::EndLine(485, glm::vec3(1407.474f, 72.98f, 841.4f), 2, 0.1064),
              "Demo end: frame 485, position 1407.47 72.98 841.40, logs 2, blood 0.106");
}
