#pragma once
// Platform start-up and shut-down: SDL and SDL_image, the game's window with an OpenGL 3.3 core
// context, GLEW, and the GL state every pass starts from. A failure here is fatal: the game
// cannot run without a window and GL.

#include <SDL.h>

#include <string>

namespace Engine {

struct PlatformRequest {
    std::string title;
    int width = 0, height = 0; // pixels
    bool fullscreen = false;
    bool vsync = false;
};

struct PlatformWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
};

// Opens the window with its context current and the mouse captured for looking around.
PlatformWindow OpenPlatformWindow(const PlatformRequest& request);
// Deletes the context and the window (GL objects must be gone by then) and quits SDL and
// SDL_image. Either handle may be null, for a start-up that failed half way.
void ClosePlatformWindow(SDL_Window* window, SDL_GLContext glContext);

} // namespace Engine
