#include "resources/TerrainSetup.h"

#include <algorithm>
#include <string>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "physics/BoxGeometry.h"
#include "physics/HeightFieldGeometry.h"
#include "physics/RigidBody.h"
#include "platform/FatalError.h"
#include "render/Model.h"
#include "resources/HeightMapResource.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
struct Layer {
    const char* file;
    double minHeight, maxHeight; // normalised height-map bytes
};
// Sand, grass, stone: each range overlaps the next, where the painter blends them.
const Layer kLayers[] = {
    {Files::kSandLayer, World::kSandHeights.bottom, World::kSandHeights.top},
    {Files::kGrassLayer, World::kGrassHeights.bottom, World::kGrassHeights.top},
    {Files::kStoneLayer, World::kStoneHeights.bottom, World::kStoneHeights.top},
};
constexpr float kTileFriction = 0.5f;
constexpr float kTileRestitution = 0.5f;
constexpr float kTileDensity = 10.0f;
// The edge walls: thick enough that no frame's move or a fast log tunnels through, from below
// the sea floor to far above anything that flies.
constexpr float kWallThickness = 64.0f;
constexpr float kWallBottom = -256.0f;
constexpr float kWallTop = 2048.0f;
} // namespace

HeightMapResource* CreateIslandResource() {
    // A new game finds the island the last one built, painted texture and all.
    if (HeightMapResource* built = BaseResource::Find<HeightMapResource>(Files::kHeightMap))
        return built;
    TextureResource* layerTextures[3];
    for (int i = 0; i < 3; ++i)
        layerTextures[i] = TextureResource::Shared(kLayers[i].file, true);
    auto* heightMap = TextureResource::Shared(Files::kHeightMap, false);
    heightMap->EnsureLoaded();

    const int width = heightMap->GetWidth(), height = heightMap->GetHeight();
    const int tiles = World::kTilesPerSide;
    // The island is cut into 8 × 8 equal tiles of whole samples.
    if (width < tiles || height < tiles || width % tiles != 0 || height % tiles != 0)
        FatalError(std::string(Files::kHeightMap) + ": the height map is " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels; both sides must be multiples of " + std::to_string(tiles));

    const glm::vec3 islandSize(World::kIslandSizeX, World::kIslandMaxHeight, World::kIslandSizeZ);
    auto* terrain = new HeightMapResource(heightMap, islandSize, World::kSplatSize, World::kSplatSize);
    for (int i = 0; i < 3; ++i)
        terrain->AddTexture(layerTextures[i], kLayers[i].minHeight, kLayers[i].maxHeight);
    return terrain;
}

void AddCollisionTiles(Entity* root, TextureResource* heightMap, const glm::vec3& islandSize, int tilesPerSide) {
    const int width = heightMap->GetWidth(), height = heightMap->GetHeight();
    const int tileWidth = width / tilesPerSide, tileHeight = height / tilesPerSide;
    // The drawn island puts sample (a, b) at (a × spacingX, b × spacingZ).
    const float spacingX = islandSize.x / static_cast<float>(width - 1);
    const float spacingZ = islandSize.z / static_cast<float>(height - 1);
    for (int x0 = 0; x0 < width; x0 += tileWidth) {
        for (int z0 = 0; z0 < height; z0 += tileHeight) {
            // A tile takes the first samples of its neighbours too, so neighbouring tiles share
            // their edge and no gap or ledge opens between them; the last tiles end at the map's
            // last sample. A strip one sample wide has no quad to collide with.
            const int samplesX = std::min(tileWidth + 1, width - x0);
            const int samplesZ = std::min(tileHeight + 1, height - z0);
            if (samplesX < 2 || samplesZ < 2)
                continue;
            // Each tile's samples are cut once; a new game's tiles collide with the same ones.
            const std::string tileName =
                heightMap->name + " tile " + std::to_string(x0) + "," + std::to_string(z0);
            TextureResource* tile = BaseResource::Find<TextureResource>(tileName);
            if (!tile) {
                tile = heightMap->Crop(x0, z0, samplesX, samplesZ);
                tile->name = tileName;
            }
            Entity* tileEntity = root->CreateChild();
            tileEntity->transformation->Translate(
                {static_cast<float>(x0) * spacingX, 0.0f, static_cast<float>(z0) * spacingZ});
            auto* body = new RigidBody();
            body->isStatic = true;
            body->staticFriction = kTileFriction;
            body->dynamicFriction = kTileFriction;
            body->restitution = kTileRestitution;
            body->density = kTileDensity;
            const glm::vec3 tileSize(static_cast<float>(samplesX - 1) * spacingX, islandSize.y,
                                     static_cast<float>(samplesZ - 1) * spacingZ);
            body->geometries.push_back(new HeightFieldGeometry(tile, tileSize));
            tileEntity->AddComponent(body);
        }
    }
}

void AddIslandWalls(Entity* root, const glm::vec3& islandSize) {
    const float height = kWallTop - kWallBottom, middleY = 0.5f * (kWallTop + kWallBottom);
    const float t = kWallThickness;
    struct Wall {
        glm::vec3 centre, size;
    };
    // Outside the square on each side, the x walls long enough to close the corners.
    const Wall walls[] = {
        {{-0.5f * t, middleY, 0.5f * islandSize.z}, {t, height, islandSize.z + 2 * t}},
        {{islandSize.x + 0.5f * t, middleY, 0.5f * islandSize.z}, {t, height, islandSize.z + 2 * t}},
        {{0.5f * islandSize.x, middleY, -0.5f * t}, {islandSize.x, height, t}},
        {{0.5f * islandSize.x, middleY, islandSize.z + 0.5f * t}, {islandSize.x, height, t}},
    };
    for (const Wall& wall : walls) {
        Entity* wallEntity = root->CreateChild();
        wallEntity->transformation->Translate(wall.centre);
        auto* body = new RigidBody();
        body->isStatic = true;
        body->invisible = true;
        body->staticFriction = body->dynamicFriction = kTileFriction;
        body->restitution = kTileRestitution;
        body->geometries.push_back(new BoxGeometry(wall.size));
        wallEntity->AddComponent(body);
    }
}

HeightMapResource* CreateTerrain(Entity* root) {
    HeightMapResource* terrain = CreateIslandResource();
    TextureResource* heightMap = terrain->heightMap;
    const glm::vec3 islandSize = terrain->size;
    const int tiles = World::kTilesPerSide;

    // Cullable: each camera draws only the terrain blocks it can see.
    root->CreateChild()->AddComponent(new Model(terrain, false, true));

    AddCollisionTiles(root, heightMap, islandSize, tiles);
    AddIslandWalls(root, islandSize);
    return terrain;
}

} // namespace Engine
