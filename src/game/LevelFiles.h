#pragma once
// LevelFiles: which files make the island the game plays. The game's own level is in its data
// folders; a level of the player's is a folder holding "heightmap.png" and "objectmap.png" and,
// if it likes, its own "sandtext.jpg", "grasstext.jpg" and "stonetext.jpg" (the game's layers
// otherwise). Everything else (models, sounds, the sea) always comes from the game's data.

#include <string>
#include <vector>

#include "game/GameFiles.h"
#include "resources/TerrainSetup.h"

namespace Game {

struct LevelFiles {
    Engine::TerrainFiles terrain;
    std::string objectMap = Files::kObjectMap;

    // The level in `folder`, which must exist; empty `problem` when it does.
    static LevelFiles InFolder(const std::string& folder, std::string& problem);
    // The files a demo's level identity is made of.
    std::vector<std::string> IdentityFiles() const { return {terrain.heightMap, objectMap}; }
};

// Reads both maps and checks the level (LevelCheck) before anything of the game is built;
// stops the game with the file and what is wrong with it when the level cannot be won.
void CheckLevelFiles(const LevelFiles& files);

} // namespace Game
