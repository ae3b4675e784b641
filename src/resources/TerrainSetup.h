#pragma once
// The island: its painted terrain model, its kTilesPerSide × kTilesPerSide static height-field
// tiles and its edge walls, built once before the engine runs. Returns the terrain resource for
// ground-height queries.

#include <string>

#include <glm/glm.hpp>

#include "engine/EngineConstants.h"

namespace Engine {

class Entity;
class HeightMapResource;
class TextureResource;

// The files an island's terrain is made of: its height map and its painted layers (sand, grass,
// stone), the game's own unless a level of the player's says otherwise.
struct TerrainFiles {
    std::string heightMap = Files::kHeightMap;
    std::string layers[3] = {Files::kSandLayer, Files::kGrassLayer, Files::kStoneLayer};
};

HeightMapResource* CreateTerrain(Entity* root, const TerrainFiles& files = {});

// The static height-field tiles of a terrain drawn from `heightMap` over `islandSize`, cut
// into tilesPerSide × tilesPerSide tiles, each on a child of `root`; they lie on the drawn
// triangles exactly.
void AddCollisionTiles(Entity* root, TextureResource* heightMap, const glm::vec3& islandSize, int tilesPerSide);

// Invisible walls just outside the four sides of the island's square: the player and the logs
// stay on the island; lines of sight pass through them.
void AddIslandWalls(Entity* root, const glm::vec3& islandSize);

// The island's terrain resource alone (height map loaded, layers added, nothing drawn yet);
// stops the game if the height map cannot be cut into the physics tiles.
HeightMapResource* CreateIslandResource(const TerrainFiles& files = {});

} // namespace Engine
