/*
 * Fills in SDL_Event values without touching SDL's queue; the caller passes them on. The other
 * helpers start from OfType and set just the members named by their parameters.
 */
#pragma once
// SDL events as the devices would deliver them, for tests that feed the engine by hand.

#include <SDL.h>

namespace TestEvents {

inline SDL_Event OfType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

inline SDL_Event Key(Uint32 type, int scancode, bool repeat = false) {
    SDL_Event event = OfType(type);
    // The physical key is set, but keysym.sym is not derived from it.
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

inline SDL_Event Motion(int dx, int dy) {
    SDL_Event event = OfType(SDL_MOUSEMOTION);
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

inline SDL_Event Window(Uint8 what) {
    SDL_Event event = OfType(SDL_WINDOWEVENT);
    event.window.event = what;
    return event;
}

inline SDL_Event PadAxis(int axis, int value) {
    SDL_Event event = OfType(SDL_CONTROLLERAXISMOTION);
    event.caxis.axis = static_cast<Uint8>(axis);
    // Values must fit -32768 to 32767; 40000 would arrive as -25536.
    event.caxis.value = static_cast<Sint16>(value);
    return event;
}

inline SDL_Event PadButton(Uint32 type, int button) {
    SDL_Event event = OfType(type);
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}

} // namespace TestEvents
