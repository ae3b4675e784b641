// IslandLevel: a whole level (height map and object map) from a seed, with the same generator
// as the game's own island, kept only once the game's level check says it can be won.
#pragma once

#include <cstdint>
#include <string>

#include "Island.h"
#include "Level.h"

namespace Datagen {

struct IslandLevel {
    Terrain terrain;
    ObjectMap objects;
    int attempts; // plans drawn for the seed until one passed the check
    std::string problem; // empty once an attempt passed
};

// Draws plans for `seed` (attempt 0, 1, …) until the level passes the game's check, or gives
// up after `maxAttempts` with the last attempt's problem.
IslandLevel GenerateIslandLevel(uint32_t seed, int maxAttempts = 32);

// The game's check of a generated level; empty when it can be won.
std::string LevelProblem(const Terrain& terrain, const ObjectMap& objects);

// Writes the seed's level as "heightmap.png" and "objectmap.png" into `folder` (made if
// needed); false with a message printed when it cannot.
bool WriteIslandLevel(const std::string& folder, uint32_t seed);

} // namespace Datagen
