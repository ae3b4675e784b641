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
#include "resources/HeightMapSize.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
// Sand, grass, stone (the order of TerrainFiles::layers): each range of normalised height-map
// bytes overlaps the next, where the painter blends them.
const World::HeightBand kLayerHeights[] = {World::kSandHeights, World::kGrassHeights, World::kStoneHeights};
constexpr float kTileFriction = 0.5f;
constexpr float kTileRestitution = 0.5f;
constexpr float kTileDensity = 10.0f;
// The edge walls: thick enough that no frame's move or a fast log tunnels through, from below
// the sea floor to far above anything that flies.
constexpr float kWallThickness = 64.0f;
constexpr float kWallBottom = -256.0f;
constexpr float kWallTop = 2048.0f;
} // namespace

HeightMapResource* CreateIslandResource(const TerrainFiles& files) {
    // A new game finds the island the last one built, painted texture and all.
    if (HeightMapResource* built = BaseResource::Find<HeightMapResource>(files.heightMap))
        return built;
    TextureResource* layerTextures[3];
    for (int i = 0; i < 3; ++i)
        layerTextures[i] = TextureResource::Shared(files.layers[i], true);
    auto* heightMap = TextureResource::Shared(files.heightMap, false);
    heightMap->EnsureLoaded();

    const std::string sizeProblem =
        HeightMapSizeProblem(files.heightMap, heightMap->GetWidth(), heightMap->GetHeight());
    if (!sizeProblem.empty())
        FatalError(sizeProblem);

    const glm::vec3 islandSize(World::kIslandSizeX, World::kIslandMaxHeight, World::kIslandSizeZ);
    auto* terrain = new HeightMapResource(heightMap, islandSize, World::kSplatSize, World::kSplatSize);
    for (int i = 0; i < 3; ++i)
        terrain->AddTexture(layerTextures[i], kLayerHeights[i].bottom, kLayerHeights[i].top);
    terrain->groundDetail = true;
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

HeightMapResource* CreateTerrain(Entity* root, const TerrainFiles& files) {
    HeightMapResource* terrain = CreateIslandResource(files);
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
