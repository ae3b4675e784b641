#include "engine/GameEngine.h"

#include <GL/glew.h>
#include <SDL_image.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/AudioDevice.h"
#include "engine/DemoFile.h"
#include "engine/Entity.h"
#include "engine/FatalError.h"
#include "engine/FrameProfiler.h"
#include "engine/GameConstants.h"
#include "engine/Pass.h"
#include "engine/PhysicsStepListener.h"
#include "engine/Screenshot.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "resources/BaseResource.h"

namespace Engine {

namespace {
// Physics sub-steps: a long software-rendered frame (up to ~0.67 s of simulated time) is cut
// into equal steps of at most 1/60 s, so nothing tunnels and the whole frame time is advanced
// at once, leaving real poses behind (no accumulator carrying time into the next frame).
constexpr float kMaxSubstepSeconds = 1.0f / 60.0f;
constexpr int kMaxSubsteps = 64;
constexpr float kPhysicsTimeScale = 0.0033333336f; // simulated seconds per frame millisecond

template <btScalar (btCollisionObject::*coefficient)() const>
btScalar AverageCoefficients(const btCollisionObject* a, const btCollisionObject* b) {
    return ((a->*coefficient)() + (b->*coefficient)()) * btScalar(0.5);
}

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

// The events HandleEvent acts on, as a demo stores them; false for every other event.
bool ToDemoEvent(const SDL_Event& event, DemoEvent& recorded) {
    switch (event.type) {
    case SDL_QUIT:
        recorded = {DemoEvent::Kind::kQuit, 0, 0};
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat || event.key.keysym.scancode >= kKeyTableSize)
            return false;
        recorded = {event.type == SDL_KEYDOWN ? DemoEvent::Kind::kKeyDown : DemoEvent::Kind::kKeyUp,
                    static_cast<int>(event.key.keysym.scancode), 0};
        return true;
    case SDL_MOUSEMOTION:
        recorded = {DemoEvent::Kind::kMouse, event.motion.xrel, event.motion.yrel};
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            return false;
        recorded = {DemoEvent::Kind::kFocusLost, 0, 0};
        return true;
    default:
        return false;
    }
}

SDL_Event ToSdlEvent(const DemoEvent& recorded) {
    SDL_Event event{};
    switch (recorded.kind) {
    case DemoEvent::Kind::kKeyDown:
    case DemoEvent::Kind::kKeyUp:
        event.type = recorded.kind == DemoEvent::Kind::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(recorded.a);
        break;
    case DemoEvent::Kind::kMouse:
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = recorded.a;
        event.motion.yrel = recorded.b;
        break;
    case DemoEvent::Kind::kFocusLost:
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case DemoEvent::Kind::kQuit:
        event.type = SDL_QUIT;
        break;
    }
    return event;
}

const char* const kHelpLines[][2] = {
    {"Help? ", "Here is some help (F1) "},
    {"WASD: ", "Walk around"},
    {"Space: ", "Jump!"},
    {"E: ", "Chop a palm"},
    {"F1: ", "Call for help! "},
    {"F2: ", "Show FPS"},
    {"F3: ", "Wireframe on/of"},
    {"F4: ", "Texture Sampling quality "},
    {"F5: ", "Mip mapping quality"},
    {"F6: ", "Enable/Disable God mode"},
    {"F7: ", "Call/Uncall Helicopter"},
    {"F8: ", "Enable/Disable view frustum culling "},
    {"F9: ", "Enable/Disable blending"},
};
} // namespace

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
    DestroyPhysicsWorld();
    // Passes first: their operations refer to components of the tree.
    delete renderPass;
    delete logicPass;
    delete depthPass;
    delete cameraPass;
    delete rootEntity;
    delete audio;
}

void GameEngine::Init() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        FatalError(std::string("Unable to initialize SDL: ") + SDL_GetError());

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

    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window)
        FatalError(std::string("Unable to create window: ") + SDL_GetError());
    PrintSdlErrorIfAny("creating the window");

    SDL_SetWindowGrab(window, SDL_TRUE);
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    if (fullscreen)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);

    glContext = SDL_GL_CreateContext(window);
    PrintSdlErrorIfAny("creating the OpenGL context");
    if (!glContext)
        FatalError("Unable to create an OpenGL 3.3 core context");

    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK)
        FatalError("Glew init error: " + std::to_string(glewResult));
    // GLEW's experimental mode provokes one harmless GL_INVALID_ENUM on core contexts; drop it.
    glGetError();

    // Vsync is off unless the player's settings turn it on: the frame-rate figures need every
    // frame as fast as the machine goes.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    std::cout << "Using OpenGL Version: " << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << std::endl;

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Sound is optional: without a device the game plays silent, and the device says so once.
    audio->SetMasterVolume(settings.volume / 100.0f);
    audio->Open(std::cout);

    CreatePhysicsWorld();

    renderPass->Init();
    logicPass->Init();
    depthPass->Init();
    cameraPass->Init();
}

void GameEngine::Shutdown() {
    DestroyPhysicsWorld();

    if (glContext) {
        // GL objects are deleted while their context is still current.
        renderPass->Release();
        logicPass->Release();
        depthPass->Release();
        cameraPass->Release();
        BaseResource::ReleaseAll();
        SDL_GL_DeleteContext(glContext);
        glContext = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    audio->Close();
    SDL_Quit();
    IMG_Quit();
}

void GameEngine::CreatePhysicsWorld() {
    physicsTimeScale = kPhysicsTimeScale;
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    scene = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    scene->setGravity(btVector3(0, -9.81f, 0));
    // Two touching bodies use the mean of their coefficients, as the game was tuned with.
    // Bullet multiplies them by default: a log (0.5) on the terrain (0.5) would slide at 0.25.
    gCalculateCombinedFrictionCallback = AverageCoefficients<&btCollisionObject::getFriction>;
    gCalculateCombinedRestitutionCallback = AverageCoefficients<&btCollisionObject::getRestitution>;
}

void GameEngine::DestroyPhysicsWorld() {
    if (scene) {
        // Constraints before bodies, bodies before the world that holds them.
        for (int i = scene->getNumConstraints() - 1; i >= 0; --i) {
            btTypedConstraint* constraint = scene->getConstraint(i);
            scene->removeConstraint(constraint);
            delete constraint;
        }
        btCollisionObjectArray& objects = scene->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) {
            btCollisionObject* object = objects[i];
            btRigidBody* body = btRigidBody::upcast(object);
            if (body && body->getMotionState())
                delete body->getMotionState();
            scene->removeCollisionObject(object);
            delete object;
        }
    }
    delete scene;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete collisionConfiguration;
    scene = nullptr;
    solver = nullptr;
    broadphase = nullptr;
    dispatcher = nullptr;
    collisionConfiguration = nullptr;
}

void GameEngine::Render() {
    cameraPass->Run(); // each camera marks its own profile step
    if (screenshotRequested) {
        // The finished frame, before the swap hands the buffer to the display.
        screenshotRequested = false;
        int drawableWidth = width, drawableHeight = height;
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        std::string error;
        const std::string path = SaveScreenshot(Files::kScreenshotFolder, drawableWidth, drawableHeight, error);
        if (path.empty())
            std::cout << "F12: no screenshot: " << error << std::endl;
        else
            std::cout << "Screenshot: " << path << std::endl;
    }
    FRAME_PROFILE_STEP("swap");
    SDL_GL_SwapWindow(window);
}

void GameEngine::Run() {
    Init();
    rootEntity->WireUpAll();
    rootEntity->InitAll();
    running = true;
    uint32_t lastTicks = SDL_GetTicks();
    while (!quitRequested) {
        int elapsed = 0;
        if (demoPlayback) {
            if (framesRun >= demoPlayback->frames.size())
                break; // the recording's last frame has run
            elapsed = demoPlayback->frames[framesRun].elapsedMs;
        } else {
            const uint32_t now = SDL_GetTicks();
            elapsed = static_cast<int>(now - lastTicks);
            lastTicks = now;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        if (!RunFrame(elapsed))
            break;
        if (demoPlayback) {
            const double wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
            playbackFrameMs.push_back(wallMs);
            if (demoAtRecordedPace && wallMs < elapsed)
                SDL_Delay(static_cast<uint32_t>(elapsed - wallMs));
        }
    }
    Shutdown();
}

bool GameEngine::RunFrame(int elapsed) {
    if (keyHeld[SDL_SCANCODE_ESCAPE])
        return false;

    elapsedMs = elapsed;
    if (demoRecording)
        demoRecording->frames.push_back({elapsed, {}});
    // A frame inside the same millisecond has no rate to show.
    if (showFps && elapsedMs > 0)
        std::cout << "FPS: " << 1000 / elapsedMs << std::endl;

    mouseDeltaX = 0;
    mouseDeltaY = 0;
    {
        FRAME_PROFILE_STEP("events");
        ReadEvents();
        HandleFunctionKeys();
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
    // but the drawing.
    if (glContext)
        Render();

    if (keyHeld[SDL_SCANCODE_L])
        SDL_Delay(25);
    // Game operations see an E press in exactly one frame; a press made while paused is dropped.
    keyPressed[SDL_SCANCODE_E] = false;
    ++framesRun;
    FRAME_PROFILE_END_FRAME();
    return !quitRequested;
}

void GameEngine::ReadEvents() {
    SDL_Event event;
    if (demoPlayback) {
        // The recording is the input. The devices are still read, so the window stays
        // responsive and its close button still ends the playback.
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                quitRequested = true;
        if (framesRun < demoPlayback->frames.size())
            for (const DemoEvent& recorded : demoPlayback->frames[framesRun].events)
                HandleEvent(ToSdlEvent(recorded));
        return;
    }
    while (SDL_PollEvent(&event)) {
        DemoEvent recorded;
        if (demoRecording && ToDemoEvent(event, recorded))
            demoRecording->frames.back().events.push_back(recorded);
        HandleEvent(event);
    }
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
    mouseDeltaX = 0;
    mouseDeltaY = 0;
}

void GameEngine::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quitRequested = true;
        break;
    case SDL_KEYDOWN:
        if (!event.key.repeat && event.key.keysym.scancode < kKeyTableSize) {
            keyPressed[event.key.keysym.scancode] = true;
            keyHeld[event.key.keysym.scancode] = true;
        }
        break;
    case SDL_KEYUP:
        if (!event.key.repeat && event.key.keysym.scancode < kKeyTableSize)
            keyHeld[event.key.keysym.scancode] = false;
        break;
    case SDL_MOUSEMOTION:
        // The last motion event of the frame wins; events are not summed. A paused game
        // does not look around.
        if (!paused) {
            mouseDeltaX = event.motion.xrel;
            mouseDeltaY = event.motion.yrel;
        }
        break;
    case SDL_WINDOWEVENT:
        // A player who switches to another window is not playing: pause, and stay paused
        // when the window comes back until the player presses P.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && settings.pauseOnFocusLoss)
            SetPaused(true);
        break;
    default:
        break;
    }
}

void GameEngine::HandleFunctionKeys() {
    auto consume = [this](SDL_Scancode key) {
        if (!keyPressed[key])
            return false;
        keyPressed[key] = false;
        return true;
    };
    if (consume(SDL_SCANCODE_F1)) {
        for (const auto& line : kHelpLines)
            std::cout << line[0] << line[1] << '\n';
        std::cout.flush();
    }
    if (consume(SDL_SCANCODE_F2))
        showFps = !showFps;
    if (consume(SDL_SCANCODE_F3)) {
        wireframe = !wireframe;
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        std::cout << "F3: " << (wireframe ? "Enabling Wireframe" : "Disabling Wireframe") << std::endl;
    }
    if (consume(SDL_SCANCODE_F4)) {
        linearSampling = !linearSampling;
        applySampling = true;
        ++samplingGeneration;
        std::cout << "F4: "
                  << (linearSampling ? "Setting Texture Sampling Quality to GL_LINEAR"
                                     : "Setting Texture Sampling Quality to GL_NEAREST")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F5)) {
        mipmapLevel = (mipmapLevel + 1) % 5;
        applyMipmap = true;
        ++mipmapGeneration;
        std::cout << "F5: Setting Mip Map Level to: " << mipmapLevel << std::endl;
    }
    if (consume(SDL_SCANCODE_F6)) {
        godMode = !godMode;
        std::cout << "F6: " << (godMode ? "God mode enabled" : "God mode disabled") << std::endl;
    }
    if (consume(SDL_SCANCODE_F7)) {
        helicopterCalled = !helicopterCalled;
        std::cout << "F7: " << (helicopterCalled ? "Call Helicopter" : "Uncall Helicopter") << std::endl;
    }
    if (consume(SDL_SCANCODE_F8)) {
        frustumCulling = !frustumCulling;
        std::cout << "F8: " << (frustumCulling ? "Enabling Frustum Culling" : "Disabling Frustum Culling")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F9)) {
        blending = !blending;
        std::cout << "F9: " << (blending ? "Enabling Blending" : "Disabling Blending") << std::endl;
    }
    if (consume(SDL_SCANCODE_F12))
        screenshotRequested = true;
    if (consume(SDL_SCANCODE_P))
        SetPaused(!paused);
    // Where the player's eye is, for bug reports and for tests that check where the player
    // stands. Between frames the active camera is the main camera.
    if (consume(SDL_SCANCODE_F10) && activeCamera != nullptr) {
        const glm::vec3 eye = activeCamera->EyePosition();
        char line[96];
        std::snprintf(line, sizeof line, "Position: %.2f %.2f %.2f", eye.x, eye.y, eye.z);
        std::cout << line << std::endl;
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
    if (frameMs == 0 || !scene)
        return;
    const float seconds = static_cast<float>(frameMs) * physicsTimeScale;
    int substeps = static_cast<int>(std::ceil(seconds / kMaxSubstepSeconds));
    substeps = substeps < 1 ? 1 : (substeps > kMaxSubsteps ? kMaxSubsteps : substeps);
    const float substepSeconds = seconds / static_cast<float>(substeps);
    for (int i = 0; i < substeps; ++i) {
        for (PhysicsStepListener* listener : physicsStepListeners)
            listener->BeforeSubstep(i, substeps);
        scene->stepSimulation(substepSeconds, 0);
    }

    // Write back the bodies this step moved: dynamic bodies that belong to a RigidBody and are
    // not where they were last written. Sleeping bodies never qualify; a body that fell asleep
    // during this frame's sub-steps still gets the little it moved before. The player's body
    // has no user pointer.
    btCollisionObjectArray& objects = scene->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || body->isStaticOrKinematicObject())
            continue;
        auto* owner = static_cast<RigidBody*>(body->getUserPointer());
        if (owner && owner->MovedSinceWrite())
            owner->WritePoseToEntity();
    }
}

} // namespace Engine
