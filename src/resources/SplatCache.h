#pragma once
// SplatCache: the file beside a height map that keeps its painted terrain texture between
// runs. Reading never stops the game (a damaged cache is reported and painted anew); writing
// goes through a temporary file renamed into place, so a run killed mid-write leaves no
// truncated cache behind. Used by HeightMapResource::Load(); needs no GL.

#include <SDL.h>

#include <string>

namespace Engine {

class TextureResource;

class SplatCache {
public:
    // Whether the file can be opened for reading.
    static bool Exists(const std::string& path);
    // The cache decoded into a file-backed texture (with GL texture, not yet uploaded), or null
    // after printing why it cannot be used.
    static TextureResource* Open(const std::string& path);
    // Writes `surface` as a 24-bit BMP to path + ".tmp", then renames it to `path`. Failure is
    // printed and otherwise ignored: the painting is simply repeated on the next start.
    static bool Write(SDL_Surface* surface, const std::string& path);
    // Deletes the temporary file a killed run may have left for `path`.
    static void RemoveStaleTemporary(const std::string& path);
};

} // namespace Engine
