// Program entry: read the command line and the configuration, build the scene under a new
// engine, run it; a demo is checked before the level is built and written or reported after.

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/CommandLine.h"
#include "config/GameConfig.h"
#include "demo/DemoSession.h"
#include "engine/EngineConstants.h"
#include "engine/GameEngine.h"
#include "game/GameFiles.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "install/DataFolder.h"
#include "install/UserFolders.h"
#include "platform/FatalError.h"
#include "render/Camera.h"

namespace {

Engine::DemoSession::Mode ToDemoMode(Engine::CommandLine::Demo demo) {
    switch (demo) {
    case Engine::CommandLine::Demo::kRecord: return Engine::DemoSession::Mode::kRecord;
    case Engine::CommandLine::Demo::kPlay: return Engine::DemoSession::Mode::kPlay;
    case Engine::CommandLine::Demo::kTimedemo: return Engine::DemoSession::Mode::kTimedemo;
    case Engine::CommandLine::Demo::kNone: break;
    }
    return Engine::DemoSession::Mode::kNone;
}

// Every path the player gave on the command line, made absolute against the folder the game
// was started in. Called before an installed game changes into its data folder, so a demo file
// (or a level folder) named relative to where the player stands is still found.
void MakePlayerPathsAbsolute(Engine::CommandLine& commandLine) {
    commandLine.demoPath = Engine::AbsoluteFromStartFolder(commandLine.demoPath);
    commandLine.levelFolder = Engine::AbsoluteFromStartFolder(commandLine.levelFolder);
}

// Finds the game's data and makes it the working directory; decides where the game writes.
// Without data to play from, the fatal-error line says where the game looked.
void EnterDataFolder(Engine::CommandLine& commandLine, Engine::WritePlaces& places) {
    std::string problem;
    const Engine::DataFolder data = Engine::DataFolder::Find(problem);
    if (data.folder.empty())
        Engine::FatalError(problem);
    if (!data.isWorkingDirectory) {
        MakePlayerPathsAbsolute(commandLine);
        std::error_code error;
        std::filesystem::current_path(data.folder, error);
        if (error)
            Engine::FatalError("Cannot enter the game data " + data.folder.string() + ": " + error.message());
    }
    places.dataIsWorkingDirectory = data.isWorkingDirectory;
    places.intoData = data.WritesIntoData();
    places.user = Engine::UserFolders::FromEnvironment();
    Engine::SetWritePlaces(places);
}

// The player's settings: the data's own file, then (for an installed game) the player's own
// $XDG_CONFIG_HOME/kestrova/settings.txt over it. Either file is optional.
void ReadSettings(Engine::PlayerSettings& settings, const Engine::WritePlaces& places) {
    std::vector<std::string> files{Engine::Files::kSettings};
    if (!places.intoData && !places.user.config.empty())
        files.push_back((places.user.config / "settings.txt").string());
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (in)
            settings.Read(in, std::cout, file);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Mesa's software renderer allocates and frees large buffers every frame; with glibc's
    // default thresholds each one is a fresh mmap/munmap and a storm of page faults (frames
    // 2-3x slower). Keeping such blocks on the heap costs nothing on a real GPU driver.
    // This must run before SDL or GL allocate anything.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

    Engine::CommandLine commandLine;
    std::string problem = commandLine.Parse(argc, argv);
    if (!problem.empty()) {
        std::cout << "kestrova: " << problem << "\n" << Engine::CommandLine::Usage() << std::flush;
        return 2;
    }
    if (commandLine.help) {
        std::cout << Engine::CommandLine::Usage() << std::flush;
        return 0;
    }
    if (commandLine.version) {
        std::cout << "kestrova " << KESTROVA_VERSION << std::endl;
        return 0;
    }
    if (!commandLine.levelFolder.empty() || commandLine.generatedIsland) {
        std::cout << "kestrova: --level and --island are not built into this version yet" << std::endl;
        return 2;
    }
    Engine::WritePlaces places;
    EnterDataFolder(commandLine, places);
    Engine::DemoSession demoSession;
    demoSession.mode = ToDemoMode(commandLine.demo);
    demoSession.path = commandLine.demoPath;

    std::ifstream configFile(Engine::Files::kConfig);
    if (!configFile.is_open())
        Engine::FatalError(std::string("Could not open ") + Engine::Files::kConfig +
                           ": the game needs it in its working directory");
    Engine::GameConfig config;
    problem = config.Read(configFile, std::cout, Engine::Files::kConfig);
    if (!problem.empty())
        Engine::FatalError(problem);

    auto* engine = new Engine::GameEngine(config.width, config.height, config.fullscreen, Game::Files::kWindowTitle);
    // The player's settings are optional: without the files every default holds.
    ReadSettings(engine->settings, places);
    if (!places.intoData)
        engine->screenshotFolder = places.user.screenshots.string();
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
