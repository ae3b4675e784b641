#include "Island.h"

#include "Layout.h"
#include "Noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Datagen {

namespace {

constexpr float kPi = 3.14159265358979f;

float SmoothStep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The shore's distance from the middle for a direction: a few slow waves around the
// circle give bays and headlands without ever pinching the island in two.
float CoastRadius(const Plan::IslandPlan& plan, float angle) {
    const std::array<float, 4>& p = plan.coastPhases;
    float wobble = 0.070f * std::sin(2.0f * angle + p[0]) + 0.050f * std::sin(3.0f * angle + p[1]) +
                   0.035f * std::sin(5.0f * angle + p[2]) + 0.020f * std::sin(7.0f * angle + p[3]);
    return Plan::kCoastRadius * (1.0f + wobble);
}

float SpotX(const Plan::IslandPlan& plan, const Plan::Spot& spot) {
    float a = spot.angleDegrees * kPi / 180.0f;
    return Plan::kCentreX + std::cos(a) * (1.0f - spot.inland) * CoastRadius(plan, a);
}
float SpotZ(const Plan::IslandPlan& plan, const Plan::Spot& spot) {
    float a = spot.angleDegrees * kPi / 180.0f;
    return Plan::kCentreZ + std::sin(a) * (1.0f - spot.inland) * CoastRadius(plan, a);
}

// Height before any clearing is levelled, at world (wx, wz).
float NaturalHeight(const Plan::IslandPlan& plan, float wx, float wz) {
    const uint32_t kSeed = plan.terrainSeed;
    float u = wx / Layout::kWorldSize, v = wz / Layout::kWorldSize;
    float dx = wx - Plan::kCentreX, dz = wz - Plan::kCentreZ;
    float angle = std::atan2(dz, dx);
    float rho = std::sqrt(dx * dx + dz * dz) + 28.0f * Fbm(u, v, 5, 4, kSeed + 1);
    float inland = CoastRadius(plan, angle) - rho; // world units from the shore, negative at sea

    float h;
    if (inland < 0.0f) {
        // Sea floor: shelving away from the beach, then a rippled bottom.
        h = std::max(19.5f + 0.10f * inland, 7.0f + 2.0f * Fbm(u, v, 9, 3, kSeed + 2));
    } else {
        float beach = 19.5f + 0.14f * std::min(inland, 90.0f);                // gentle sand
        float dunes = 38.0f * SmoothStep(90.0f, 270.0f, inland);              // up to the grass
        float rolling = 5.5f * Fbm(u, v, 6, 4, kSeed + 3) * SmoothStep(200.0f, 330.0f, inland);
        float ripples = 1.6f * Fbm(u, v, 24, 2, kSeed + 4) * (1.0f - SmoothStep(60.0f, 200.0f, inland));
        h = beach + dunes + rolling + ripples;
    }
    // Rocky hills: smooth domes roughened by ridged noise, so their crests read as rock.
    for (const Plan::Mountain& m : plan.mountains) {
        float mx = SpotX(plan, m.spot), mz = SpotZ(plan, m.spot);
        float d = std::sqrt((wx - mx) * (wx - mx) + (wz - mz) * (wz - mz)) / m.radius;
        if (d >= 1.0f)
            continue;
        float dome = (1.0f - d * d) * (1.0f - d * d);
        float ridges = RidgedFbm(u, v, 7, 4, kSeed + 5);
        h += m.height * dome * (0.62f + 0.6f * ridges);
    }
    // Keep the highest peaks just under the top of the height range.
    if (h > 116.0f)
        h = 116.0f + (h - 116.0f) * 0.45f;
    return std::min(h, 126.0f);
}

struct Clearing {
    float x, z;     // world units
    float radius;   // fully level within, world units
    float height;   // world units
};

} // namespace

Terrain::Terrain(int size_) : size(size_), bytes(static_cast<size_t>(size_) * size_, 0) {}

float Terrain::SampleSpacing() const { return Layout::kWorldSize / size; }

float Terrain::Height(int x, int z) const {
    x = std::clamp(x, 0, size - 1);
    z = std::clamp(z, 0, size - 1);
    return Layout::ByteToHeight(Byte(x, z));
}

float Terrain::Slope(int x, int z) const {
    float h = Height(x, z), steepest = 0.0f;
    const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k)
        steepest = std::max(steepest, std::fabs(Height(x + dx[k], z + dz[k]) - h));
    return steepest / SampleSpacing();
}

float Terrain::Relief(int x, int z, int radius) const {
    float h = Height(x, z), largest = 0.0f;
    for (int i = -radius; i <= radius; ++i)
        for (int j = -radius; j <= radius; ++j)
            if (i * i + j * j <= radius * radius)
                largest = std::max(largest, std::fabs(Height(x + i, z + j) - h));
    return largest;
}

bool Terrain::IsLand(int x, int z) const {
    // Two world units above the sea: the shore line itself is wet sand.
    return Height(x, z) >= Layout::kWaterHeight + 2.0f;
}

void Terrain::SpotToSample(const Plan::Spot& spot, float& x, float& z) const {
    x = SpotX(plan, spot) / SampleSpacing();
    z = SpotZ(plan, spot) / SampleSpacing();
}

Terrain BuildIsland(const Plan::IslandPlan& plan) {
    Terrain terrain(Layout::kHeightMapSize);
    terrain.plan = plan;
    const int n = terrain.size;
    const float spacing = terrain.SampleSpacing();

    std::vector<float> heights(static_cast<size_t>(n) * n);
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            heights[static_cast<size_t>(x) * n + z] = NaturalHeight(plan, x * spacing, z * spacing);

    // Level the clearings at the natural height of their middles, easing into the
    // surrounding ground so they do not show as terraces.
    std::vector<Clearing> clearings;
    auto addClearing = [&](const Plan::Spot& spot, float radius) {
        float cx = SpotX(plan, spot), cz = SpotZ(plan, spot);
        clearings.push_back({cx, cz, radius, NaturalHeight(plan, cx, cz)});
    };
    addClearing(plan.start, 24.0f);
    addClearing(plan.collectingPlace, Plan::kCollectingPadRadius);
    for (const Plan::Spot& spot : plan.parkedHelicopters)
        addClearing(spot, Plan::kHelicopterPadRadius);
    for (const Clearing& c : clearings) {
        for (int x = 0; x < n; ++x) {
            for (int z = 0; z < n; ++z) {
                float d = std::hypot(x * spacing - c.x, z * spacing - c.z);
                float w = 1.0f - SmoothStep(c.radius, c.radius * 2.2f, d);
                float& h = heights[static_cast<size_t>(x) * n + z];
                h += (c.height - h) * w;
            }
        }
    }

    for (size_t k = 0; k < heights.size(); ++k) {
        float byte = heights[k] / Layout::kMaxHeight * 255.0f;
        terrain.bytes[k] = static_cast<uint8_t>(std::clamp(std::lround(byte), 0L, 255L));
    }
    return terrain;
}

Image HeightMapImage(const Terrain& terrain) {
    Image image(terrain.size, terrain.size, 3);
    for (int x = 0; x < terrain.size; ++x) {
        for (int z = 0; z < terrain.size; ++z) {
            uint8_t* p = image.At(x, z);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(terrain.Byte(x, z));
        }
    }
    return image;
}

} // namespace Datagen
