#pragma once
// DemoRun: the demo the frame loop records into or plays back from, if any. While recording,
// every frame's elapsed time and the input events it handled are added to `recording`; while
// playing back, each frame takes them from `playback` instead of the clock and the devices, so
// the game replays exactly. The engine owns it; DemoSession sets it up before the run.

#include <vector>

namespace Engine {

class DemoFile;

struct DemoRun {
    DemoFile* recording = nullptr;       // (not owned)
    const DemoFile* playback = nullptr;  // (not owned)
    bool atRecordedPace = false;         // playing back: wait out each frame's recorded time
    std::vector<double> playbackFrameMs; // playing back: each frame's own wall-clock time
};

} // namespace Engine
