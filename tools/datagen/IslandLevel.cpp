/*
 * Draws island plans for a seed until one gives a level that the game's own check accepts, then
 * saves it as two PNGs. Each attempt runs plan, terrain, objects and check in that order, as
 * PlaceObjects reads the plan that BuildIsland stored in the terrain. An empty problem string
 * means success throughout.
 */
#include "IslandLevel.h"

#include <filesystem>
#include <iostream>

#include "Image.h"
#include "Layout.h"
#include "game/LevelCheck.h"

namespace Datagen {

std::string LevelProblem(const Terrain& terrain, const ObjectMap& objects) {
    Game::LevelMaps maps;
    maps.heightMapWidth = maps.heightMapHeight = terrain.size;
    maps.objectMapWidth = maps.objectMapHeight = objects.size;
    maps.heights = terrain.bytes; // both [x × size + z], the game's (j, i)
    const Image colours = ObjectMapImage(objects);
    maps.colours = colours.pixels;
    maps.heightMapName = "heightmap.png";
    maps.objectMapName = "objectmap.png";
    const Game::LevelProblem problem = Game::CheckLevel(maps);
    // The detail is preferred when the check gives both texts; a level passes only when both are
    // empty.
    return problem.detail.empty() ? problem.error : problem.detail;
}

IslandLevel GenerateIslandLevel(uint32_t seed, int maxAttempts) {
    // Terrain has no default constructor, so blank maps stand in until the first attempt. As
    // problem starts out empty, maxAttempts must be at least 1.
    IslandLevel level{Terrain(Layout::kHeightMapSize), ObjectMap(Layout::kObjectMapSize), 0, ""};
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        level.terrain = BuildIsland(Plan::SeededPlan(seed, static_cast<uint32_t>(attempt)));
        level.objects = PlaceObjects(level.terrain);
        level.attempts = attempt + 1;
        level.problem = LevelProblem(level.terrain, level.objects);
        if (level.problem.empty())
            break;
    }
    return level;
}

bool WriteIslandLevel(const std::string& folder, uint32_t seed) {
    const IslandLevel level = GenerateIslandLevel(seed);
    if (!level.problem.empty()) {
        std::cout << "Island " << seed << ": no level that can be won after " << level.attempts
                  << " attempts (" << level.problem << ")" << std::endl;
        return false;
    }
    // Reached only once a level has passed, so a refused seed creates no folder.
    if (!MakeFolders(folder))
        return false;
    const std::string heightMap = (std::filesystem::path(folder) / "heightmap.png").string();
    const std::string objectMap = (std::filesystem::path(folder) / "objectmap.png").string();
    // The object map last: a folder holding it holds a whole level.
    return SavePng(HeightMapImage(level.terrain), heightMap) != WriteResult::Failed &&
           SavePng(ObjectMapImage(level.objects), objectMap) != WriteResult::Failed;
}

} // namespace Datagen
