#include "platform/FrameProfiler.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Engine {

namespace {
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

FrameProfiler::Step::Step(std::string name) : name(std::move(name)), start(std::chrono::steady_clock::now()) {}

FrameProfiler::Step::~Step() {
    // The software renderer bins draws on this thread and shades them on its own threads while
    // we go on; waiting here charges each step with the pixels it asked for instead of the
    // step after it. It costs the overlap of consecutive passes, so profiled frames run a
    // little slower than plain ones: the line prints the whole frame's median too.
    glFinish();
    FrameProfiler::Instance().Add(name, MillisecondsSince(start));
}

FrameProfiler& FrameProfiler::Instance() {
    static FrameProfiler profiler;
    return profiler;
}

std::string FrameProfiler::NextShadowName() { return "shadow" + std::to_string(++shadowsThisFrame); }

FrameProfiler::Series& FrameProfiler::Find(const std::string& step) {
    for (Series& s : series)
        if (s.name == step)
            return s;
    series.push_back(Series{step, {}, 0.0, false});
    return series.back();
}

void FrameProfiler::Add(const std::string& step, double ms) {
    Series& s = Find(step);
    s.thisFrame += ms;
    s.seenThisFrame = true;
}

double FrameProfiler::Median(std::vector<double>& values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void FrameProfiler::EndFrame() {
    frameTimes.push_back(MillisecondsSince(frameStart));
    frameStart = std::chrono::steady_clock::now();
    for (Series& s : series) {
        // A step that did not run this frame (no pending component) counts as 0 ms.
        s.perFrame.push_back(s.seenThisFrame ? s.thisFrame : 0.0);
        s.thisFrame = 0.0;
        s.seenThisFrame = false;
    }
    shadowsThisFrame = 0;
    if (MillisecondsSince(secondStart) >= 1000.0) {
        Print();
        secondStart = std::chrono::steady_clock::now();
    }
}

void FrameProfiler::Print() {
    // Medians of each step; the sum of the medians need not equal the frame's median.
    std::printf("PROFILE frames=%zu frame=%.1f", frameTimes.size(), Median(frameTimes));
    double steps = 0.0;
    for (Series& s : series) {
        const double median = Median(s.perFrame);
        steps += median;
        std::printf(" %s=%.1f", s.name.c_str(), median);
    }
    std::printf(" (ms, medians; steps sum %.1f)\n", steps);
    std::fflush(stdout);
    frameTimes.clear();
    for (Series& s : series)
        s.perFrame.clear();
}

} // namespace Engine
