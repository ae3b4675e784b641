#include "audio/SoundPositioning.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kBehindQuieter = 0.3f; // the level lost by a source straight behind
constexpr float kFarEar = 0.2f;        // what a hard pan leaves in the other ear
} // namespace

SoundPlacement PlaceSound(const glm::vec3& listener, const glm::vec3& forward, const glm::vec3& source,
                          float fullDistance, float maxDistance) {
    const glm::vec3 toSource = source - listener;
    const float distance = glm::length(toSource);
    if (!(distance < maxDistance))
        return {0.0f, 0.0f};
    // Inverse distance, bent down to reach zero at the range's end, so a sound leaving range
    // fades out instead of stopping.
    float level = 1.0f;
    if (distance > fullDistance)
        level = (fullDistance / distance) * ((maxDistance - distance) / (maxDistance - fullDistance));

    float pan = 0.0f;
    const glm::vec2 ahead(forward.x, forward.z), across(toSource.x, toSource.z);
    const float aheadLength = glm::length(ahead), acrossLength = glm::length(across);
    if (aheadLength > 1e-6f && acrossLength > 1e-6f) {
        const glm::vec2 look = ahead / aheadLength, direction = across / acrossLength;
        // The right of a y-up view looking along (x, z) is (−z, x): cross(forward, up).
        const glm::vec2 right(-look.y, look.x);
        // Only the horizontal share of the way to the source turns it to one side, so a sound
        // passing overhead sweeps through the centre instead of jumping from ear to ear.
        const float sideways = acrossLength / distance;
        pan = std::clamp(glm::dot(direction, right) * sideways, -1.0f, 1.0f);
        const float behind = std::max(0.0f, -glm::dot(direction, look)) * sideways;
        level *= 1.0f - kBehindQuieter * behind;
    }
    return {std::clamp(level, 0.0f, 1.0f), pan};
}

StereoGains Balance(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const float fade = 1.0f - kFarEar;
    return {p > 0.0f ? 1.0f - fade * p : 1.0f, p < 0.0f ? 1.0f + fade * p : 1.0f};
}

} // namespace Engine
