#pragma once
// The island: its painted terrain model and its 64 static height-field tiles, built once
// before the engine runs. Returns the terrain resource for ground-height queries.

namespace Engine {

class Entity;
class HeightMapResource;

HeightMapResource* CreateTerrain(Entity* root);

// The island's terrain resource alone (height map loaded, layers added, nothing drawn yet);
// stops the game if the height map cannot be cut into the physics tiles.
HeightMapResource* CreateIslandResource();

} // namespace Engine
