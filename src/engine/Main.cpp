// Program entry: read the command line and the configuration, build the scene under a new
// engine, run it; a demo is checked before the level is built and written or reported after.
// The level is built by one function the engine calls again for every new game.

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/CommandLine.h"
#include "config/GameConfig.h"
#include "demo/DemoFile.h"
#include "demo/DemoSession.h"
#include "engine/EngineConstants.h"
#include "engine/GameEngine.h"
#include "game/GameFiles.h"
#include "game/LevelChoice.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "game/TimeRecords.h"
#include "install/DataFolder.h"
#include "install/UserFolders.h"
#include "platform/FatalError.h"
#include "platform/WholeFile.h"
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

// A folder named on the command line means the one the player started the game from, even if
// the working directory changes later; the messages then name it whole.
void MakeLevelFolderAbsolute(Engine::CommandLine& commandLine) {
    commandLine.levelFolder = Engine::AbsoluteFromStartFolder(commandLine.levelFolder);
}

// Every path the player gave on the command line, made absolute against the folder the game
// was started in. Called before an installed game changes into its data folder, so a demo file
// named relative to where the player stands is still found. A level folder is always made
// absolute (MakeLevelFolderAbsolute): its messages name it whole.
void MakePlayerPathsAbsolute(Engine::CommandLine& commandLine) {
    commandLine.demoPath = Engine::AbsoluteFromStartFolder(commandLine.demoPath);
    MakeLevelFolderAbsolute(commandLine);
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

// The whole program; main only guards it.
int Play(int argc, char** argv) {
    // Mesa's software renderer allocates and frees large buffers every frame; with glibc's
    // default thresholds each one is a fresh mmap/munmap and a storm of page faults (frames
    // 2-3x slower). Keeping such blocks on the heap costs nothing on a real GPU driver.
    // The heap's top is still given back once 32 MB lie free there: the renderer's busiest
    // frames (its queued draws) would otherwise set the game's resident size for good, while
    // trimming only after such a frame costs no measurable frame time.
    // This must run before SDL or GL allocate anything.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);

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
    MakeLevelFolderAbsolute(commandLine);
    Engine::WritePlaces places;
    EnterDataFolder(commandLine, places);
    Engine::DemoSession demoSession;
    demoSession.mode = ToDemoMode(commandLine.demo);
    demoSession.path = commandLine.demoPath;

    // A folder opens like a file and reads as nothing: it would pass for an empty one.
    for (const char* file : {Engine::Files::kConfig, Engine::Files::kSettings})
        if (Engine::IsFolder(file))
            Engine::FatalError(std::string(file) + ": is a folder, not a file");
    std::ifstream configFile(Engine::Files::kConfig);
    if (!configFile.is_open())
        Engine::FatalError(std::string("Could not open ") + Engine::Files::kConfig +
                           ": the game needs it in its working directory");
    Engine::GameConfig config;
    problem = config.Read(configFile, std::cout, Engine::Files::kConfig);
    if (!problem.empty())
        Engine::FatalError(problem);
    // A level of the player's or a generated one is checked whole before anything is built or
    // any window opens. The game's own data folder is trusted: its island is checked when it
    // is generated, and test levels there hold only what one test needs.
    const Game::LevelFiles levelFiles = Game::ChooseLevel(commandLine, problem);
    if (!problem.empty())
        Engine::FatalError(problem);
    if (!commandLine.levelFolder.empty() || commandLine.generatedIsland)
        Game::CheckLevelFiles(levelFiles);

    auto* engine = new Engine::GameEngine(config.width, config.height, config.fullscreen, Game::Files::kWindowTitle);
    // The player's settings are optional: without the files every default holds.
    ReadSettings(engine->settings, places);
    if (!places.intoData)
        engine->screenshotFolder = places.user.screenshots.string();
    // Everything up to Run() only builds the scene tree and reads images on the CPU: the window,
    // the GL context and the physics world come to life in Run().
    // A demo is refused before anything is built: it belongs to the level's own files.
    if (!demoSession.Start(engine->demo, engine->random, levelFiles.IdentityFiles(), problem)) {
        std::cout << problem << std::endl;
        delete engine;
        return 1;
    }
    // Best times belong to the level's own files, as demos do. A replay keeps none.
    Game::TimeRecords records;
    if (!places.user.data.empty())
        records.path = places.user.data / Game::Files::kRecords;
    records.writes = demoSession.mode == Engine::DemoSession::Mode::kNone ||
                     demoSession.mode == Engine::DemoSession::Mode::kRecord;
    // A level whose files cannot be read stops in its building, with the reason.
    std::string unreadable;
    if (!Engine::LevelIdentity(levelFiles.IdentityFiles(), records.level, unreadable))
        records.path.clear();
    records.Load(std::cout);

    Game::BuiltLevel level;
    const float brightness = config.Brightness();
    engine->buildLevel = [&level, &records, &levelFiles, engine, brightness] {
        level = Game::BuildLevel(engine, brightness, levelFiles);
        level.handles.player->records = &records;
    };
    engine->buildLevel();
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
} // namespace

int main(int argc, char** argv) {
    // Every failure the game foresees is reported where it happens; this only keeps a library
    // exception nobody foresaw from ending the game without a word.
    try {
        return Play(argc, argv);
    } catch (const std::exception& error) {
        std::cout << "kestrova: " << error.what() << std::endl;
        return 1;
    }
}
