#pragma once
// GameEngine: owns everything that is not scene content: the window and GL context, the
// physics world, the root entity, the four passes, this frame's input state, the debug
// settings and cheats of the function keys, and the frame loop. main() builds the scene under
// rootEntity and calls Run(); components reach the engine through their entity.
//
// This file and GameEngine.cpp hold the loop: one frame's steps in order, the events and the
// pause. The rest lives beside it: the debug keys in FunctionKeys, resizing and full screen in
// WindowControl, what the game controllers do in ControllerInput, the window and GL start-up in platform/Platform, the Bullet world and its step in physics/PhysicsWorld, the sound device
// in audio/AudioDevice, and the events a demo records in demo/DemoEvents.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/PlayerSettings.h"
#include "demo/DemoRun.h"
#include "demo/Random.h"
#include "engine/Cheats.h"
#include "engine/DebugSettings.h"
#include "engine/EngineConstants.h"
#include "physics/PhysicsWorld.h"
#include "platform/GameControllers.h"
#include "platform/InputState.h"

namespace Engine {

class AudioDevice;
class Camera;
class Component;
class DepthPass;
class Entity;
class Model;
class Pass;
class RenderPass;

class GameEngine {
public:
    std::string title;
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    // Game time. Everything that moves or counts down (physics, the player, the helicopters,
    // the waves) advances by frameMs, which is 0 while the game is paused, and reads the time
    // from gameTimeMs; nothing reads the wall clock but Run().
    int frameMs = 0;          // game ms this frame advances; 0 while paused
    uint64_t gameTimeMs = 0;  // the sum of every frame's frameMs
    int elapsedMs = 0;        // wall-clock ms between the starts of the previous and this frame
    bool paused = false;      // P or losing the window's focus; P again resumes
    bool quitRequested = false;
    // A new game in the same process: R or Return once the game is won or lost, R while
    // paused. The level is built again by `buildLevel`, from the same files and seed.
    std::function<void()> buildLevel; // builds the level under rootEntity; set before Run()
    bool gameEnded = false;           // won or lost: set by the game's rules, cleared by a new game
    bool restartRequested = false;    // a new game starts at the next restart point of the frame
    uint64_t gamesStarted = 0;        // 1 once Run() started the first game; one more per restart

    Entity* rootEntity = nullptr;  // owned; its Transformation stays identity
    // Two cameras, two questions. The player's view is the main camera, drawn into the window:
    // what game code, the function keys and main() ask about. The rendering camera is the one
    // whose pass runs right now (the main camera, a water camera or a shadow camera): what
    // drawing code draws for. Each camera's render operation sets it for the time of its pass.
    Camera* playerCamera = nullptr;    // set by the fixed scene (not owned)
    Camera* renderingCamera = nullptr; // null between camera passes (not owned)
    int width = 0, height = 0;     // the window's picture, pixels; follows the window's size
    bool fullscreen = false;
    SDL_Rect windowedPlace{};      // the window's place and size before it went full screen
    bool viewSizeChanged = false;  // the window may have a new size: checked after the events
    bool minimised = false;        // nothing is drawn while the window is minimised
    PlayerSettings settings;       // the player's own settings; set before Run()
    Random random;                 // every random choice of the game draws from it; seed 1 unless a demo says
    AudioDevice* audio = nullptr;  // sound (owned); opened by Init(), closed by Shutdown(), paused with the game
    Model* pausedScreen = nullptr; // shown while paused; set by the level (not owned)
    bool screenshotRequested = false; // F12: save the next finished frame
    std::function<std::string()> describeGame; // F10's second line, the game's state; set by the level
    std::string screenshotFolder = Files::kScreenshotFolder; // where F12 saves; the player's own for an installed game

    InputState input; // this frame's keys, mouse motion and controllers
    GameControllers controllers; // the game controllers plugged in; closed by Shutdown()
    std::vector<Component*> pendingComponents; // attached while running; wired and inited next frame

    Pass* logicPass = nullptr;       // game operations (owned)
    Pass* cameraPass = nullptr;      // one render operation per camera (owned)
    DepthPass* depthPass = nullptr;  // shadow maps (owned)
    RenderPass* renderPass = nullptr; // scene drawing (owned)

    PhysicsWorld physics; // the Bullet world; created by Init(), destroyed by Shutdown()

    bool running = false; // the frame loop has started: new components go to pendingComponents
    uint64_t framesRun = 0; // frames that ran to their end

    DemoRun demo;        // the demo this run records or plays back, if any
    DebugSettings debug; // what the function keys switch for a look behind the picture
    Cheats cheats;       // the function keys' shortcuts through the game's rules

    GameEngine(int width, int height, bool fullscreen, std::string title);
    virtual ~GameEngine();

    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    virtual void Init();
    virtual void Shutdown();
    virtual void Render();

    // Opens the window, starts the scene and runs frames with the wall clock's frame times
    // until the game ends, then shuts everything down.
    void Run();
    // One frame of the loop, `elapsed` ms after the start of the previous one: input, pending
    // components, physics and logic (unless paused), rendering. Returns false when the loop
    // must end before this frame. Tests drive the game through it with frame times of their own.
    bool RunFrame(int elapsed);
    // Freezes or resumes the game: while paused no game time passes, the logic pass and the
    // physics do not run, the paused screen shows and the mouse is free for other windows.
    void SetPaused(bool pause);
    // Ends this game and starts a new one as the program starts it: the scene tree, the
    // passes' operations, the physics world, the random generator, the game time, the input
    // and the cheats start afresh; the window, the shader programs, the loaded resources, the
    // sound device and the debug settings stay.
    void StartNewGame();
    // Advances the physics world by this frame's game time.
    void StepPhysics();
    std::string GetTitle() const { return title; }

    // Event handling, exposed so tests can drive the engine without a window. ReadEvents hands
    // this frame's events to HandleEvent: the devices' (recorded when recording) or the demo's.
    // The function keys are read by HandleFunctionKeys (FunctionKeys.h).
    void ReadEvents();
    void HandleEvent(const SDL_Event& event);
    void ProcessPendingComponents();

private:
    // WireUpAll() and InitAll() on the whole tree, then frames may run.
    void StartScene();
    // Reads this frame's R and Return presses; they ask for a new game when the game has
    // ended (R also while paused). A playback restarts only where its recording did.
    void ReadRestartKeys();
};

} // namespace Engine
