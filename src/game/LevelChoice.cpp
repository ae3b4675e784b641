#include "game/LevelChoice.h"

#include <iostream>

namespace Game {

LevelFiles ChooseLevel(const Engine::CommandLine& commandLine, std::string& problem) {
    if (!commandLine.levelFolder.empty())
        return LevelFiles::InFolder(commandLine.levelFolder, problem);
    return LevelFiles();
}

} // namespace Game
