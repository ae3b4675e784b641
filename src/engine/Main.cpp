// Program entry: read the command line and the configuration, build the scene under a new
// engine, run it; a demo is checked before the level is built and written or reported after.

#include <malloc.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "demo/DemoSession.h"
#include "engine/EngineConstants.h"
#include "engine/GameEngine.h"
#include "game/GameFiles.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "platform/FatalError.h"
#include "render/Camera.h"

int main(int argc, char** argv) {
    // Mesa's software renderer allocates and frees large buffers every frame; with glibc's
    // default thresholds each one is a fresh mmap/munmap and a storm of page faults (frames
    // 2-3x slower). Keeping such blocks on the heap costs nothing on a real GPU driver.
    // This must run before SDL or GL allocate anything.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

    Engine::DemoSession demoSession;
    std::string problem;
    if (!demoSession.ParseArguments(argc, argv, problem)) {
        std::cout << problem << std::endl;
        return 2;
    }

    std::ifstream configFile(Engine::Files::kConfig);
    if (!configFile.is_open())
        Engine::FatalError(std::string("Could not open ") + Engine::Files::kConfig +
                           ": the game needs it in its working directory");
    Engine::GameConfig config;
    problem = config.Read(configFile, std::cout, Engine::Files::kConfig);
    if (!problem.empty())
        Engine::FatalError(problem);

    auto* engine = new Engine::GameEngine(config.width, config.height, config.fullscreen, Game::Files::kWindowTitle);
    // The player's settings are optional: without the file every default holds.
    std::ifstream settingsFile(Engine::Files::kSettings);
    if (settingsFile)
        engine->settings.Read(settingsFile, std::cout, Engine::Files::kSettings);
    // Everything up to Run() only builds the scene tree and reads images on the CPU: the window,
    // the GL context and the physics world come to life in Run().
    // A demo is refused before anything is built: it belongs to the level's own files.
    const std::vector<std::string> levelFiles = {Engine::Files::kHeightMap, Game::Files::kObjectMap};
    if (!demoSession.Start(engine->demo, engine->random, levelFiles, problem)) {
        std::cout << problem << std::endl;
        delete engine;
        return 1;
    }
    const Game::BuiltLevel level = Game::BuildLevel(engine, config.Brightness());
    engine->Run();

    int status = 0;
    if (!demoSession.Finish(problem)) {
        std::cout << problem << std::endl;
        status = 1;
    }
    if (demoSession.mode != Engine::DemoSession::Mode::kNone) {
        const Game::Player* player = level.handles.player;
        std::cout << Engine::DemoSession::EndLine(engine->framesRun, engine->playerCamera->EyePosition(),
                                                  player->woodDelivered, player->bloodLevel)
                  << std::endl;
    }
    if (demoSession.mode == Engine::DemoSession::Mode::kTimedemo)
        std::cout << Engine::DemoSession::TimedemoLine(engine->demo.playbackFrameMs) << std::endl;
    delete engine;
    return status;
}
