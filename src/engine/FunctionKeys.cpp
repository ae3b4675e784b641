/*
 * Turns the key presses gathered in the engine's input state into switches of debug settings and
 * cheats, and into requests to the engine. RunFrame() calls it after ReadEvents() has filled the
 * presses and before it works out the frame's game time, so a pause made here already holds for
 * the same frame. Most branches only change a flag; the wireframe switch sets GL state directly.
 */
#include "engine/FunctionKeys.h"

#include <GL/glew.h>

#include <cstdio>
#include <iostream>

#include "engine/GameEngine.h"
#include "render/Camera.h"

namespace Engine {

namespace {
// Each row is printed as its two parts joined, so the first carries its own trailing space.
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
    // Debug settings outlive a restart, while StartNewGame() resets the cheats.
    DebugSettings& debug = engine.debug;
    Cheats& cheats = engine.cheats;
    // Clears the press as it reports it. HandleEvent() ignores key repeats, so a held key acts
    // once.
    auto consume = [&engine](SDL_Scancode key) {
        if (!engine.input.keyPressed[key])
            return false;
        engine.input.keyPressed[key] = false;
        return true;
    };
    if (consume(SDL_SCANCODE_F1)) {
        for (const auto& line : kHelpLines)
            std::cout << line[0] << line[1] << '\n';
        std::cout.flush();
    }
    if (consume(SDL_SCANCODE_F2))
        debug.showFps = !debug.showFps;
    if (consume(SDL_SCANCODE_F3)) {
        debug.wireframe = !debug.wireframe;
        // The polygon mode is context state: it holds for later draws until it is set again.
        glPolygonMode(GL_FRONT_AND_BACK, debug.wireframe ? GL_LINE : GL_FILL);
        std::cout << "F3: " << (debug.wireframe ? "Enabling Wireframe" : "Disabling Wireframe") << std::endl;
    }
    if (consume(SDL_SCANCODE_F4)) {
        debug.linearSampling = !debug.linearSampling;
        debug.applySampling = true;
        // Goes up on every press, even when a second press brings back the earlier setting.
        ++debug.samplingGeneration;
        std::cout << "F4: "
                  << (debug.linearSampling ? "Setting Texture Sampling Quality to GL_LINEAR"
                                           : "Setting Texture Sampling Quality to GL_NEAREST")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F5)) {
        // Cycles through 0 to 4: from 4, (4 + 1) % 5 gives 0.
        debug.mipmapLevel = (debug.mipmapLevel + 1) % 5;
        debug.applyMipmap = true;
        ++debug.mipmapGeneration;
        std::cout << "F5: Setting Mip Map Level to: " << debug.mipmapLevel << std::endl;
    }
    if (consume(SDL_SCANCODE_F6)) {
        cheats.godMode = !cheats.godMode;
        std::cout << "F6: " << (cheats.godMode ? "God mode enabled" : "God mode disabled") << std::endl;
    }
    if (consume(SDL_SCANCODE_F7)) {
        cheats.helicopterCalled = !cheats.helicopterCalled;
        std::cout << "F7: " << (cheats.helicopterCalled ? "Call Helicopter" : "Uncall Helicopter") << std::endl;
    }
    if (consume(SDL_SCANCODE_F8)) {
        debug.frustumCulling = !debug.frustumCulling;
        std::cout << "F8: " << (debug.frustumCulling ? "Enabling Frustum Culling" : "Disabling Frustum Culling")
                  << std::endl;
    }
    if (consume(SDL_SCANCODE_F9)) {
        debug.blending = !debug.blending;
        std::cout << "F9: " << (debug.blending ? "Enabling Blending" : "Disabling Blending") << std::endl;
    }
    // Only a request: Render() saves the picture once the cameras have drawn, before the swap.
    if (consume(SDL_SCANCODE_F12))
        engine.screenshotRequested = true;
    // SetPaused() also switches the sound, the paused screen and the mouse grab, so the flag is
    // not flipped directly.
    if (consume(SDL_SCANCODE_P))
        engine.SetPaused(!engine.paused);
    // Where the player's eye is, for bug reports and for tests that check where the player
    // stands.
    if (consume(SDL_SCANCODE_F10) && engine.playerCamera != nullptr) {
        const glm::vec3 eye = engine.playerCamera->EyePosition();
        char line[96];
        // snprintf cuts a line too long for the buffer instead of writing past it.
        std::snprintf(line, sizeof line, "Position: %.2f %.2f %.2f", eye.x, eye.y, eye.z);
        std::cout << line << std::endl;
        if (engine.describeGame)
            std::cout << engine.describeGame() << std::endl;
    }
}

} // namespace Engine
