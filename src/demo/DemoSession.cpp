/*
 * Ties one demo file to a run of the game, in an order that matters: Start before the first random
 * draw, Finish after the last frame. Start hands the run a pointer to the session's own `file`, so
 * the session must outlive the run and stay in place. Finish saves that file when recording; the
 * two line functions only format results.
 */
#include "demo/DemoSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "demo/DemoRun.h"
#include "demo/Random.h"
#include "platform/WholeFile.h"

namespace Engine {

namespace {
// Sixteen zero-padded digits and the terminator fill the 17 bytes: 42 gives 000000000000002a.
std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
} // namespace

bool DemoSession::Start(DemoRun& run, Random& random, const std::vector<std::string>& levelFiles,
                        std::string& error) {
    if (mode == Mode::kNone)
        return true;
    uint64_t level = 0;
    if (!LevelIdentity(levelFiles, level, error))
        return false;
    if (mode == Mode::kRecord) {
        if (IsFolder(path)) {
            error = path + ": is a folder, not a demo file";
            return false;
        }
        // Found out now, not after the player's whole game: the demo can be written there.
        const std::string probe = path + ".tmp";
        // The unnamed stream closes as the condition ends, so the probe is already shut when it is
        // removed.
        if (!std::ofstream(probe, std::ios::binary | std::ios::trunc)) {
            error = path + ": the demo cannot be written";
            return false;
        }
        std::remove(probe.c_str());
        file = DemoFile();
        file.level = level;
        // Only the seed is kept, not the generator's position, so draws made before this would not
        // be replayed.
        file.seed = random.GetSeed();
        run.recording = &file;
        return true;
    }
    if (!file.Load(path, error))
        return false;
    if (file.level != level) {
        error = path + ": a demo of another level (recorded on level " + Hex(file.level) + ", this one is " +
                Hex(level) + ")";
        return false;
    }
    // Reached only after every check, so a refused demo leaves the generator and the run
    // untouched.
    random.Seed(file.seed);
    run.playback = &file;
    run.atRecordedPace = mode == Mode::kPlay;
    return true;
}

bool DemoSession::Finish(std::string& error) const {
    return mode != Mode::kRecord || file.Save(path, error);
}

std::string DemoSession::EndLine(uint64_t frames, const glm::vec3& eye, int logs, double blood) {
    char line[160];
    std::snprintf(line, sizeof line, "Demo end: frame %llu, position %.2f %.2f %.2f, logs %d, blood %.3f",
                  static_cast<unsigned long long>(frames), eye.x, eye.y, eye.z, logs, blood);
    return line;
}

std::string DemoSession::TimedemoLine(const std::vector<double>& frameMs) {
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double seconds = 0.0;
    for (double ms : frameMs)
        seconds += ms / 1000.0;
    // With 20 frames the median is sorted[10] and the slowest tenth starts at sorted[18]; with no
    // frames every figure is 0.
    const size_t n = sorted.size();
    // The frame time the slowest tenth of the frames reach or exceed; and the one worst frame,
    // the hitch a player notices even when the tenth is smooth.
    const double median = n ? sorted[n / 2] : 0.0, slowTenth = n ? sorted[(n * 9) / 10] : 0.0;
    const double slowest = n ? sorted.back() : 0.0;
    const double fps = seconds > 0.0 ? static_cast<double>(n) / seconds : 0.0;
    char line[240];
    std::snprintf(line, sizeof line,
                  "timedemo: %zu frames in %.2f s, %.1f fps (median frame %.1f ms, slowest tenth %.1f ms, "
                  "slowest frame %.1f ms)",
                  n, seconds, fps, median, slowTenth, slowest);
    return line;
}

} // namespace Engine
