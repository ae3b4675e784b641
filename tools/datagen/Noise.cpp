/*
 * Builds smooth noise from hashed lattice points, holding no state between calls. The 2D functions
 * wrap lattice indices before hashing them, which makes the far edge of a tile meet the near one,
 * and the fractal sums double the wrap period along with the frequency to keep this true in each
 * octave. The 3D functions hash the plain indices and blend eight corner values.
 */
#include "Noise.h"

#include "Random.h"

#include <cmath>

namespace Datagen {

namespace {

// The slope is zero at t = 0 and t = 1, so neighbouring cells join without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

int Wrap(int i, int period) {
    if (period <= 0)
        return i;
    int m = i % period;
    // The remainder takes the sign of i: with a period of 4, -1 gives -1, and adding the period
    // makes it 3.
    return m < 0 ? m + period : m;
}

// Dot product of the lattice point's pseudo-random unit gradient with the offset.
float GradientDot(int ix, int iy, float dx, float dy, uint32_t seed) {
    float angle = HashFloat(ix, iy, 0, seed) * 6.28318530718f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

} // namespace

float GradientNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float dx = x - fx, dy = y - fy;
    // Only the hashed indices wrap, while dx and dy keep the true offsets. With a period of 4,
    // cell 3 has corners 3 and 0.
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    float n00 = GradientDot(x0, y0, dx, dy, seed);
    float n10 = GradientDot(x1, y0, dx - 1.0f, dy, seed);
    float n01 = GradientDot(x0, y1, dx, dy - 1.0f, seed);
    float n11 = GradientDot(x1, y1, dx - 1.0f, dy - 1.0f, seed);
    float u = Fade(dx), v = Fade(dy);
    // Raw 2D gradient noise stays within about ±0.71; scale it to about ±1.
    return 1.41f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

float Fbm(float u, float v, int cells, int octaves, uint32_t seed, float gain) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    int period = cells;
    for (int o = 0; o < octaves; ++o) {
        // The period serves as frequency and wrap length at once: 3 cells give 3, 6, 12. The seed
        // step gives each octave its own gradients.
        sum += amplitude * GradientNoise(u * period, v * period, period, seed + 101u * o);
        norm += amplitude;
        amplitude *= gain;
        period *= 2;
    }
    // Dividing by the summed weights (1.75 for three octaves at gain 0.5) keeps the range
    // independent of the octave count, which must be at least 1.
    return sum / norm;
}

float RidgedFbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    int period = cells;
    for (int o = 0; o < octaves; ++o) {
        // Noise of 0 gives the crest value 1; squaring narrows the crest, so noise of 0.5 adds
        // only 0.25.
        float n = 1.0f - std::fabs(GradientNoise(u * period, v * period, period, seed + 131u * o));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

void Worley(float u, float v, int cells, uint32_t seed, float& f1, float& f2, uint32_t& id) {
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    f1 = f2 = 1e9f;
    id = 0;
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            int gx = cx + ox, gy = cy + oy;
            int wx = Wrap(gx, cells), wy = Wrap(gy, cells);
            // The hash uses the wrapped cell but the position uses the unwrapped one, so a point
            // across the seam is measured at its near copy.
            float px = gx + HashFloat(wx, wy, 1, seed);
            float py = gy + HashFloat(wx, wy, 2, seed);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < f1) {
                // The old nearest point becomes the second nearest, so f2 must be set before f1 is
                // overwritten.
                f2 = f1;
                f1 = d;
                id = Hash3(wx, wy, 3, seed);
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
}

float ValueNoise3(float x, float y, float z, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    float u = Fade(x - fx), v = Fade(y - fy), w = Fade(z - fz);
    auto c = [&](int dx, int dy, int dz) { return HashFloat(ix + dx, iy + dy, iz + dz, seed) * 2.0f - 1.0f; };
    float x00 = Lerp(c(0, 0, 0), c(1, 0, 0), u), x10 = Lerp(c(0, 1, 0), c(1, 1, 0), u);
    float x01 = Lerp(c(0, 0, 1), c(1, 0, 1), u), x11 = Lerp(c(0, 1, 1), c(1, 1, 1), u);
    return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f, f = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * ValueNoise3(x * f, y * f, z * f, seed + 77u * o);
        norm += amplitude;
        amplitude *= 0.5f;
        f *= 2.0f;
    }
    return sum / norm;
}

} // namespace Datagen
