#pragma once
// DemoSession: what the command line asks of demos, and the demo file of the run.
//   kestrova                   plays as usual
//   kestrova --record FILE     plays as usual and writes every frame to FILE at the end
//   kestrova --play FILE       plays FILE back at the pace it was recorded
//   kestrova --timedemo FILE   plays FILE back as fast as the machine goes, and says how fast
// A demo is checked whole, and against the level on disk, before any frame runs.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "demo/DemoFile.h"

namespace Engine {

struct DemoRun;
class Random;

class DemoSession {
public:
    enum class Mode { kNone, kRecord, kPlay, kTimedemo };

    Mode mode = Mode::kNone;
    std::string path;
    DemoFile file;

    // Ties the demo to the engine's `run` and `random` before the level is built: a recording
    // takes the level's identity and the generator's seed; a playback is loaded, checked
    // against the level's files and seeds the generator. False with `error` naming the file and
    // what is wrong.
    bool Start(DemoRun& run, Random& random, const std::vector<std::string>& levelFiles, std::string& error);
    // After the run: a recording is written. False with `error` if it could not be.
    bool Finish(std::string& error) const;

    // "Demo end: frame N, position X Y Z, logs L, blood B".
    static std::string EndLine(uint64_t frames, const glm::vec3& eye, int logs, double blood);
    // "timedemo: N frames in S s, F fps (median frame M ms, slowest tenth P ms, slowest frame X ms)".
    // The slowest frame comes last, so a reader of the older line without it still reads this one.
    static std::string TimedemoLine(const std::vector<double>& frameMs);
};

} // namespace Engine
