#include "engine/GameEngine.h"

#include <chrono>
#include <iostream>

#include "audio/AudioDevice.h"
#include "demo/DemoEvents.h"
#include "demo/DemoFile.h"
#include "engine/ControllerInput.h"
#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/FunctionKeys.h"
#include "engine/Pass.h"
#include "engine/WindowControl.h"
#include "platform/FrameProfiler.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "render/DepthPass.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "resources/BaseResource.h"

namespace Engine {

GameEngine::GameEngine(int width, int height, bool fullscreen, std::string title)
    : title(std::move(title)), width(width), height(height), fullscreen(fullscreen) {
    rootEntity = new Entity(this);
    renderPass = new RenderPass(this);
    logicPass = new Pass(this);
    depthPass = new DepthPass(this);
    cameraPass = new Pass(this);
    audio = new AudioDevice();
}

GameEngine::~GameEngine() {
    // A world that Shutdown() did not release (an engine that never ran) goes first, as it
    // would have at shutdown.
    physics.Destroy();
    // Passes first: their operations refer to components of the tree.
    delete renderPass;
    delete logicPass;
    delete depthPass;
    delete cameraPass;
    delete rootEntity;
    delete audio;
}

void GameEngine::Init() {
    const PlatformWindow platform = OpenPlatformWindow({title, width, height, fullscreen, settings.vsync});
    window = platform.window;
    glContext = platform.glContext;
    windowedPlace = platform.windowed;
    controllers.LoadMappings(Files::kControllerMappings, std::cout);
    // The window may have come out at another size than asked (full screen, a desktop that
    // fits it to the screen): the first frame takes the real one.
    viewSizeChanged = true;

    // Sound is optional: without a device the game plays silent, and the device says so once.
    audio->SetMasterVolume(settings.volume / 100.0f);
    audio->Open(std::cout);

    physics.Create();

    renderPass->Init();
    logicPass->Init();
    depthPass->Init();
    cameraPass->Init();
}

void GameEngine::Shutdown() {
    physics.Destroy();

    if (glContext) {
        // GL objects are deleted while their context is still current.
        renderPass->Release();
        logicPass->Release();
        depthPass->Release();
        cameraPass->Release();
        BaseResource::ReleaseAll();
    }
    audio->Close();
    controllers.CloseAll();
    ClosePlatformWindow(window, glContext);
    window = nullptr;
    glContext = nullptr;
}

void GameEngine::Render() {
    cameraPass->Run(); // each camera marks its own profile step
    if (screenshotRequested) {
        // The finished frame, before the swap hands the buffer to the display.
        screenshotRequested = false;
        int drawableWidth = width, drawableHeight = height;
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        std::string error;
        const std::string path = SaveScreenshot(screenshotFolder, drawableWidth, drawableHeight, error);
        if (path.empty())
            std::cout << "F12: no screenshot: " << error << std::endl;
        else
            std::cout << "Screenshot: " << path << std::endl;
    }
    FRAME_PROFILE_STEP("swap");
    SDL_GL_SwapWindow(window);
}

void GameEngine::StartScene() {
    rootEntity->WireUpAll();
    rootEntity->InitAll();
    running = true;
    ++gamesStarted;
}

void GameEngine::Run() {
    Init();
    StartScene();
    uint32_t lastTicks = SDL_GetTicks();
    while (!quitRequested) {
        int elapsed = 0;
        if (demo.playback) {
            if (framesRun >= demo.playback->frames.size())
                break; // the recording's last frame has run
            elapsed = demo.playback->frames[framesRun].elapsedMs;
        } else {
            const uint32_t now = SDL_GetTicks();
            elapsed = static_cast<int>(now - lastTicks);
            lastTicks = now;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        const uint64_t games = gamesStarted;
        if (!RunFrame(elapsed))
            break;
        // As at the start of the program, building the level is no time of the new game.
        if (gamesStarted != games)
            lastTicks = SDL_GetTicks();
        if (demo.playback) {
            const double wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
            demo.playbackFrameMs.push_back(wallMs);
            if (demo.atRecordedPace && wallMs < elapsed)
                SDL_Delay(static_cast<uint32_t>(elapsed - wallMs));
        }
    }
    Shutdown();
}

bool GameEngine::RunFrame(int elapsed) {
    if (input.keyHeld[SDL_SCANCODE_ESCAPE])
        return false;

    elapsedMs = elapsed;
    if (demo.recording)
        demo.recording->frames.push_back({elapsed, {}});
    // A frame inside the same millisecond has no rate to show.
    if (debug.showFps && elapsedMs > 0)
        std::cout << "FPS: " << 1000 / elapsedMs << std::endl;

    input.mouseDeltaX = 0;
    input.mouseDeltaY = 0;
    {
        FRAME_PROFILE_STEP("events");
        ReadEvents();
        HandleFunctionKeys(*this);
        ApplyViewSize(*this);
        ReadRestartKeys();
    }
    if (restartRequested) {
        // The old game's last frame ends here: the new one starts with the next frame, as
        // the first game started with the first.
        StartNewGame();
        ++framesRun;
        FRAME_PROFILE_END_FRAME();
        return !quitRequested;
    }
    // Decided after the events, so the frame that pauses is already still.
    frameMs = paused ? 0 : elapsedMs;
    gameTimeMs += static_cast<uint64_t>(frameMs);
    ProcessPendingComponents();
    if (!paused) {
        // Physics before logic: the game operations see this frame's poses and move the player
        // controller between steps.
        StepPhysics();
        FRAME_PROFILE_STEP("logic");
        logicPass->Run();
    }
    // An engine without a window (tests of the rules on a real physics world) runs everything
    // but the drawing; so does a minimised window, which nobody sees.
    if (glContext && !minimised)
        Render();

    if (input.keyHeld[SDL_SCANCODE_L])
        SDL_Delay(25);
    // Without a picture to draw a frame would take no time at all: give the machine back.
    if (minimised)
        SDL_Delay(Minimised::kFrameDelayMs);
    // Game operations see an E press in exactly one frame; a press made while paused is dropped.
    input.keyPressed[SDL_SCANCODE_E] = false;
    ++framesRun;
    FRAME_PROFILE_END_FRAME();
    return !quitRequested;
}

void GameEngine::ReadEvents() {
    SDL_Event event;
    if (demo.playback) {
        // The recording is the input. The devices are still read, so the window stays
        // responsive and its close button still ends the playback.
        while (SDL_PollEvent(&event)) {
            controllers.HandleDeviceEvent(event, std::cout);
            if (event.type == SDL_QUIT)
                quitRequested = true;
            if (event.type == SDL_WINDOWEVENT)
                HandleWindowChange(*this, event.window);
        }
        if (framesRun < demo.playback->frames.size())
            for (const DemoEvent& recorded : demo.playback->frames[framesRun].events) {
                if (recorded.kind == DemoEvent::Kind::kRestart)
                    restartRequested = true;
                else
                    HandleEvent(ToSdlEvent(recorded));
            }
        return;
    }
    while (SDL_PollEvent(&event)) {
        if (!controllers.HandleDeviceEvent(event, std::cout))
            continue;
        DemoEvent recorded;
        if (demo.recording && ToDemoEvent(event, recorded))
            demo.recording->frames.back().events.push_back(recorded);
        HandleEvent(event);
    }
}

void GameEngine::ReadRestartKeys() {
    // Consumed every frame, so that a press made while playing is not kept for the end.
    const bool r = input.keyPressed[SDL_SCANCODE_R];
    const bool enter = input.keyPressed[SDL_SCANCODE_RETURN];
    input.keyPressed[SDL_SCANCODE_R] = false;
    input.keyPressed[SDL_SCANCODE_RETURN] = false;
    if (demo.playback)
        return; // the recording's own restart events decide
    // An engine without a level builder (a test's hand-made scene) has no other game to start.
    if (!buildLevel || !((gameEnded && (r || enter)) || (paused && r)))
        return;
    restartRequested = true;
    // The restart is an event of its own: a playback starts the new game in this very frame,
    // whatever its keys would say.
    if (demo.recording)
        demo.recording->frames.back().events.push_back({DemoEvent::Kind::kRestart, 0, 0});
}

void GameEngine::StartNewGame() {
    restartRequested = false;
    if (!buildLevel)
        return;
    SetPaused(false);
    std::cout << "New game" << std::endl;
    audio->StopAll();
    // Operations first: they refer to the components of the tree. Each releases the GL
    // objects made for it (the cameras' targets, the sea's query) while the context is current.
    renderPass->ClearScene();
    logicPass->ClearScene();
    depthPass->ClearScene();
    cameraPass->ClearScene();
    pendingComponents.clear();
    running = false;
    // The tree takes its bodies out of the world as it goes; the world is then made anew, so
    // that nothing of the old game (pair caches, contact points) steers the new one.
    delete rootEntity;
    playerCamera = renderingCamera = nullptr;
    pausedScreen = nullptr;
    describeGame = nullptr;
    physics.Destroy();
    physics.Create();

    random.Seed(random.GetSeed());
    gameTimeMs = 0;
    frameMs = 0;
    gameEnded = false;
    input = InputState();
    cheats = Cheats();

    rootEntity = new Entity(this);
    buildLevel();
    StartScene();
}

void GameEngine::SetPaused(bool pause) {
    if (pause == paused)
        return;
    paused = pause;
    std::cout << (paused ? "Paused" : "Resumed") << std::endl;
    // The logic pass stops with the game, so nothing would fade the sounds out: they hold
    // where they are and go on from there.
    if (paused)
        audio->Pause();
    else
        audio->Resume();
    if (pausedScreen)
        pausedScreen->hidden = !paused;
    // While paused the pointer belongs to the desktop again; playing takes it back. The motion
    // gathered in between must not turn the view on the first frame back.
    if (window) {
        SDL_SetRelativeMouseMode(paused ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowGrab(window, paused ? SDL_FALSE : SDL_TRUE);
        SDL_ShowCursor(paused ? SDL_ENABLE : SDL_DISABLE);
    }
    input.mouseDeltaX = 0;
    input.mouseDeltaY = 0;
}

void GameEngine::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_KEYDOWN:
        if (!event.key.repeat && IsFullscreenToggle(input, event.key.keysym.scancode)) {
            // A demo plays in whatever window its viewer chose.
            if (!demo.playback)
                ToggleFullscreen(*this);
        } else if (!event.key.repeat && event.key.keysym.scancode < kKeyTableSize) {
            input.keyPressed[event.key.keysym.scancode] = true;
            input.keyHeld[event.key.keysym.scancode] = true;
        }
        break;
    case SDL_KEYUP:
        if (!event.key.repeat && event.key.keysym.scancode < kKeyTableSize)
            input.keyHeld[event.key.keysym.scancode] = false;
        break;
    case SDL_MOUSEMOTION:
        // The last motion event of the frame wins; events are not summed. A paused game
        // does not look around.
        if (!paused) {
            input.mouseDeltaX = event.motion.xrel;
            input.mouseDeltaY = event.motion.yrel;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMOVED:
        HandleControllerEvent(*this, event);
        break;
    case SDL_WINDOWEVENT:
        // A player who switches to another window is not playing: pause, and stay paused
        // when the window comes back until the player presses P.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && settings.pauseOnFocusLoss)
            SetPaused(true);
        HandleWindowChange(*this, event.window);
        break;
    default:
        break;
    }
}

void GameEngine::ProcessPendingComponents() {
    FRAME_PROFILE_STEP("pending");
    if (pendingComponents.empty())
        return;
    // Swap the batch out first: an Init() that attaches further components queues them for
    // the next frame instead of growing the list being walked.
    std::vector<Component*> batch;
    batch.swap(pendingComponents);
    for (Component* component : batch)
        component->WireUp();
    for (Component* component : batch)
        component->Init();
}

void GameEngine::StepPhysics() {
    FRAME_PROFILE_STEP("physics");
    physics.Step(frameMs);
}

} // namespace Engine
