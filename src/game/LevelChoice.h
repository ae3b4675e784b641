#pragma once
// LevelChoice: the level the command line asks for: the game's own, the player's folder
// (--level DIR) or a generated island (--island SEED|random), which is generated into the
// player's cache folder the first time and played from there afterwards.

#include <string>

#include "config/CommandLine.h"
#include "game/LevelFiles.h"

namespace Game {

// The level's files; empty `problem` on success, otherwise one line naming what is wrong.
// A random island's seed is printed, so that a good island can be played again and shared.
LevelFiles ChooseLevel(const Engine::CommandLine& commandLine, std::string& problem);

} // namespace Game
