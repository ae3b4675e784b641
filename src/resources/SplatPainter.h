#pragma once
// SplatPainter: paints a terrain's colour texture from layer images chosen by height, blending
// two layers where their height ranges overlap. Pure CPU and self-contained, so the height-map
// resource, the benchmark and tests call the same code; row bands are painted on all cores.

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

// One layer as the painter reads it: 3 bytes per texel, texel (x, y) at 3 × (x × height + y).
struct SplatLayer {
    const uint8_t* pixels; // (not owned)
    int width;             // texels
    int height;
    float minHeight; // normalised: byte 0 is 0, byte 255 is 1
    float maxHeight;
};

class SplatPainter {
public:
    const uint8_t* heightPixels = nullptr; // height byte of sample (a, b) at bpp × (a × H + b) (not owned)
    int heightWidth = 0;                   // W, samples
    int heightHeight = 0;                  // H, samples
    int heightBytesPerPixel = 1;
    std::vector<SplatLayer> layers; // ascending heights; each overlaps the next
    int splatWidth = 0;             // texels, along the first sample index
    int splatHeight = 0;
    int threadCount = 0; // 0: one per hardware thread
    // Called with 10, 20, … 100 as the painted rows pass each tenth (from the calling thread).
    std::function<void(int percent)> onProgress;

    // Writes all 3 × splatWidth × splatHeight bytes of `out`, red, green, blue per texel; a
    // texel whose height lies in no layer's range is black.
    void Paint(uint8_t* out) const;

    // Paints each layer's share instead of its colour, one texel per height sample: layer k's
    // weight in channel k (0 … 255), by exactly the rules Paint() mixes the layers with. Writes
    // 3 × heightWidth × heightHeight bytes, texel (a, b) of sample (a, b) at 3 × (a × heightHeight
    // + b); the splat size and the layers' pixels are not read. At most three layers.
    void PaintLayerShares(uint8_t* out) const;
};

} // namespace Engine
