// The three ground layers the game paints its terrain with. Each is a seamless tile
// (every noise term has a whole number of periods across it), JPEG, 3 bytes per pixel.
// The game repeats a layer texel for texel over its 4096² splat texture, so one tile
// of 512 covers 256 world units: detail must read from the player's eye 5 above.
#include "Generators.h"

#include "Image.h"
#include "Layout.h"
#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

namespace {

constexpr int kTile = 512;
constexpr float kTwoPi = 6.28318530718f;

// Per-pixel grain, a hash so it stays seamless across the tile edge.
float Grain(int row, int column, uint32_t seed) { return HashFloat(row, column, 0, seed) * 2.0f - 1.0f; }

Image Sand() {
    Image image(kTile, kTile, 3);
    const Rgb dry{222, 200, 152}, damp{190, 164, 116}, shell{236, 228, 210}, pebble{140, 120, 94};
    for (int r = 0; r < kTile; ++r) {
        for (int c = 0; c < kTile; ++c) {
            float u = c / float(kTile), v = r / float(kTile);
            float patches = 0.5f + 0.5f * Fbm(u, v, 3, 4, 11);
            Rgb colour = Mix(dry, damp, std::clamp(patches * 0.7f - 0.1f, 0.0f, 1.0f));
            // Wind ripples: whole frequencies across the tile keep them seamless.
            float phase = kTwoPi * (5.0f * u + 3.0f * v + 0.45f * Fbm(u, v, 3, 3, 12));
            float ripple = 0.5f + 0.5f * std::sin(phase);
            float light = 1.0f + 0.07f * (ripple * ripple - 0.4f) + 0.05f * Fbm(u, v, 16, 3, 13) +
                          0.06f * Grain(r, c, 14);
            colour = Scale(colour, light);
            float speck = HashFloat(r, c, 1, 15);
            if (speck < 0.012f)
                colour = Mix(colour, pebble, 0.7f);
            else if (speck > 0.994f)
                colour = Mix(colour, shell, 0.8f);
            image.Set(r, c, colour);
        }
    }
    return image;
}

// Draws an anti-aliased short stroke that wraps around the tile's edges.
void Stroke(Image& image, float r0, float c0, float angle, float length, const Rgb& colour, float strength) {
    int steps = static_cast<int>(length * 3.0f) + 1;
    for (int s = 0; s <= steps; ++s) {
        float t = s / float(steps);
        float r = r0 + std::sin(angle) * length * t, c = c0 + std::cos(angle) * length * t;
        int ri = static_cast<int>(std::floor(r)), ci = static_cast<int>(std::floor(c));
        float fr = r - ri, fc = c - ci;
        // Blades thin out towards their tips.
        float w = strength * (1.0f - 0.6f * t);
        for (int k = 0; k < 4; ++k) {
            int dr = k / 2, dc = k % 2;
            float cover = (dr ? fr : 1.0f - fr) * (dc ? fc : 1.0f - fc) * w;
            int rr = ((ri + dr) % kTile + kTile) % kTile, cc = ((ci + dc) % kTile + kTile) % kTile;
            image.Blend(rr, cc, colour, cover);
        }
    }
}

Image Grass() {
    Image image(kTile, kTile, 3);
    const Rgb deep{58, 96, 34}, fresh{96, 138, 50}, dry{140, 146, 72}, soil{92, 78, 50};
    for (int r = 0; r < kTile; ++r) {
        for (int c = 0; c < kTile; ++c) {
            float u = c / float(kTile), v = r / float(kTile);
            float lush = 0.5f + 0.5f * Fbm(u, v, 4, 4, 21);
            float dryness = std::clamp(Fbm(u, v, 3, 3, 22) * 1.6f - 0.2f, 0.0f, 1.0f);
            Rgb colour = Mix(Mix(deep, fresh, lush), dry, dryness * 0.6f);
            float bare = std::clamp((Fbm(u, v, 6, 3, 23) - 0.45f) * 4.0f, 0.0f, 0.5f);
            colour = Mix(colour, soil, bare);
            colour = Scale(colour, 1.0f + 0.08f * Grain(r, c, 24));
            image.Set(r, c, colour);
        }
    }
    // Blades: dark ones first for depth, then lighter ones on top.
    Random random(0x6A55u);
    for (int layer = 0; layer < 2; ++layer) {
        for (int k = 0; k < 16000; ++k) {
            float r = random.Range(0.0f, kTile), c = random.Range(0.0f, kTile);
            float angle = random.Range(0.0f, kTwoPi);
            float length = random.Range(2.0f, 6.0f);
            float shade = random.Range(0.0f, 1.0f);
            Rgb colour = layer == 0 ? Mix(Rgb{34, 64, 22}, deep, shade) : Mix(fresh, Rgb{150, 180, 80}, shade);
            if (layer == 1 && random.Float() < 0.15f)
                colour = Mix(colour, dry, 0.7f);
            Stroke(image, r, c, angle, length, colour, layer == 0 ? 0.55f : 0.45f);
        }
    }
    return image;
}

Image Stone() {
    Image image(kTile, kTile, 3);
    const Rgb light{150, 144, 134}, dark{92, 88, 84}, lichen{150, 148, 96}, crack{50, 46, 42};
    for (int r = 0; r < kTile; ++r) {
        for (int c = 0; c < kTile; ++c) {
            float u = c / float(kTile), v = r / float(kTile);
            // Weathered rock: broad light and dark masses, then grit.
            float mass = 0.5f + 0.5f * Fbm(u, v, 3, 6, 31);
            Rgb colour = Mix(dark, light, std::clamp(mass * 1.2f - 0.1f, 0.0f, 1.0f));
            // Faint strata: bands bent by noise, a whole number of them across the tile.
            float strata = std::sin(6.28318530718f * (4.0f * v + 1.0f * u + 0.6f * Fbm(u, v, 2, 3, 37)));
            colour = Scale(colour, 1.0f + 0.06f * strata);
            // Fractures: the edges of noise-warped cells, broken up so they do not
            // close into paving stones.
            float wu = u + 0.04f * Fbm(u, v, 4, 3, 38), wv = v + 0.04f * Fbm(u, v, 4, 3, 39);
            float f1, f2;
            uint32_t id;
            Worley(wu - std::floor(wu), wv - std::floor(wv), 5, 31, f1, f2, id);
            float edge = std::clamp((f2 - f1) * 7.0f, 0.0f, 1.0f);
            float broken = std::clamp(Fbm(u, v, 6, 2, 40) * 2.5f + 0.2f, 0.0f, 1.0f);
            colour = Mix(colour, crack, (1.0f - edge) * broken * 0.75f);
            colour = Scale(colour, 0.96f + 0.08f * ((id & 0xFF) / 255.0f));
            float fissure = RidgedFbm(u, v, 6, 3, 34);
            if (fissure > 0.88f)
                colour = Mix(colour, crack, (fissure - 0.88f) * 4.0f);
            colour = Scale(colour, 1.0f + 0.1f * Fbm(u, v, 32, 2, 32) + 0.06f * Grain(r, c, 33));
            float moss = std::clamp((Fbm(u, v, 5, 4, 35) - 0.25f) * 2.5f, 0.0f, 0.45f);
            colour = Mix(colour, lichen, moss * (0.5f + 0.5f * HashFloat(r, c, 2, 36)));
            image.Set(r, c, colour);
        }
    }
    return image;
}

} // namespace

bool WriteTerrainLayers(const std::string& out) {
    bool ok = SaveImage(Sand(), out + "/" + Layout::kSandTexture) != WriteResult::Failed;
    ok = SaveImage(Grass(), out + "/" + Layout::kGrassTexture) != WriteResult::Failed && ok;
    ok = SaveImage(Stone(), out + "/" + Layout::kStoneTexture) != WriteResult::Failed && ok;
    return ok;
}

} // namespace Datagen
