#pragma once
// InputState: the keyboard, the mouse and the game controllers as one frame sees them. The
// engine owns one and fills it from SDL's events (or from a demo's recording of them); game
// operations read it. Key tables are indexed by SDL scancode, the controller's by SDL's
// game-controller axis and button numbers (the same on every mapped controller).

#include <SDL.h>

#include <cstdint>

namespace Engine {

// The key tables cover the scancodes below this; events of any other key are ignored.
constexpr int kKeyTableSize = 322;

struct InputState {
    int mouseDeltaX = 0, mouseDeltaY = 0; // relative motion of this frame's last motion event
    bool keyHeld[kKeyTableSize] = {};     // down right now
    bool keyPressed[kKeyTableSize] = {};  // went down; cleared by its consumer

    // The controllers: every connected one counts, the last to move an axis sets it.
    int16_t padAxis[SDL_CONTROLLER_AXIS_MAX] = {};    // −32768 … 32767; sticks' y grows downwards
    bool padHeld[SDL_CONTROLLER_BUTTON_MAX] = {};

    bool IsHeld(SDL_Scancode key) const { return key < kKeyTableSize && keyHeld[key]; }
    bool IsHeld(SDL_GameControllerButton button) const {
        return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX && padHeld[button];
    }
    // A controller was pulled: what it held is held no more.
    void ReleasePad() {
        for (int16_t& axis : padAxis)
            axis = 0;
        for (bool& held : padHeld)
            held = false;
    }
};

} // namespace Engine
