#pragma once
// GroundDetailMaps: what the scene material's ground-detail build reads of a terrain, as GL
// textures: the fine detail of its layer images (DetailImage, mipmapped: it repeats across the
// island many times) and each layer's share at every height sample (SplatPainter::
// PaintLayerShares, sampled nearest, so that the detail changes where the painting's mix does
// and nowhere else). Made from the height map and the layer images at each start: the shares
// take a fraction of a millisecond and the detail a few, far less than reading a cache would
// take to be worth its stale and damaged files.

#include <string>

namespace Engine {

class HeightMapResource;
class TextureResource;

struct GroundDetailMaps {
    TextureResource* detail = nullptr; // (a resource of its own)
    TextureResource* shares = nullptr;

    // The maps of `terrain` (its height map loaded, its layers added), uploaded (needs the GL
    // context). A layer image that cannot be read, or a terrain of more than three layers,
    // leaves the ground plain: one line names the file and what is wrong, and both maps stay
    // null.
    static GroundDetailMaps Make(const HeightMapResource& terrain);
};

} // namespace Engine
