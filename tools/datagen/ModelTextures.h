// Small painters shared by the model generators.
#pragma once

#include "Image.h"

namespace Datagen {

// Fibrous bark with horizontal rings (palm trunks, log sides), seamless in both directions.
// `rings`: ring scars across the tile; 0 for plain lengthwise fibres.
Image BarkTexture(int width, int height, const Rgb& light, const Rgb& dark, int rings, uint32_t seed);

// Weathered grey rock with lichen (boulders), seamless.
Image RockTexture(int size, uint32_t seed);

} // namespace Datagen
