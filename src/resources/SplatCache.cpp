#include "resources/SplatCache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/EngineConstants.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
std::string TemporaryPath(const std::string& path) {
    return path + TerrainCache::kTemporarySuffix;
}

void Unusable(const std::string& path, const std::string& reason) {
    std::cout << "Terrain cache " << path << " cannot be used (" << reason << "); painting the terrain anew"
              << std::endl;
}
} // namespace

bool SplatCache::Exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

TextureResource* SplatCache::Open(const std::string& path) {
    // The same guards as every texture: a damaged header must not make the decoder allocate
    // gigabytes, and a cut-off file must not pass for a picture.
    std::string problem;
    SDL_Surface* surface = TextureResource::DecodeFile(path, problem);
    if (!surface) {
        Unusable(path, problem);
        return nullptr;
    }
    if (surface->format->BytesPerPixel != 3 && surface->format->BytesPerPixel != 4) {
        Unusable(path, std::to_string(surface->format->BytesPerPixel) + " bytes per pixel, not 3 or 4");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // Decoded once here, so that a broken file is caught before the texture's own Load(),
    // which would stop the game; Load() keeps a surface it already has.
    TextureResource* texture = new TextureResource(path, true);
    texture->surface = surface;
    return texture;
}

bool SplatCache::Write(SDL_Surface* surface, const std::string& path) {
    const std::string temporary = TemporaryPath(path);
    SDL_RWops* out = SDL_RWFromFile(temporary.c_str(), "wb");
    if (!out) {
        std::cout << "Terrain cache " << path << " not written (" << SDL_GetError()
                  << "); the terrain is painted again on the next start" << std::endl;
        SDL_ClearError();
        return false;
    }
    // SDL reports a failed write through its error string: start from a clean one.
    SDL_ClearError();
    if (SDL_SaveBMP_RW(surface, out, 1) != 0) {
        std::cout << "Terrain cache " << path << " not written (" << SDL_GetError()
                  << "); the terrain is painted again on the next start" << std::endl;
        SDL_ClearError();
        std::remove(temporary.c_str());
        return false;
    }
    // The rename replaces the cache in one step: a reader sees the old file or the whole new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cout << "Terrain cache " << path << " not written (" << std::strerror(errno)
                  << "); the terrain is painted again on the next start" << std::endl;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void SplatCache::RemoveStaleTemporary(const std::string& path) {
    std::remove(TemporaryPath(path).c_str());
}

} // namespace Engine
