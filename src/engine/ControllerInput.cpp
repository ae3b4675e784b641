/*
 * Turns SDL controller events into the engine's input state: axes and buttons are stored as held
 * values, and a press of a mapped button also sets its key's pressed flag, so code reading keys
 * needs no controller case.
 */
#include "engine/ControllerInput.h"

#include "engine/GameEngine.h"

namespace Engine {

SDL_Scancode KeyForButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_X: return SDL_SCANCODE_E; // the west button, whatever its label
    case SDL_CONTROLLER_BUTTON_START: return SDL_SCANCODE_P;
    case SDL_CONTROLLER_BUTTON_BACK: return SDL_SCANCODE_F1;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

void HandleControllerEvent(GameEngine& engine, const SDL_Event& event) {
    InputState& input = engine.input;
    switch (event.type) {
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
            input.padAxis[event.caxis.axis] = event.caxis.value;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // Checked before the number is used as an index into padHeld.
        if (event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX)
            break;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        input.padHeld[event.cbutton.button] = down;
        const SDL_Scancode key = KeyForButton(event.cbutton.button);
        // A release clears only padHeld; the key's pressed flag is left as it is.
        if (down && key != SDL_SCANCODE_UNKNOWN)
            input.keyPressed[key] = true;
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        input.ReleasePad();
        engine.SetPaused(true);
        break;
    default:
        break;
    }
}

} // namespace Engine
