/*
 * Turns a camera into its profiler label, testing the two water-picture flags before the window
 * mode; whatever matches none gets a numbered shadow name.
 */
#include "render/ProfileStepName.h"

#include "platform/FrameProfiler.h"
#include "render/Camera.h"

namespace Engine {

std::string ProfileStepName(const Camera& camera) {
    if (camera.providesReflection)
        return "reflection";
    if (camera.providesRefraction)
        return "refraction";
    if (camera.mode == Camera::Mode::kWindow)
        return "main";
    return FrameProfiler::Instance().NextShadowName(); // numbered per frame
}

} // namespace Engine
