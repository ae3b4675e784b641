/*
 * Gives a GL test a scratch working directory, fills it from the run directory, and moves pixels
 * between tests, image files and GL textures. The working directory belongs to the whole process,
 * so while a TemporaryWorkDir lives, relative paths lead into its folder; only SaveArtefact steps
 * out, for one call.
 */
#include "TerrainTestFiles.h"

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL_image.h>

#include <filesystem>

#include "GlTestSupport.h"

namespace GlTest {

TemporaryWorkDir::TemporaryWorkDir()
    : folder("kestrova-gl"), path(folder.path.string()), previous(std::filesystem::current_path().string()) {
    std::filesystem::create_directories(path + "/textures");
    // `previous` was read in the initialiser list, before this switch. Nested objects must
    // therefore end in reverse order.
    std::filesystem::current_path(path);
}

// The folder itself goes when `folder` does, after this has left it.
TemporaryWorkDir::~TemporaryWorkDir() {
    std::filesystem::current_path(previous);
}

void TemporaryWorkDir::CopyGameData() const {
    namespace fs = std::filesystem;
    const fs::path run(KESTROVA_RUN_DIR);
    // Without overwrite_existing, copying onto an existing file throws, so this cannot follow
    // another copy of the models into the same folder.
    fs::copy(run / "objects", fs::path(path) / "objects", fs::copy_options::recursive);
    fs::copy(run / "textures", fs::path(path) / "textures",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TemporaryWorkDir::CopyRunFolder() const {
    namespace fs = std::filesystem;
    const fs::path run(KESTROVA_RUN_DIR);
    for (const char* folder : {"config", "objects", "textures"})
        fs::copy(run / folder, fs::path(path) / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TemporaryWorkDir::CopySceneData() const {
    namespace fs = std::filesystem;
    const fs::path run(KESTROVA_RUN_DIR);
    const fs::path textures = fs::path(path) / "textures";
    fs::copy(run / "objects", fs::path(path) / "objects", fs::copy_options::recursive);
    for (const char* image : {"water.png", "normalMap.png", "dudvmap.jpg", "intro1.png", "win.png", "lost.png"})
        fs::copy(run / "textures" / image, textures / image);
    for (const fs::directory_entry& file : fs::directory_iterator(run / "textures"))
        if (file.path().filename().string().rfind("time_", 0) == 0)
            fs::copy(file.path(), textures / file.path().filename());
}

std::string TemporaryWorkDir::SaveArtefact(const std::string& name, const std::vector<uint8_t>& rgba,
                                           int width, int height) const {
    std::filesystem::current_path(previous);
    // The qualified name is needed: the member hides the free function and would call itself.
    const std::string saved = GlTest::SaveArtefact(name, rgba, width, height);
    std::filesystem::current_path(path);
    return saved;
}

void WriteImage(const std::string& path, int width, int height, int bytesPerPixel,
                const std::function<glm::u8vec4(int x, int y)>& colour) {
    const bool rgba = bytesPerPixel == 4;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, rgba ? 32 : 24, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    for (int y = 0; y < height; ++y) {
        // Rows may be padded, so they are found by pitch: 5 pixels of 3 bytes take 15 bytes but
        // can occupy 16.
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const glm::u8vec4 c = colour(x, y);
            for (int k = 0; k < bytesPerPixel; ++k)
                row[x * bytesPerPixel + k] = c[k];
        }
    }
    // Only a lower-case ".jpg" ending selects JPEG. That format is lossy, so colours read back are
    // approximate.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    const int result = jpeg ? IMG_SaveJPG(surface, path.c_str(), 95) : IMG_SavePNG(surface, path.c_str());
    // Freed before the assertion, which would return early and leak it.
    SDL_FreeSurface(surface);
    ASSERT_EQ(result, 0) << "cannot write " << path << ": " << IMG_GetError();
}

std::vector<uint8_t> ReadTextureRgb(uint32_t texture, int width, int height) {
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With the default alignment of 4, GL would pad rows of 15 bytes to 16 and write past the
    // tightly sized vector. The width and height must be those of the texture's level 0, which is
    // read whole.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgb;
}

} // namespace GlTest
