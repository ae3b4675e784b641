#pragma once
// ScreenAnchor: keeps a full-screen message (the intro, win and lost screens) where it belongs
// in the window when the window is resized: at a fraction of the window's size plus an offset
// in pixels, like "centred" or "200 pixels above the bottom edge, centred". Sits on the
// screen's entity; moves it by the difference, so moves made since (the intro pushed off the
// screen) are kept.

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Game {

class ScreenAnchor : public Engine::Component {
public:
    glm::vec2 fraction;      // of the window's width and height, from its top-left corner
    glm::vec2 offset;        // pixels, y down
    glm::ivec2 placedFor{0}; // the window size the entity was last placed for

    ScreenAnchor(const glm::vec2& fraction, const glm::vec2& offset) : fraction(fraction), offset(offset) {}

    // The place in a window of this size, in the main camera's pixels. Whole pixels: an
    // even-sized image then lies with its texels on the screen's pixels.
    glm::vec3 PlaceIn(int width, int height) const;
    // Translates the entity to its place in a window of this size (once, when the screen is made).
    void Place(int width, int height);
    void OnViewResized(int width, int height) override;
};

} // namespace Game
