// Island: the terrain every other asset is placed on, and the height-map image the
// game builds its ground, splat texture and collision tiles from.
// Samples are indexed [x][z]: sample (x, z) lies at world (x, z) × 8 and becomes image
// row x, column z, which is how the game's pixel addressing reads it back.
#pragma once

#include <cstdint>
#include <vector>

#include "Image.h"
#include "LevelPlan.h"

namespace Datagen {

class Terrain {
public:
    explicit Terrain(int size);

    int size;                   // samples per side
    Plan::IslandPlan plan;      // what the island was built from
    std::vector<uint8_t> bytes; // height bytes, [x * size + z]

    int Byte(int x, int z) const { return bytes[Index(x, z)]; }
    float Height(int x, int z) const; // world units; indices are clamped to the map
    float SampleSpacing() const;      // world units between neighbouring samples
    // Steepest rise over run towards the four neighbours (world units).
    float Slope(int x, int z) const;
    // Largest height difference, world units, between (x, z) and any sample within `radius`.
    float Relief(int x, int z, int radius) const;
    bool IsLand(int x, int z) const; // safely above the sea line

    // World position of a planned spot, in samples (may be fractional).
    void SpotToSample(const Plan::Spot& spot, float& x, float& z) const;

private:
    size_t Index(int x, int z) const { return static_cast<size_t>(x) * size + z; }
};

// Builds the island: sea floor, beaches, dunes, grassy plateau, rocky hills, and the
// levelled clearings the level plan asks for.
Terrain BuildIsland(const Plan::IslandPlan& plan = Plan::DefaultPlan());

// The height map as an RGB image (grey: R = G = B = height byte).
Image HeightMapImage(const Terrain& terrain);

} // namespace Datagen
