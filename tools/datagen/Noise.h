// Noise: the coherent noise every generated image and model is shaped with.
// The 2D functions take coordinates on a unit tile [0, 1) and a whole number of
// lattice cells across it, so a texture built from them repeats without a seam.
#pragma once

#include <cstdint>

namespace Datagen {

// Gradient noise in about [-1, 1] at lattice coordinates (x, y); the lattice wraps
// every `period` cells (period <= 0: no wrapping).
float GradientNoise(float x, float y, int period, uint32_t seed);

// Fractal sum of gradient noise over the unit tile: `cells` lattice cells across the
// first octave, doubling per octave, each octave weighted by `gain` times the last.
// Result in about [-1, 1]; tileable over [0, 1).
float Fbm(float u, float v, int cells, int octaves, uint32_t seed, float gain = 0.5f);

// Ridged variant (sharp crests where the noise crosses zero), in [0, 1].
float RidgedFbm(float u, float v, int cells, int octaves, uint32_t seed);

// Cellular noise over the unit tile with cells × cells feature points, wrapping.
// f1, f2: distances (in cell units) to the nearest and second-nearest points;
// id: a hash of the nearest point, for per-cell colour.
void Worley(float u, float v, int cells, uint32_t seed, float& f1, float& f2, uint32_t& id);

// 3D value noise in [-1, 1] and its fractal sum (not tiled): shapes the rocks.
float ValueNoise3(float x, float y, float z, uint32_t seed);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed);

} // namespace Datagen
