// The sea: "water.png" is the height map of the sea mesh (the game stretches it over
// the island with 60 units for a byte of 255 and lifts it to height 20, so a few bytes
// make a gentle swell); "normalMap.png" and "dudvmap.jpg" are seamless tiles derived from
// one wave field, so the lighting and the distortion they drive move together.
#include "Generators.h"

#include "Image.h"
#include "Layout.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

namespace {

constexpr int kSeaMesh = 128; // samples per side of the sea mesh: 16 world units apart
constexpr int kWaveTile = 512;
constexpr float kTwoPi = 6.28318530718f;

// Wave height on the unit tile: crossing swells with whole wave numbers, plus chop.
float Wave(float u, float v) {
    struct Swell {
        float ku, kv, amplitude, phase;
    };
    static const Swell swells[] = {
        {3, 1, 1.00f, 0.3f}, {-2, 3, 0.70f, 1.9f}, {5, -2, 0.45f, 4.1f}, {1, 6, 0.30f, 2.6f}, {-7, -4, 0.20f, 5.3f},
    };
    float h = 0.0f;
    for (const Swell& s : swells) {
        // Sharpened crests: waves are peaked on top and broad in the troughs.
        float w = 0.5f + 0.5f * std::sin(kTwoPi * (s.ku * u + s.kv * v) + s.phase);
        h += s.amplitude * (w * w * 1.6f - 0.6f);
    }
    return h + 0.5f * Fbm(u, v, 8, 4, 41);
}

Image SeaHeights() {
    Image image(kSeaMesh, kSeaMesh, 3);
    for (int r = 0; r < kSeaMesh; ++r) {
        for (int c = 0; c < kSeaMesh; ++c) {
            float u = c / float(kSeaMesh), v = r / float(kSeaMesh);
            // Bytes 1..7: a swell of at most 1.4 units over cells 16 units wide.
            float swell = std::clamp(0.5f + 0.9f * Fbm(u, v, 4, 3, 42), 0.0f, 1.0f);
            uint8_t b = static_cast<uint8_t>(std::lround(1.0f + 6.0f * swell));
            uint8_t* p = image.At(r, c);
            p[0] = p[1] = p[2] = b;
        }
    }
    return image;
}

} // namespace

bool WriteWaterImages(const std::string& out) {
    Image normals(kWaveTile, kWaveTile, 3), dudv(kWaveTile, kWaveTile, 3);
    std::vector<float> field(static_cast<size_t>(kWaveTile) * kWaveTile);
    for (int r = 0; r < kWaveTile; ++r)
        for (int c = 0; c < kWaveTile; ++c)
            field[static_cast<size_t>(r) * kWaveTile + c] = Wave(c / float(kWaveTile), r / float(kWaveTile));
    auto at = [&](int r, int c) {
        r = (r + kWaveTile) % kWaveTile;
        c = (c + kWaveTile) % kWaveTile;
        return field[static_cast<size_t>(r) * kWaveTile + c];
    };
    for (int r = 0; r < kWaveTile; ++r) {
        for (int c = 0; c < kWaveTile; ++c) {
            // Slopes by central differences across the wrapped edges.
            float du = (at(r, c + 1) - at(r, c - 1)) * 0.5f * kWaveTile / 64.0f;
            float dv = (at(r + 1, c) - at(r - 1, c)) * 0.5f * kWaveTile / 64.0f;
            float nx = -du, ny = -dv, nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            normals.Set(r, c, {127.5f + 127.5f * nx / len, 127.5f + 127.5f * ny / len, 127.5f + 127.5f * nz / len});
            // Distortion follows the slope: red along u, green along v, centred on 128.
            dudv.Set(r, c, {128.0f + 110.0f * std::clamp(du * 0.6f, -1.0f, 1.0f),
                            128.0f + 110.0f * std::clamp(dv * 0.6f, -1.0f, 1.0f), 0.0f});
        }
    }
    // The game caches a (colourless) splat texture for the sea mesh too; drop it when the
    // sea changes, as for the island.
    WriteResult sea = SaveImage(SeaHeights(), out + "/" + Layout::kWaterHeights);
    if (sea == WriteResult::Written)
        RemoveIfPresent(out + "/" + Layout::GameCacheOf(Layout::kWaterHeights));
    bool ok = sea != WriteResult::Failed;
    ok = SaveImage(normals, out + "/" + Layout::kWaterNormals) != WriteResult::Failed && ok;
    ok = SaveImage(dudv, out + "/" + Layout::kWaterDudv) != WriteResult::Failed && ok;
    return ok;
}

} // namespace Datagen
