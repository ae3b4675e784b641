/*
 * Saves the framebuffer as a PNG in a fixed order: make the folder, pick a free name, read the
 * pixels, flip them into an SDL surface, encode. The name search gets its "taken" test from the
 * caller, so it touches no disk itself. A step that fails fills `error` and ends the save with an
 * empty path.
 */
#include "platform/Screenshot.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Engine {

std::string ScreenshotPath(const std::string& folder, std::time_t when,
                           const std::function<bool(const std::string&)>& taken) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = folder + "/kestrova-" + stamp;
    std::string path = stem + ".png";
    // Two shots in one second, or a clock set back: number them rather than overwrite.
    for (int number = 2; taken(path); ++number)
        path = stem + "-" + std::to_string(number) + ".png";
    return path;
}

std::string SaveScreenshot(const std::string& folder, int width, int height, std::string& error) {
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created) {
        error = "cannot create the folder " + folder + ": " + created.message();
        return "";
    }
    const std::string path = ScreenshotPath(folder, std::time(nullptr), [](const std::string& candidate) {
        // With an error code `exists` does not throw; a failed check counts as a free name, which
        // ends the search.
        std::error_code ignored;
        return std::filesystem::exists(candidate, ignored);
    });

    // GL's rows run bottom to top; the image's top to bottom.
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(height));
    // Rows must be packed tightly: at GL's default alignment of 4, a 5-pixel row takes 16 bytes,
    // not 15, and would overrun `pixels`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (image == nullptr) {
        error = std::string("no memory for the picture: ") + SDL_GetError();
        return "";
    }
    auto* target = static_cast<unsigned char*>(image->pixels);
    // Copied row by row because the surface's pitch may exceed `rowBytes`; at height 3, row 0
    // takes GL's row 2.
    for (int row = 0; row < height; ++row)
        std::memcpy(target + static_cast<size_t>(row) * image->pitch,
                    pixels.data() + static_cast<size_t>(height - 1 - row) * rowBytes, rowBytes);
    const bool saved = IMG_SavePNG(image, path.c_str()) == 0;
    SDL_FreeSurface(image);
    if (!saved) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return "";
    }
    return path;
}

} // namespace Engine
