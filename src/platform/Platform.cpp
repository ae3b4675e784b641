#include "platform/Platform.h"

#include <GL/glew.h>
#include <SDL_image.h>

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
                                       request.width, request.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!platform.window)
        FatalError(std::string("Unable to create window: ") + SDL_GetError());
    PrintSdlErrorIfAny("creating the window");

    SDL_SetWindowGrab(platform.window, SDL_TRUE);
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    if (request.fullscreen)
        SDL_SetWindowFullscreen(platform.window, SDL_WINDOW_FULLSCREEN);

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

void ClosePlatformWindow(SDL_Window* window, SDL_GLContext glContext) {
    if (glContext)
        SDL_GL_DeleteContext(glContext);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    IMG_Quit();
}

} // namespace Engine
