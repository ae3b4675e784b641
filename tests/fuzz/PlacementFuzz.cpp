// Fuzz target: any small RGB or RGBA image as the object map. The level layout places what the
// colours say on a stub terrain, or refuses the map through the fatal path; it never reads
// outside the image or the height map, whatever the sizes. The engine is never initialised:
// no window, GL or physics, only the scene tree the layout builds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/GameEngine.h"
#include "game/LevelLayout.h"
#include "resources/BaseResource.h"
#include "resources/HeightMapResource.h"
#include "resources/TextureResource.h"

namespace {
// An in-memory image whose bytes come from the input (the texture owns the buffer).
Engine::TextureResource* NewImage(Fuzz::Input& input, int width, int height, int bytesPerPixel,
                                  const char* name) {
    const size_t count = static_cast<size_t>(width) * height * bytesPerPixel;
    auto* pixels = new uint8_t[count];
    input.Fill(pixels, count);
    return new Engine::TextureResource(pixels, width, height, name, bytesPerPixel, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::ThrowOnFatal();
    Fuzz::Input input(data, size);
    const int mapWidth = input.Next(1, 48), mapHeight = input.Next(1, 48);
    const int mapBytesPerPixel = input.Next(3, 4);
    // The terrain's height map may differ in size from the object map, as on disk.
    const int terrainWidth = input.Next(2, 24), terrainHeight = input.Next(2, 24);

    auto* engine = new Engine::GameEngine(320, 240, false, "placement fuzz");
    Engine::TextureResource* heights = NewImage(input, terrainWidth, terrainHeight, 3, "textures/heightmap.png");
    auto* terrain = new Engine::HeightMapResource(heights, {2048.0f, 128.0f, 2048.0f}, 4, 4);
    Engine::TextureResource* map = NewImage(input, mapWidth, mapHeight, mapBytesPerPixel, "textures/objectmap.png");
    const Engine::SceneHandles handles = Engine::BuildScene(engine, 1.0f);
    const size_t fixedChildren = engine->rootEntity->children.size();
    try {
        Game::PlaceObjects(map, engine->rootEntity, terrain, handles);
    } catch (const Fuzz::Refused&) {
        // An unknown colour: whatever was placed before it stays in the tree and is freed below.
    }
    // At most one object per pixel: the start moves the player, every other colour adds one.
    if (engine->rootEntity->children.size() - fixedChildren > static_cast<size_t>(mapWidth) * mapHeight)
        Fuzz::Violated("more objects than coloured pixels");

    // The engine owns the scene tree; every image and model resource is released with the rest.
    delete engine;
    Engine::BaseResource::ReleaseAll();
    return 0;
}
