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
    SDL_Rect windowed{}; // where the window goes when it leaves full screen
};

// Opens the window with its context current and the mouse captured for looking around. The
// player may resize it; the game draws at whatever size it has.
PlatformWindow OpenPlatformWindow(const PlatformRequest& request);
// Full screen at the desktop's own resolution (the display's mode never changes; the game
// draws at whatever size it gets). `windowed` keeps where the window was, for LeaveFullscreen.
void EnterFullscreen(SDL_Window* window, SDL_Rect& windowed);
// Back to the window's old place and size, with its border.
void LeaveFullscreen(SDL_Window* window, const SDL_Rect& windowed);
// The size of what GL draws into, in pixels, never below 1 × 1: a minimised window or a
// window dragged to nothing still gives a picture size that can be divided by.
void DrawableSize(SDL_Window* window, int& width, int& height);
// Deletes the context and the window (GL objects must be gone by then) and quits SDL and
// SDL_image. Either handle may be null, for a start-up that failed half way.
void ClosePlatformWindow(SDL_Window* window, SDL_GLContext glContext);

} // namespace Engine
