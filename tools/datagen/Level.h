// Level: the object map, the painted list of where every palm, rock, log, helicopter,
// the collecting place and the player's start stand on the island.
// Pixel (x, z) is image row x, column z and stands for world (x, z) × 8, like the
// height map's samples; the game reads it with the same addressing.
#pragma once

#include <cstdint>
#include <vector>

#include "Image.h"
#include "Island.h"

namespace Datagen {

enum class Placement : uint8_t {
    Nothing,
    Palm,
    Rock,
    Wood,
    Start,
    ParkedHelicopter,
    FlyingHelicopter,
    CollectingPlace,
};

// The colour the game's level loader reads for each placement.
Rgb PlacementColour(Placement placement);

class ObjectMap {
public:
    explicit ObjectMap(int size);

    int size;                     // pixels per side
    std::vector<Placement> cells; // [x * size + z]

    Placement At(int x, int z) const { return cells[static_cast<size_t>(x) * size + z]; }
    void Set(int x, int z, Placement p) { cells[static_cast<size_t>(x) * size + z] = p; }
    int Count(Placement p) const;
};

// Places everything on the terrain following the level plan. Prints a short summary.
ObjectMap PlaceObjects(const Terrain& terrain);

// Samples the player can walk to from the start (land, no step steeper than walkable).
std::vector<bool> ReachableFromStart(const Terrain& terrain, const ObjectMap& map);

Image ObjectMapImage(const ObjectMap& map);

// A top-down picture of the level for the level designer: terrain coloured like the
// game's layers, sea in blue, objects as coloured dots. Twice the map's size.
Image LevelPreview(const Terrain& terrain, const ObjectMap& map);

} // namespace Datagen
