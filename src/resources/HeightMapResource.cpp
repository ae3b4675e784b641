#include "resources/HeightMapResource.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <iostream>
#include <utility>

#include "engine/EngineConstants.h"
#include "install/DataFolder.h"
#include "platform/FatalError.h"
#include "resources/GroundDetailMaps.h"
#include "resources/Mesh.h"
#include "resources/SplatCache.h"
#include "resources/SplatPainter.h"
#include "resources/TerrainGrid.h"
#include "resources/TextureResource.h"

namespace Engine {

HeightMapResource::HeightMapResource(TextureResource* heightMap, const glm::vec3& size, int splatWidth,
                                     int splatHeight)
    : RenderableResource(heightMap->name), heightMap(heightMap), size(size), splatWidth(splatWidth),
      splatHeight(splatHeight), blockQuads(TerrainGrid::kBlockQuads) {
    assert(splatWidth > 0 && splatHeight > 0);
    // Height queries may come before Load() when the creator loaded the map first.
    if (heightMap->surface)
        pixels = heightMap->Pixels();
}

HeightMapResource::~HeightMapResource() {
    // A Load() cut short by a fatal error leaves its mesh out of `meshes`; a repeated direct
    // Load() leaves earlier meshes in it. The splat texture is a resource of its own.
    if (std::find(meshes.begin(), meshes.end(), mesh) == meshes.end())
        delete mesh;
    for (Mesh* built : meshes)
        delete built;
}

void HeightMapResource::AddTexture(TextureResource* texture, double minHeight, double maxHeight) {
    assert(mesh == nullptr && "layers are read by Load()");
    layers.push_back(TextureLayer{texture, static_cast<float>(minHeight), static_cast<float>(maxHeight)});
}

void HeightMapResource::Load() {
    heightMap->EnsureLoaded();
    pixels = heightMap->surface ? heightMap->Pixels() : nullptr;
    const int W = heightMap->GetWidth(), H = heightMap->GetHeight();
    // The grid divides by W - 1 and H - 1.
    if (W < 2 || H < 2)
        FatalError("Height map " + heightMap->name + " has " + std::to_string(W) + " x " + std::to_string(H) +
                   " samples; a terrain needs at least 2 x 2");

    TerrainGrid grid;
    grid.blockQuads = blockQuads;
    grid.Build(pixels, W, H, heightMap->BytesPerPixel(), size);
    mesh = new Mesh();
    mesh->drawMode = GL_TRIANGLE_STRIP;
    mesh->vertices = std::move(grid.vertices);
    mesh->indices = std::move(grid.indices);
    mesh->coarseIndices = std::move(grid.coarseIndices);
    mesh->restartIndex = grid.restartIndex;
    mesh->blocks = std::move(grid.blocks);

    splatTexture = ChooseSplatTexture();
    splatTexture->EnsureLoaded();
    // Only the GPU reads the painting from here on (the cache file was written from it).
    if (splatTexture->createGLTexture)
        splatTexture->ReleaseCpuCopy();
    mesh->diffuseTexture.push_back(splatTexture);
    if (groundDetail) {
        const GroundDetailMaps maps = GroundDetailMaps::Make(*this);
        mesh->groundDetail = maps.detail;
        mesh->layerShares = maps.shares;
    }
    mesh->SetupBuffers();
    meshes.push_back(mesh);
}

TextureResource* HeightMapResource::ChooseSplatTexture() {
    const std::string png = name + TerrainCache::kPngSuffix;
    const std::string beside = name + TerrainCache::kBmpSuffix;
    const WritePlaces& places = CurrentWritePlaces();
    // The game's own painting: beside the height map in a ready working directory the game may
    // write into, otherwise under the player's cache folder, keyed by the level's content.
    const std::string cache = TerrainCacheFile(name, CacheKey(), TerrainCache::kBmpSuffix, places);
    if (!cache.empty())
        SplatCache::RemoveStaleTemporary(cache);
    // A ready working directory's painting beside the map is read even when its folder is
    // read-only (as it always was); an installed game's data carries none of its own.
    const bool readBeside = places.dataIsWorkingDirectory && beside != cache;
    const bool hasCache = !cache.empty() && SplatCache::Exists(cache);
    const bool hasBeside = readBeside && SplatCache::Exists(beside);
    const bool hasPng = SplatCache::Exists(png);

    // A ".tex.png" is put there by hand and wins; the ".tex.bmp" is the game's own. A file
    // that turns out unreadable is passed over, and the painting below rewrites the ".tex.bmp".
    if (hasPng) {
        if (TextureResource* cached = SplatCache::Open(png))
            return cached;
    }
    if (hasCache) {
        if (TextureResource* cached = SplatCache::Open(cache))
            return cached;
    }
    if (hasBeside) {
        if (TextureResource* cached = SplatCache::Open(beside))
            return cached;
    }
    return PaintSplatTexture(cache);
}

std::string HeightMapResource::CacheKey() const {
    // Everything the painting is made of: the height map's and the layers' bytes, the layers'
    // bands and the painting's size.
    std::vector<std::string> files{name};
    std::string extra = std::to_string(splatWidth) + "x" + std::to_string(splatHeight);
    for (const TextureLayer& layer : layers) {
        files.push_back(layer.texture->name);
        extra += " " + std::to_string(layer.minHeight) + "-" + std::to_string(layer.maxHeight);
    }
    return ContentKey(files, extra);
}

TextureResource* HeightMapResource::PaintSplatTexture(const std::string& cachePath) {
    SplatPainter painter;
    painter.heightPixels = pixels;
    painter.heightWidth = heightMap->GetWidth();
    painter.heightHeight = heightMap->GetHeight();
    painter.heightBytesPerPixel = heightMap->BytesPerPixel();
    painter.splatWidth = splatWidth;
    painter.splatHeight = splatHeight;
    for (const TextureLayer& layer : layers) {
        layer.texture->EnsureLoaded();
        // Texels are read as three bytes: an image with alpha would shift every colour.
        if (layer.texture->BytesPerPixel() != 3)
            FatalError("Terrain layer " + layer.texture->name + " has " +
                       std::to_string(layer.texture->BytesPerPixel()) +
                       " bytes per pixel; terrain layers must be 24-bit RGB without alpha");
        painter.layers.push_back(SplatLayer{layer.texture->Pixels(), layer.texture->GetWidth(),
                                            layer.texture->GetHeight(), layer.minHeight, layer.maxHeight});
    }

    // The island's painting takes a while on a first start: show that the game is working.
    const bool large = static_cast<long long>(splatWidth) * splatHeight >= TerrainCache::kProgressTexels;
    if (large) {
        std::cout << "Painting the terrain texture (" << splatWidth << " x " << splatHeight
                  << (cachePath.empty() ? std::string(")") : "), once; later starts read " + cachePath) << std::endl;
        painter.onProgress = [](int percent) {
            std::cout << "  terrain texture " << percent << "%" << std::endl;
        };
    }
    uint8_t* buffer = new uint8_t[3 * static_cast<size_t>(splatWidth) * splatHeight];
    painter.Paint(buffer);

    // The texture owns the buffer. The painting is used at once; the file serves later runs.
    TextureResource* painted = new TextureResource(buffer, splatWidth, splatHeight, "undefined", 3, true);
    if (cachePath.empty()) {
        std::cout << "Terrain cache not written (no cache folder: neither XDG_CACHE_HOME nor a home folder); the "
                     "terrain is painted again on the next start"
                  << std::endl;
    } else {
        // The player's cache folder may not exist yet; if it cannot be made, the write below
        // says so in its one line.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ignored);
        SplatCache::Write(painted->surface, cachePath);
    }
    return painted;
}

double HeightMapResource::GetHeightAt(int x, int z) const {
    // Float comparisons against the world size: the upper bounds are exclusive.
    if (x < 0 || z < 0 || !(size.x > static_cast<float>(x)) || !(size.z > static_cast<float>(z)))
        return -1.0;
    assert(heightMap->surface && "the height map must be loaded before height queries");
    const uint8_t* data = pixels ? pixels : heightMap->Pixels();
    const int W = heightMap->GetWidth(), H = heightMap->GetHeight();
    const int a = static_cast<int>(static_cast<double>(x) / size.x * W);
    const int b = static_cast<int>(static_cast<double>(z) / size.z * H);
    const size_t offset = static_cast<size_t>(heightMap->BytesPerPixel()) * (static_cast<size_t>(a) * H + b);
    return data[offset] / 255.0 * size.y;
}

float HeightMapResource::GetSurfaceHeight(float x, float z) const {
    if (!(x >= 0.0f && z >= 0.0f && x <= size.x && z <= size.z))
        return -1.0f;
    assert(heightMap->surface && "the height map must be loaded before height queries");
    const uint8_t* data = pixels ? pixels : heightMap->Pixels();
    const int W = heightMap->GetWidth(), H = heightMap->GetHeight();
    const int bytesPerPixel = heightMap->BytesPerPixel();
    auto heightOf = [&](int a, int b) {
        return data[static_cast<size_t>(bytesPerPixel) * (static_cast<size_t>(a) * H + b)] / 255.0f * size.y;
    };
    // Grid coordinates as the mesh lays samples out: sample (a, b) at a / (W − 1) × size.x.
    const float u = x / size.x * static_cast<float>(W - 1);
    const float v = z / size.z * static_cast<float>(H - 1);
    const int a = std::min(static_cast<int>(u), W - 2);
    const int b = std::min(static_cast<int>(v), H - 2);
    const float fu = u - static_cast<float>(a), fv = v - static_cast<float>(b);
    // The strip splits each quad along its diagonal from (a, b) to (a + 1, b + 1).
    const float h00 = heightOf(a, b), h11 = heightOf(a + 1, b + 1);
    if (fu >= fv)
        return h00 + fu * (heightOf(a + 1, b) - h00) + fv * (h11 - heightOf(a + 1, b));
    return h00 + fv * (heightOf(a, b + 1) - h00) + fu * (h11 - heightOf(a, b + 1));
}

} // namespace Engine
