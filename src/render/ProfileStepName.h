#pragma once
// The frame profiler's name for a camera's pass, by the camera's kind: main, reflection,
// refraction, or shadow1, shadow2 … in the order the shadow cameras render within the frame.
// Kept beside the cameras so that the profiler itself knows nothing of them.

#include <string>

namespace Engine {

class Camera;

std::string ProfileStepName(const Camera& camera);

} // namespace Engine
