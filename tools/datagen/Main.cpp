// kestrova_datagen: writes every data file the game reads (configuration, terrain and
// water images, the object map, screen images, models with their textures, sound
// effects) into an output folder. Fixed seeds and our own random source make every run
// byte-identical, so the build can run it and tests can compare two runs.
//
// Usage: kestrova_datagen <output-folder> [--preview <file.png>] [--icons <folder>]

#include "Generators.h"
#include "Image.h"
#include "Island.h"
#include "Layout.h"
#include "Level.h"
#include "Sounds.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <iostream>
#include <string>

using namespace Datagen;

namespace {

// The game's splat-texture cache is built from the height map on its first run and
// never checked again: a changed height map must take its stale cache with it.
bool SaveWithCache(const Image& image, const std::string& out, const char* file) {
    WriteResult result = SaveImage(image, out + "/" + file);
    if (result == WriteResult::Written)
        RemoveIfPresent(out + "/" + Layout::GameCacheOf(file));
    return result != WriteResult::Failed;
}

bool Generate(const std::string& out, const std::string& preview, const std::string& icons) {
    for (const char* folder : {"config", "textures", "objects", "sounds"})
        if (!MakeFolders(out + "/" + folder))
            return false;

    bool ok = WriteConfig(out);

    Terrain island = BuildIsland();
    ok = SaveWithCache(HeightMapImage(island), out, Layout::kHeightMap) && ok;
    ObjectMap level = PlaceObjects(island);
    ok = SaveImage(ObjectMapImage(level), out + "/" + Layout::kObjectMap) != WriteResult::Failed && ok;
    if (!preview.empty())
        ok = SavePng(LevelPreview(island, level), preview) != WriteResult::Failed && ok;

    ok = WriteTerrainLayers(out) && ok;
    ok = WriteWaterImages(out) && ok;
    ok = WriteScreens(out) && ok;
    ok = WriteHud(out) && ok;
    ok = WriteModels(out) && ok;
    ok = WriteSounds(out) && ok;
    if (!icons.empty())
        ok = WriteIcons(icons) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, preview, icons;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            preview = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc)
            icons = argv[++i];
        else if (out.empty())
            out = argv[i];
        else
            out.clear(), i = argc; // a second folder: fall through to the usage line
    }
    if (out.empty()) {
        std::cout << "usage: kestrova_datagen <output-folder> [--preview <file.png>] [--icons <folder>]" << std::endl;
        return 2;
    }
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
        std::cout << "datagen: SDL_image without PNG and JPEG support: " << IMG_GetError() << std::endl;
        return 1;
    }
    if (TTF_Init() != 0) {
        std::cout << "datagen: SDL_ttf failed: " << TTF_GetError() << std::endl;
        IMG_Quit();
        return 1;
    }
    bool ok = Generate(out, preview, icons);
    TTF_Quit();
    IMG_Quit();
    if (!ok) {
        std::cout << "datagen: some files could not be written" << std::endl;
        return 1;
    }
    return 0;
}
