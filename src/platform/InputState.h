#pragma once
// InputState: the keyboard and the mouse as one frame sees them. The engine owns one and fills
// it from SDL's events (or from a demo's recording of them); game operations read it. Key
// tables are indexed by SDL scancode.

#include <SDL.h>

namespace Engine {

// The key tables cover the scancodes below this; events of any other key are ignored.
constexpr int kKeyTableSize = 322;

struct InputState {
    int mouseDeltaX = 0, mouseDeltaY = 0; // relative motion of this frame's last motion event
    bool keyHeld[kKeyTableSize] = {};     // down right now
    bool keyPressed[kKeyTableSize] = {};  // went down; cleared by its consumer

    bool IsHeld(SDL_Scancode key) const { return key < kKeyTableSize && keyHeld[key]; }
};

} // namespace Engine
