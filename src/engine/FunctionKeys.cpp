/*
 * Turns presses noted in the engine's keyPressed table into debug and display switches. Each
 * handled key is tested once per call, in a fixed order, and its flag is cleared, so several keys
 * pressed together take effect in the same call. Some act at once, by printing or setting the
 * polygon mode, while others only change engine fields.
 */
#include "engine/FunctionKeys.h"

#include <GL/glew.h>

#include <cstdio>
#include <iostream>

#include "engine/GameEngine.h"
#include "render/Camera.h"

namespace Engine {

namespace {
// Label and text are printed back to back, so each label carries its own punctuation and trailing
// space.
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

void HandleFunctionKeys(GameEngine& engine) {
    // Reads and clears the flag in one step, so one press flips a switch once; left set, it would
    // flip again on the next call.
    auto consume = [&engine](SDL_Scancode key) {
        if (!engine.keyPressed[key])
            return false;
        engine.keyPressed[key] = false;
        return true;
    };
    if (consume(SDL_SCANCODE_F1)) {
        for (const auto& line : kHelpLines)
            std::cout << line[0] << line[1] << '\n';
        std::cout.flush();
    }
    if (consume(SDL_SCANCODE_F2))
        engine.showFps = !engine.showFps;
    if (consume(SDL_SCANCODE_F3)) {
        engine.wireframe = !engine.wireframe;
        // This changes the current OpenGL context, so the function must run on the thread that
        // holds it.
        glPolygonMode(GL_FRONT_AND_BACK, engine.wireframe ? GL_LINE : GL_FILL);
        std::cout << "F3: " << (engine.wireframe ? "Enabling Wireframe" : "Disabling Wireframe") << std::endl;
    }
    if (consume(SDL_SCANCODE_F4)) {
        engine.linearSampling = !engine.linearSampling;
        // No texture is changed here: the flag and the raised counter only record that the
        // sampling choice changed.
        engine.applySampling = true;
        ++engine.samplingGeneration;
        std::cout << "F4: "
                  << (engine.linearSampling ? "Setting Texture Sampling Quality to GL_LINEAR"
                                     : "Setting Texture Sampling Quality to GL_NEAREST")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F5)) {
        // Cycles through 0 to 4: 3 goes to 4, then (4 + 1) % 5 wraps to 0.
        engine.mipmapLevel = (engine.mipmapLevel + 1) % 5;
        engine.applyMipmap = true;
        ++engine.mipmapGeneration;
        std::cout << "F5: Setting Mip Map Level to: " << engine.mipmapLevel << std::endl;
    }
    if (consume(SDL_SCANCODE_F6)) {
        engine.godMode = !engine.godMode;
        std::cout << "F6: " << (engine.godMode ? "God mode enabled" : "God mode disabled") << std::endl;
    }
    if (consume(SDL_SCANCODE_F7)) {
        engine.helicopterCalled = !engine.helicopterCalled;
        std::cout << "F7: " << (engine.helicopterCalled ? "Call Helicopter" : "Uncall Helicopter") << std::endl;
    }
    if (consume(SDL_SCANCODE_F8)) {
        engine.frustumCulling = !engine.frustumCulling;
        std::cout << "F8: " << (engine.frustumCulling ? "Enabling Frustum Culling" : "Disabling Frustum Culling")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F9)) {
        engine.blending = !engine.blending;
        std::cout << "F9: " << (engine.blending ? "Enabling Blending" : "Disabling Blending") << std::endl;
    }
    if (consume(SDL_SCANCODE_F12))
        engine.screenshotRequested = true;
    if (consume(SDL_SCANCODE_P))
        engine.SetPaused(!engine.paused);
    // Where the player's eye is, for bug reports and for tests that check where the player
    // stands. Between frames the active camera is the main camera.
    if (consume(SDL_SCANCODE_F10) && engine.activeCamera != nullptr) {
        // The key is consumed before the camera test, so a press without an active camera is
        // dropped, not kept for later.
        const glm::vec3 eye = engine.activeCamera->EyePosition();
        char line[96];
        std::snprintf(line, sizeof line, "Position: %.2f %.2f %.2f", eye.x, eye.y, eye.z);
        std::cout << line << std::endl;
    }
}

} // namespace Engine
