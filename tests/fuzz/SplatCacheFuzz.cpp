// Fuzz target: any bytes as the terrain's cache file "<height map>.tex.bmp". The cache loader
// either hands back a decoded 24- or 32-bit image no larger than the game accepts, or reports
// the file as unusable (the game then paints the terrain anew); it never crashes, and never
// lets the image library allocate for a size the header claims but the game would refuse.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "FuzzSupport.h"
#include "resources/SplatCache.h"
#include "resources/TextureResource.h"

namespace {
// One private folder per process, removed at exit; the input is written to the cache's name.
const std::string& CachePath() {
    static const TestFiles::TempFolder folder("kestrova-cache-fuzz");
    static const std::string path = folder.File("heightmap.png.tex.bmp");
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::ThrowOnFatal();
    const std::string& path = CachePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    try {
        Engine::TextureResource* cache = Engine::SplatCache::Open(path);
        if (cache) {
            SDL_Surface* surface = cache->surface;
            const int bytesPerPixel = surface->format->BytesPerPixel;
            if (surface->w < 1 || surface->h < 1 || surface->w > 8192 || surface->h > 8192)
                Fuzz::Violated("an accepted cache has a size the game refuses");
            if (bytesPerPixel != 3 && bytesPerPixel != 4)
                Fuzz::Violated("an accepted cache is not 24 or 32 bits per pixel");
            // Read the last sample as the terrain's texture upload would.
            volatile uint8_t last = cache->Sample(cache->GetWidth() - 1, cache->GetHeight() - 1)[bytesPerPixel - 1];
            (void)last;
            delete cache;
        }
    } catch (const Fuzz::Refused&) {
        Fuzz::Violated("an unusable cache stopped the game instead of being painted anew");
    }
    return 0;
}
