// The yardstick for the game's frame rate: the level's terrain mesh (the same grid the game
// builds from textures/heightmap.png) drawn once per frame with the simplest possible shader,
// into a window of the game's size. The software renderer's speed drifts with the machine's
// load; the game's frame time divided by this program's, measured in the same run, does not
// drift nearly as much, so bench/framerate.sh reports that ratio.
//
//   cd <run folder> && kestrova_reference_terrain [seconds] [width] [height]
// Prints one line: REFERENCE frames=… median_ms=… median_fps=… p10_fps=… cpu_ms=… (CPU time per frame)

#include <GL/glew.h>
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/EngineConstants.h"
#include "resources/BaseResource.h"
#include "resources/Mesh.h"
#include "resources/TerrainGrid.h"
#include "resources/TextureResource.h"

namespace {

const char* const kVertexSource = R"(#version 330 core
layout (location = 0) in vec3 aPos;
uniform mat4 MVP;
void main() { gl_Position = MVP * vec4(aPos, 1.0); }
)";

const char* const kFragmentSource = R"(#version 330 core
out vec4 FragColor;
void main() { FragColor = vec4(0.4, 0.5, 0.3, 1.0); }
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "reference shader does not compile\n");
        std::exit(1);
    }
    return shader;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    // As the game does, before anything allocates: llvmpipe's per-frame buffers stay on the heap.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int width = argc > 2 ? std::atoi(argv[2]) : 1280;
    const int height = argc > 3 ? std::atoi(argv[3]) : 720;

    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Kestrova reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return 1;
    glGetError();
    SDL_GL_SetSwapInterval(0);

    // The game's terrain grid, from the level's own height map.
    auto* heightMap = new Engine::TextureResource(Engine::Files::kHeightMap, false);
    heightMap->EnsureLoaded();
    Engine::TerrainGrid grid;
    grid.Build(heightMap->Pixels(), heightMap->GetWidth(), heightMap->GetHeight(), heightMap->BytesPerPixel(),
               glm::vec3(Engine::World::kIslandSizeX, Engine::World::kIslandMaxHeight, Engine::World::kIslandSizeZ));
    auto* mesh = new Engine::Mesh();
    mesh->drawMode = GL_TRIANGLE_STRIP;
    mesh->vertices = std::move(grid.vertices);
    mesh->indices = std::move(grid.indices);
    mesh->restartIndex = grid.restartIndex;
    mesh->SetupBuffers();

    const GLuint program = glCreateProgram();
    const GLuint vertexShader = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragmentShader = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glUseProgram(program);

    // The main camera's lens, looking across the island from its south shore.
    const glm::mat4 projection = glm::perspective(glm::radians(80.0f), static_cast<float>(width) / height, 0.1f, 800.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(1024.0f, 120.0f, 1900.0f), glm::vec3(1024.0f, 40.0f, 1024.0f),
                                       glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 mvp = projection * view;
    glUniformMatrix4fv(glGetUniformLocation(program, "MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_PRIMITIVE_RESTART);
    glPrimitiveRestartIndex(mesh->restartIndex);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(0, 0, width, height);

    std::vector<double> frameMs;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const std::clock_t cpuStart = std::clock(); // all threads of the process, the driver's too
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindVertexArray(mesh->vao);
        glDrawElements(mesh->drawMode, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window);
        const Clock::time_point now = Clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double cpuMsPerFrame =
        1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(frameMs.size());
    // The first frames compile and warm up; they are not the steady state.
    if (frameMs.size() > 10)
        frameMs.erase(frameMs.begin(), frameMs.begin() + 3);

    const double median = Percentile(frameMs, 0.5);
    // The 10th percentile of the rate is the 90th of the frame time.
    const double slow = Percentile(frameMs, 0.9);
    std::printf("REFERENCE frames=%zu median_ms=%.2f median_fps=%.1f p10_fps=%.1f cpu_ms=%.2f\n", frameMs.size(),
                median, 1000.0 / median, 1000.0 / slow, cpuMsPerFrame);

    glDeleteProgram(program);
    delete mesh;
    Engine::BaseResource::ReleaseAll();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
