/*
 * Resolves a level folder to concrete file paths, and reads a level's two maps into plain bytes
 * for CheckLevel. InFolder only picks paths and never opens an image. CheckLevelFiles does the
 * loading and ends in FatalError if a problem is found.
 */
#include "game/LevelFiles.h"

#include <filesystem>
#include <iostream>

#include "game/LevelCheck.h"
#include "platform/FatalError.h"
#include "resources/TextureResource.h"

namespace Game {

namespace fs = std::filesystem;

namespace {
// A level folder's files carry the names of the game's own, without their folder.
std::string InLevelFolder(const fs::path& folder, const std::string& gameFile) {
    return (folder / fs::path(gameFile).filename()).string();
}

// The first byte of every pixel, or all three colour bytes, in the image's own addressing.
std::vector<uint8_t> Channels(Engine::TextureResource& image, int count) {
    const int width = image.GetWidth(), height = image.GetHeight();
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(width) * height * count);
    for (int j = 0; j < width; ++j)
        for (int i = 0; i < height; ++i) {
            const uint8_t* pixel = image.Sample(j, i);
            // With i as the inner loop, pixel (j, i) lands at count × (j × height + i), where
            // LevelMaps looks for it. With height 4 and count 3, pixel (2, 1) starts at byte 27.
            bytes.insert(bytes.end(), pixel, pixel + count);
        }
    return bytes;
}
} // namespace

LevelFiles LevelFiles::InFolder(const std::string& folder, std::string& problem) {
    LevelFiles files;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status))
        problem = "Level folder " + folder + ": it does not exist";
    else if (!fs::is_directory(status))
        problem = "Level folder " + folder + ": it is not a folder";
    // `problem` must be empty on entry: text left in it by the caller would end the call here with
    // the default files.
    if (!problem.empty())
        return files;
    files.terrain.heightMap = InLevelFolder(folder, files.terrain.heightMap);
    files.objectMap = InLevelFolder(folder, files.objectMap);
    for (std::string& layer : files.terrain.layers) {
        // A layer is replaced only when the folder has its own. The two map paths above are
        // replaced without a look, so a missing map shows up only on loading.
        const std::string own = InLevelFolder(folder, layer);
        if (fs::exists(own, error))
            layer = own;
    }
    return files;
}

void CheckLevelFiles(const LevelFiles& files) {
    LevelMaps maps;
    {
        Engine::TextureResource heightMap(files.terrain.heightMap, false);
        heightMap.EnsureLoaded();
        maps.heightMapWidth = heightMap.GetWidth();
        maps.heightMapHeight = heightMap.GetHeight();
        maps.heights = Channels(heightMap, 1);
    }
    {
        Engine::TextureResource objectMap(files.objectMap, false);
        objectMap.EnsureLoaded();
        // Must come before Channels, which copies three bytes from each pixel whatever the image
        // holds.
        if (objectMap.BytesPerPixel() < 3)
            Engine::FatalError(files.objectMap + ": the object map needs red, green and blue channels");
        maps.objectMapWidth = objectMap.GetWidth();
        maps.objectMapHeight = objectMap.GetHeight();
        maps.colours = Channels(objectMap, 3);
    }
    maps.heightMapName = files.terrain.heightMap;
    maps.objectMapName = files.objectMap;
    const LevelProblem problem = CheckLevel(maps);
    if (!problem.Found())
        return;
    if (!problem.detail.empty())
        std::cout << problem.detail << std::endl;
    Engine::FatalError(problem.error);
}

} // namespace Game
