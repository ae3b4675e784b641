#pragma once
// ScreenAnchor: keeps a full-screen message (the intro, win and lost screens) where it belongs
// in the window when the window is resized: at a fraction of the window's size plus an offset
// in pixels, like "centred" or "200 pixels above the bottom edge, centred". A screen larger
// than the window is scaled down, the same along both axes, until it fits (its offset with
// it), so it is never cut off or stretched. Sits on the screen's entity; moves made since it
// was placed (the intro pushed off the screen) are kept through every resize.

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Game {

class ScreenAnchor : public Engine::Component {
public:
    glm::vec2 fraction;       // of the window's width and height, from its top-left corner
    glm::vec2 offset;         // pixels at full size, y down
    glm::vec2 imageSize;      // pixels; (0, 0): unknown, never scaled
    glm::ivec2 placedFor{0};  // the window size the entity was last placed for

    ScreenAnchor(const glm::vec2& fraction, const glm::vec2& offset, const glm::vec2& imageSize = glm::vec2(0.0f))
        : fraction(fraction), offset(offset), imageSize(imageSize) {}

    // The scale (at most 1) at which the image fits a window of this size.
    float FitIn(int width, int height) const;
    // The place in a window of this size, in the main camera's pixels. Whole pixels at full
    // size: an even-sized image then lies with its texels on the screen's pixels.
    glm::vec3 PlaceIn(int width, int height) const;
    // Puts the entity at its place and scale in a window of this size (once, when the screen
    // is made).
    void Place(int width, int height);
    void OnViewResized(int width, int height) override;
};

} // namespace Game
