#pragma once
// The sizes a height map may have: the island is cut into kTilesPerSide × kTilesPerSide
// physics tiles of whole samples, so both sides are multiples of that count. Header only: the
// level check, which runs without the engine, asks the same question as the terrain set-up.

#include <string>

#include "engine/EngineConstants.h"

namespace Engine {

// Empty when a width × height height map can be cut into the tiles, otherwise the message.
inline std::string HeightMapSizeProblem(const std::string& name, int width, int height) {
    const int tiles = World::kTilesPerSide;
    if (width >= tiles && height >= tiles && width % tiles == 0 && height % tiles == 0)
        return "";
    return name + ": the height map is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; both sides must be multiples of " + std::to_string(tiles);
}

} // namespace Engine
