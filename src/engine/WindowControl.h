#pragma once
// The window as the player handles it: resized by dragging or by the desktop, minimised and
// restored, switched to full screen and back with Alt+Return or F11. Events only note what
// changed; the new size reaches the scene once per frame, after the events and before the
// drawing, so a drag that sends many sizes in one frame makes the cameras' targets anew once.

#include <SDL.h>

namespace Engine {

class GameEngine;
struct InputState;

// Whether this key press switches full screen: F11, or Return while an Alt key is held. Such a
// press is the window's, not the game's: the game never sees that Return.
bool IsFullscreenToggle(const InputState& input, SDL_Scancode key);
// Switches between the window and full screen, and says which it is now.
void ToggleFullscreen(GameEngine& engine);
// Notes a new size, or the window being minimised or back (other window events are ignored).
void HandleWindowChange(GameEngine& engine, const SDL_WindowEvent& event);
// If the window's drawable size changed since the last call, hands the new size (at least
// 1 × 1) to the engine and to every component of the scene, and says so once.
void ApplyViewSize(GameEngine& engine);
// The scene at a new view size: the engine's width and height, then OnViewResized() through
// the scene tree.
void ResizeView(GameEngine& engine, int width, int height);

} // namespace Engine
