#include "resources/GroundDetailMaps.h"

#include <SDL.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "resources/DetailImage.h"
#include "resources/HeightMapResource.h"
#include "resources/SplatPainter.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
void WithoutDetail(const std::string& file, const std::string& reason) {
    std::cout << "Ground detail: " << file << " " << reason << "; the ground is drawn without its fine detail"
              << std::endl;
}

// A layer image's pixels as tightly packed RGB rows (row a, column b at 3 × (a × columns + b)),
// read from the layer texture's own copy when the painting just used it, else decoded from its
// file; empty after saying why not.
bool LayerPixels(TextureResource& layer, std::vector<uint8_t>& rgb, int& rows, int& columns) {
    std::string problem;
    SDL_Surface* decoded = layer.HasCpuCopy() ? nullptr : TextureResource::DecodeFile(layer.name, problem);
    SDL_Surface* source = layer.HasCpuCopy() ? layer.surface : decoded;
    if (!source) {
        WithoutDetail(layer.name, "cannot be read (" + problem + ")");
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        WithoutDetail(layer.name, std::string("cannot be converted to RGB (") + SDL_GetError() + ")");
        SDL_ClearError();
        return false;
    }
    rows = converted->h;
    columns = converted->w;
    rgb.resize(3 * static_cast<size_t>(rows) * columns);
    for (int a = 0; a < rows; ++a)
        std::memcpy(&rgb[3 * static_cast<size_t>(a) * columns],
                    static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(a) * converted->pitch,
                    3 * static_cast<size_t>(columns));
    SDL_FreeSurface(converted);
    return true;
}

// Uploads `pixels` (owned by the texture from here on) and keeps only the GL copy.
TextureResource* Upload(uint8_t* pixels, int width, int height, const std::string& name,
                        TextureResource::Filtering filtering) {
    auto* texture = new TextureResource(pixels, width, height, name, 3, true);
    texture->filtering = filtering;
    texture->EnsureLoaded();
    texture->ReleaseCpuCopy();
    return texture;
}
} // namespace

GroundDetailMaps GroundDetailMaps::Make(const HeightMapResource& terrain) {
    if (terrain.layers.size() > static_cast<size_t>(DetailImage::kMaxLayers)) {
        WithoutDetail(terrain.name, "has " + std::to_string(terrain.layers.size()) + " layers, more than " +
                                        std::to_string(DetailImage::kMaxLayers) + " colour channels hold");
        return {};
    }
    std::vector<std::vector<uint8_t>> layerPixels(terrain.layers.size());
    std::vector<SplatLayer> layers;
    for (size_t k = 0; k < terrain.layers.size(); ++k) {
        int rows = 0, columns = 0;
        if (!LayerPixels(*terrain.layers[k].texture, layerPixels[k], rows, columns))
            return {};
        layers.push_back(SplatLayer{layerPixels[k].data(), rows, columns, terrain.layers[k].minHeight,
                                    terrain.layers[k].maxHeight});
    }

    SplatPainter painter;
    painter.heightPixels = terrain.pixels;
    painter.heightWidth = terrain.heightMap->GetWidth();
    painter.heightHeight = terrain.heightMap->GetHeight();
    painter.heightBytesPerPixel = terrain.heightMap->BytesPerPixel();
    painter.layers = layers;
    const int W = painter.heightWidth, H = painter.heightHeight;
    auto* shares = new uint8_t[3 * static_cast<size_t>(W) * H];
    painter.PaintLayerShares(shares);

    auto* detail = new uint8_t[3 * static_cast<size_t>(DetailImage::kSize) * DetailImage::kSize];
    DetailImage::Build(layers, detail);

    GroundDetailMaps maps;
    maps.detail = Upload(detail, DetailImage::kSize, DetailImage::kSize, terrain.name + " ground detail",
                         TextureResource::Filtering::kMipmapped);
    // GL rows follow the first sample index, as the painted texture's do: a row is H texels
    // long, and there are W of them.
    maps.shares = Upload(shares, H, W, terrain.name + " layer shares", TextureResource::Filtering::kNearest);
    return maps;
}

} // namespace Engine
