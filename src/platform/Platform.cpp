#include "platform/Platform.h"

#include <GL/glew.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/FatalError.h"

namespace Engine {

namespace {
// SDL reports some problems only through SDL_GetError (a window created with a fallback, a GL
// context with other attributes): say where they came up, once.
void PrintSdlErrorIfAny(const char* step) {
    const char* error = SDL_GetError();
    if (error && *error) {
        std::printf("SDL Error: %s\n", error);
        std::printf(" + while: %s\n", step);
        SDL_ClearError();
    }
}

constexpr const char* kVirtualDisplayAdvice = "or start the game in a virtual display: xvfb-run -a kestrova";

// The video driver the player chose through SDL_VIDEODRIVER, or null.
const char* ChosenVideoDriver() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen && *chosen ? chosen : nullptr;
}

// SDL's video subsystem on X11. Left to itself, SDL falls back from X11 to its offscreen
// driver when no X display can be opened (DISPLAY unset, or the server not answering yet);
// that driver makes an EGL context, and GLEW (Debian's is built for GLX) then fails with
// GLEW_ERROR_NO_GLX_DISPLAY, "Glew init error: 4", far from the cause. So the game asks for
// X11 alone, unless the player chose a driver, and says in one line what is wrong.
void InitVideo() {
    const char* chosen = ChosenVideoDriver();
    const char* display = std::getenv("DISPLAY");
    if (!chosen) {
        if (!display || !*display)
            FatalError("No display to open the game's window on: DISPLAY is not set. Start Kestrova from a "
                       "desktop session, or in a virtual display: xvfb-run -a kestrova");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) >= 0)
        return;
    if (chosen)
        FatalError(std::string("Unable to initialize SDL: ") + SDL_GetError() + " (video driver \"" + chosen +
                   "\" from SDL_VIDEODRIVER; unset it to use X11)");
    FatalError(std::string("Unable to initialize SDL: cannot open the X display \"") + display + "\" (" +
               SDL_GetError() + "). Check that the X server is running and lets you in (xhost, XAUTHORITY), " +
               kVirtualDisplayAdvice);
}

// GLEW's start-up failure, with what the player can do about the usual one.
std::string GlewProblem(GLenum result) {
    std::string problem = "Glew init error: " + std::to_string(result);
    if (result == GLEW_ERROR_NO_GLX_DISPLAY) {
        const char* driver = SDL_GetCurrentVideoDriver();
        problem += std::string(" (no GLX display: SDL's video driver \"") + (driver ? driver : "?") +
                   "\" made an OpenGL context that is not GLX, and this GLEW works only through X11's GLX; "
                   "unset SDL_VIDEODRIVER and SDL_VIDEO_X11_FORCE_EGL, " + kVirtualDisplayAdvice + ")";
    }
    return problem;
}

} // namespace

PlatformWindow OpenPlatformWindow(const PlatformRequest& request) {
    InitVideo();
    // Controllers are welcome, not needed: without them the keyboard and the mouse play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        std::printf("No game controllers: %s\n", SDL_GetError());
    // Without udev's device notices SDL still finds controllers, but leaves that as its error
    // text, which the window's creation below would report as its own.
    SDL_ClearError();

    const int imageFlags = IMG_INIT_JPG | IMG_INIT_PNG;
    if ((IMG_Init(imageFlags) & imageFlags) != imageFlags) {
        char message[512];
        std::snprintf(message, sizeof message, "IMG_Init: Failed to init required jpg and png support: %s",
                      IMG_GetError());
        FatalError(message);
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    PlatformWindow platform;
    platform.window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       request.width, request.height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!platform.window)
        FatalError(std::string("Unable to create window: ") + SDL_GetError());
    PrintSdlErrorIfAny("creating the window");

    SDL_SetWindowGrab(platform.window, SDL_TRUE);
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    platform.windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width, request.height};
    if (request.fullscreen)
        EnterFullscreen(platform.window, platform.windowed);

    platform.glContext = SDL_GL_CreateContext(platform.window);
    PrintSdlErrorIfAny("creating the OpenGL context");
    if (!platform.glContext)
        FatalError("Unable to create an OpenGL 3.3 core context");

    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK)
        FatalError(GlewProblem(glewResult));
    // GLEW's experimental mode provokes one harmless GL_INVALID_ENUM on core contexts; drop it.
    glGetError();

    // Vsync is off unless the player's settings turn it on: the frame-rate figures need every
    // frame as fast as the machine goes.
    SDL_GL_SetSwapInterval(request.vsync ? 1 : 0);
    std::cout << "Using OpenGL Version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    return platform;
}

void EnterFullscreen(SDL_Window* window, SDL_Rect& windowed) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    // Full screen is the window manager's to grant, and a bare X server has none: the request
    // is then noted by SDL but nothing moves, and the game would draw a screen-sized picture
    // into the old window. So the window first covers its display itself, without a border,
    // which is full screen wherever nobody else arranges the windows.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    }
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        PrintSdlErrorIfAny("switching to full screen");
}

void LeaveFullscreen(SDL_Window* window, const SDL_Rect& windowed) {
    if (SDL_SetWindowFullscreen(window, 0) != 0)
        PrintSdlErrorIfAny("leaving full screen");
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
}

void DrawableSize(SDL_Window* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
}

void ClosePlatformWindow(SDL_Window* window, SDL_GLContext glContext) {
    if (glContext)
        SDL_GL_DeleteContext(glContext);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    IMG_Quit();
}

} // namespace Engine
