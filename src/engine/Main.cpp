// Program entry: read the configuration, build the scene under a new engine, run it.

#include <malloc.h>

#include <fstream>
#include <iostream>

#include "engine/FatalError.h"
#include "engine/GameConfig.h"
#include "engine/GameConstants.h"
#include "engine/GameEngine.h"
#include "game/LevelLayout.h"

int main() {
    // Mesa's software renderer allocates and frees large buffers every frame; with glibc's
    // default thresholds each one is a fresh mmap/munmap and a storm of page faults (frames
    // 2-3x slower). Keeping such blocks on the heap costs nothing on a real GPU driver.
    // This must run before SDL or GL allocate anything.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

    std::ifstream configFile(Engine::Files::kConfig);
    if (!configFile.is_open())
        Engine::FatalError(std::string("Could not open ") + Engine::Files::kConfig +
                           ": the game needs it in its working directory");
    Engine::GameConfig config;
    const std::string problem = config.Read(configFile, std::cout, Engine::Files::kConfig);
    if (!problem.empty())
        Engine::FatalError(problem);

    auto* engine = new Engine::GameEngine(config.width, config.height, config.fullscreen, Engine::Files::kWindowTitle);
    // The player's settings are optional: without the file every default holds.
    std::ifstream settingsFile(Engine::Files::kSettings);
    if (settingsFile)
        engine->settings.Read(settingsFile, std::cout, Engine::Files::kSettings);
    // Everything up to Run() only builds the scene tree and reads images on the CPU: the window,
    // the GL context and the physics world come to life in Run().
    Game::BuildLevel(engine, config.Brightness());
    engine->Run();
    delete engine;
    return 0;
}
