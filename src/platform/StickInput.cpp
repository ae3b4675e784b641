#include "platform/StickInput.h"

#include <algorithm>

namespace Engine {

glm::vec2 StickPosition(int16_t x, int16_t y, float deadZone) {
    // The axes' negative end is one step longer than the positive one: 32767 is full tilt.
    const glm::vec2 raw(std::max(x / 32767.0f, -1.0f), std::max(y / 32767.0f, -1.0f));
    const float length = glm::length(raw);
    if (length <= deadZone || deadZone >= 1.0f)
        return glm::vec2(0.0f);
    // The dead zone is round, so diagonals start as early as straight pushes.
    const float scaled = std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
    return raw * (scaled / length);
}

} // namespace Engine
