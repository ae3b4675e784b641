/*
 * Events and the full-screen switch only set flags on the engine. ApplyViewSize later takes the
 * size flag, asks the window itself for its drawable size and passes a real change through
 * ResizeView to the entity tree, so several events before one call cost one resize.
 */
#include "engine/WindowControl.h"

#include <iostream>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "platform/InputState.h"
#include "platform/Platform.h"

namespace Engine {

bool IsFullscreenToggle(const InputState& input, SDL_Scancode key) {
    const bool alt = input.IsHeld(SDL_SCANCODE_LALT) || input.IsHeld(SDL_SCANCODE_RALT);
    // Alt matters only for the two Return keys; F11 counts with or without it.
    return key == SDL_SCANCODE_F11 || (alt && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER));
}

void ToggleFullscreen(GameEngine& engine) {
    if (!engine.window)
        return;
    engine.fullscreen = !engine.fullscreen;
    if (engine.fullscreen)
        EnterFullscreen(engine.window, engine.windowedPlace);
    else
        LeaveFullscreen(engine.window, engine.windowedPlace);
    std::cout << (engine.fullscreen ? "Full screen" : "Windowed") << std::endl;
    // The size event follows; some window systems send none when the size stays the same.
    engine.viewSizeChanged = true;
}

void HandleWindowChange(GameEngine& engine, const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        engine.viewSizeChanged = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        engine.minimised = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // Back on the screen: draw again, at whatever size it came back with.
        engine.minimised = false;
        engine.viewSizeChanged = true;
        break;
    default:
        break;
    }
}

void ApplyViewSize(GameEngine& engine) {
    if (!engine.viewSizeChanged || !engine.window)
        return;
    // Cleared before the sizes are compared, so an event that changed nothing costs one query, not
    // one per call. Without a window the flag stays set.
    engine.viewSizeChanged = false;
    int width = 0, height = 0;
    DrawableSize(engine.window, width, height);
    // A window restored at its old size, say 1280 x 720 again, ends here.
    if (width == engine.width && height == engine.height)
        return;
    ResizeView(engine, width, height);
    std::cout << "View: " << width << " x " << height << std::endl;
}

void ResizeView(GameEngine& engine, int width, int height) {
    // Set before the tree is told, so a component reading the engine's size during the call finds
    // the new one.
    engine.width = width;
    engine.height = height;
    engine.rootEntity->ViewResizedAll(width, height);
}

} // namespace Engine
