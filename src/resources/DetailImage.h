#pragma once
// DetailImage: the fine detail of the terrain's layer images, for the ground near the eye. One
// RGB image, a channel per layer (sand, grass, stone): each texel holds how much brighter or
// darker that layer's texel is than the average of its small neighbourhood, as a factor around
// 1 (byte 127.5 stands for 1, 0 for 0, 255 for 2). The shader multiplies the painted colour by
// it, so the painting's look at large scale stays the painting's: over any neighbourhood the
// factor averages to 1, and over the whole image it is re-centred on 1 exactly (up to the
// byte's rounding). Pure CPU and self-contained, like the painter.

#include <cstdint>
#include <vector>

#include "resources/SplatPainter.h"

namespace Engine {

class DetailImage {
public:
    static constexpr int kSize = 512;    // texels on a side of the detail image
    static constexpr int kMaxLayers = 3; // one colour channel each
    // The neighbourhood whose average each texel is compared with: a square of this many
    // texels on a side. Larger would bring back the painting's own large-scale pattern; smaller
    // would leave only single-texel speckle.
    static constexpr int kAverageWindow = 9;
    // How much of each texel's difference from its neighbourhood the detail keeps: above 1 the
    // grain stands out more than in the layer image, where the photograph-like layers are soft.
    static constexpr float kContrast = 1.4f;

    // Writes 3 × kSize × kSize bytes: channel k from layers[k] (addressed as SplatLayer says,
    // read with wrap-around, so the image tiles without seams), 127 or 128 where there is no
    // layer k. At most kMaxLayers layers.
    static void Build(const std::vector<SplatLayer>& layers, uint8_t* out);
};

} // namespace Engine
