#pragma once
// FrameProfiler: where a frame's wall time goes, step by step (events, pending, physics,
// logic, each camera's pass, swap). Compiled in only with the CMake option
// KESTROVA_FRAME_PROFILE; the frame loop and the camera operation mark their steps with
// FRAME_PROFILE_STEP (the cameras name theirs with render/ProfileStepName), and once a second
// one line of per-step medians goes to standard output. One process-wide instance, used only
// by the main thread.

#include <chrono>
#include <string>
#include <vector>

namespace Engine {

class FrameProfiler {
public:
    // Times one step from construction to destruction and adds it to the frame's record.
    class Step {
    public:
        explicit Step(std::string name);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        std::string name;
        std::chrono::steady_clock::time_point start;
    };

    static FrameProfiler& Instance();

    // Closes the current frame: its step times join this second's samples; once a second of
    // frames has gathered, prints the medians and starts over.
    void EndFrame();
    void Add(const std::string& step, double ms);
    // "shadow1", "shadow2" … in the order the shadow cameras render within the frame.
    std::string NextShadowName();

    // Median of the values; 0 for none. Sorts its argument.
    static double Median(std::vector<double>& values);

private:
    struct Series {
        std::string name;
        std::vector<double> perFrame; // ms, one entry per frame of this second
        double thisFrame = 0.0;       // ms gathered so far in the current frame
        bool seenThisFrame = false;
    };

    FrameProfiler() = default;
    Series& Find(const std::string& step);
    void Print();

    std::vector<Series> series; // in the order the steps first appeared
    std::vector<double> frameTimes; // ms, whole frames of this second
    std::chrono::steady_clock::time_point frameStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point secondStart = frameStart;
    int shadowsThisFrame = 0;
};

} // namespace Engine

#ifdef KESTROVA_FRAME_PROFILE
#define FRAME_PROFILE_CONCAT2(a, b) a##b
#define FRAME_PROFILE_CONCAT(a, b) FRAME_PROFILE_CONCAT2(a, b)
// Times the rest of the enclosing scope as the step named `what`.
#define FRAME_PROFILE_STEP(what) ::Engine::FrameProfiler::Step FRAME_PROFILE_CONCAT(frameProfileStep, __LINE__)(what)
#define FRAME_PROFILE_END_FRAME() ::Engine::FrameProfiler::Instance().EndFrame()
#else
#define FRAME_PROFILE_STEP(what) ((void)0)
#define FRAME_PROFILE_END_FRAME() ((void)0)
#endif
