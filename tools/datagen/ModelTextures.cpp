/*
 * Paints a bark tile and a rock tile one pixel at a time. Each pixel's column and row become unit
 * coordinates that feed several noise fields, which first choose a base colour, then lay marks
 * over it, and last vary its brightness. Each field adds its own offset to the seed, so the layers
 * do not share a pattern.
 */
#include "ModelTextures.h"

#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

Image BarkTexture(int width, int height, const Rgb& light, const Rgb& dark, int rings, uint32_t seed) {
    Image image(width, height, 3);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            float u = c / float(width), v = r / float(height);
            // Fibres run along v (the trunk's length): stretched noise across u.
            float fibre = Fbm(u, v * 0.25f, 24, 3, seed);
            float blotch = Fbm(u, v, 3, 3, seed + 1);
            // With both fields near 1 the sum reaches about 1.2, and near -1 about -0.2, so it is
            // clamped to stay between the two colours.
            float t = std::clamp(0.5f + 0.45f * fibre + 0.25f * blotch, 0.0f, 1.0f);
            Rgb colour = Mix(dark, light, t);
            if (rings > 0) {
                // Ring scars: a dark groove with a light lip above it.
                float phase = v * rings + 0.08f * Fbm(u, v, 4, 2, seed + 2);
                float f = phase - std::floor(phase);
                // The second term is the first one mirrored at f = 1, so the groove stays unbroken
                // where f drops from almost 1 back to 0.
                float groove = std::exp(-f * f * 180.0f) + std::exp(-(1.0f - f) * (1.0f - f) * 180.0f);
                float lip = std::exp(-(f - 0.12f) * (f - 0.12f) * 300.0f);
                colour = Mix(colour, Scale(dark, 0.55f), std::min(groove, 1.0f) * 0.8f);
                colour = Mix(colour, Scale(light, 1.1f), lip * 0.35f);
            }
            colour = Scale(colour, 1.0f + 0.08f * (HashFloat(r, c, 0, seed + 3) * 2.0f - 1.0f));
            image.Set(r, c, colour);
        }
    }
    return image;
}

Image RockTexture(int size, uint32_t seed) {
    Image image(size, size, 3);
    const Rgb light{150, 146, 138}, dark{84, 80, 76}, lichen{156, 150, 96}, moss{78, 96, 52};
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float u = c / float(size), v = r / float(size);
            float base = 0.5f + 0.5f * Fbm(u, v, 4, 5, seed);
            Rgb colour = Mix(dark, light, std::clamp(base, 0.0f, 1.0f));
            float fissure = RidgedFbm(u, v, 5, 3, seed + 1);
            // The weight starts from 0 at the threshold, so fissures have no hard edge; a value of
            // 1 gives 0.72.
            if (fissure > 0.82f)
                colour = Mix(colour, Scale(dark, 0.6f), (fissure - 0.82f) * 4.0f);
            float spots = Fbm(u, v, 9, 3, seed + 2);
            if (spots > 0.35f)
                colour = Mix(colour, lichen, std::min((spots - 0.35f) * 3.0f, 0.7f));
            float green = Fbm(u, v, 3, 3, seed + 3);
            if (green > 0.3f)
                colour = Mix(colour, moss, std::min((green - 0.3f) * 1.5f, 0.45f));
            colour = Scale(colour, 1.0f + 0.1f * (HashFloat(r, c, 0, seed + 4) * 2.0f - 1.0f));
            image.Set(r, c, colour);
        }
    }
    return image;
}

} // namespace Datagen
