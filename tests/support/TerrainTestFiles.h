#pragma once
// Files for GL tests of the terrain, water, sprites and screens: a temporary working directory
// (so that no test writes a cache into the build's real textures/ folder) and small images
// written by the tests themselves.

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace GlTest {

// Creates an empty folder with a textures/ subfolder and makes it the working directory; the
// destructor goes back and deletes the folder. Create it after the engine's Init(), which
// reads the materials from the run directory.
class TemporaryWorkDir {
    TestFiles::TempFolder folder;

public:
    std::string path;     // the temporary folder
    std::string previous; // the working directory before

    TemporaryWorkDir();
    ~TemporaryWorkDir();
    TemporaryWorkDir(const TemporaryWorkDir&) = delete;
    TemporaryWorkDir& operator=(const TemporaryWorkDir&) = delete;

    // Copies the run directory's models and all of its images here.
    void CopyGameData() const;
    // Copies the whole ready run directory here: its configuration, models and images.
    void CopyRunFolder() const;
    // Copies the run directory's models and only the images the fixed scene and the player's
    // screens read (the sea's maps, the intro, win and lost screens, the time glyphs): the
    // sea's painted cache is then written here, and the island is the test's own.
    void CopySceneData() const;

    // Saves an artefact (RGBA, bottom row first) into the run directory's test-artefacts/.
    std::string SaveArtefact(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                             int height) const;
};

// Writes a PNG (3 or 4 bytes per pixel) or a JPEG (3), chosen by the file name, whose pixel
// in column x of row y is colour(x, y). Fails the test if the file cannot be written.
void WriteImage(const std::string& path, int width, int height, int bytesPerPixel,
                const std::function<glm::u8vec4(int x, int y)>& colour);

// The RGB bytes of a 2D GL texture, rows as stored.
std::vector<uint8_t> ReadTextureRgb(uint32_t texture, int width, int height);

} // namespace GlTest
