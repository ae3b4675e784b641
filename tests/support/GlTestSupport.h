#pragma once
// Support for tests that need a real GL context: a fixture that starts a real engine (SDL
// window, GL 3.3 core context on Mesa's llvmpipe, GLEW, the Bullet world, both shader
// programs from the working directory's materials/), and helpers to step frames and read
// pixels back. The gl_tests binary runs with the build's ready working directory.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL_scancode.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameEngine.h"

namespace GlTest {

class EngineTest : public ::testing::Test {
protected:
    Engine::GameEngine* engine = nullptr;
    int width = 320;
    int height = 240;

    void SetUp() override;
    void TearDown() override;

    // The start-up walks and `running`, as Run() does before its first frame.
    void StartScene();
    // One frame of the game's own loop (GameEngine::RunFrame) with a fixed frame time: the
    // events SDL has queued, pending components, physics, logic, render.
    void Frame(int frameMs = 16);
    void Frames(int count, int frameMs = 16);
    // A function key pressed and handled at once, as the frame loop does with one it reads.
    void Press(SDL_Scancode key);
};

// A parameter of a 2D texture (GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, …); unbinds it after.
GLint TextureParameter(GLuint texture, GLenum which);

// RGBA bytes of the window's back buffer after the last frame (bottom row first, as GL reads).
std::vector<uint8_t> ReadWindowPixels(int width, int height);
// Saves RGBA pixels (bottom row first) as a PNG under the test artefact folder; returns the path.
std::string SaveArtefact(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height);
// Average brightness (0..255) of a square of pixels centred at (x, y), y counted from the top.
double Brightness(const std::vector<uint8_t>& rgba, int width, int height, int x, int y, int radius = 2);

// Expects the rectangles (x, y, width, height) to tile `whole` exactly once: each inside it and
// not empty, no two overlapping, and together as large as it.
void ExpectTilesExactly(const std::vector<glm::ivec4>& rects, const glm::ivec4& whole);

} // namespace GlTest
