// LevelPlan: where the island's landmarks lie, written as polar spots around the
// island's middle so that they follow the coastline whatever its noise does.
// `inland` is 0 on the shore and 1 at the middle (a fraction of the local coast radius).
#pragma once

#include <array>
#include <cstdint>

namespace Datagen::Plan {

struct Spot {
    float angleDegrees; // around the middle; 0 points along +x, 90 along +z
    float inland;       // 0 shore .. 1 middle
};

struct Mountain {
    Spot spot;
    float radius; // world units of its foot
    float height; // world units above the plateau at its top
};

constexpr float kCentreX = 1024.0f, kCentreZ = 1024.0f; // world units
constexpr float kCoastRadius = 790.0f;                 // mean shore distance from the middle

// The player wakes on the eastern beach; the collecting place stands a short walk
// inland, so its spinning arrow is the first thing in view.
constexpr Spot kStart{0.0f, 0.07f};
constexpr Spot kCollectingPlace{5.0f, 0.32f};
constexpr float kCollectingPadRadius = 28.0f; // flattened ground around it, world units

// Landed helicopters stand on levelled clearings (their body box is 60 long).
constexpr std::array<Spot, 2> kParkedHelicopters{{{62.0f, 0.42f}, {-112.0f, 0.40f}}};
constexpr float kHelicopterPadRadius = 56.0f;

constexpr std::array<Spot, 3> kFlyingHelicopters{{{95.0f, 0.55f}, {200.0f, 0.35f}, {-55.0f, 0.6f}}};

constexpr std::array<Mountain, 4> kMountains{{
    {{180.0f, 0.72f}, 250.0f, 54.0f}, // the western massif, the island's roof
    {{125.0f, 0.42f}, 160.0f, 38.0f},
    {{-142.0f, 0.50f}, 150.0f, 42.0f},
    {{-38.0f, 0.36f}, 95.0f, 30.0f}, // a rocky knoll seen from the start
}};

// Wood logs: wished-for spots around the island, from the beach near the start to the
// far side; each is moved to the nearest spot where a log can lie and be dragged away.
constexpr std::array<Spot, 11> kLogs{{
    {-42.0f, 0.10f},
    {46.0f, 0.18f},
    {76.0f, 0.28f},
    {102.0f, 0.10f},
    {150.0f, 0.20f},
    {214.0f, 0.12f},
    {250.0f, 0.26f},
    {-80.0f, 0.16f},
    {38.0f, 0.74f},
    {-52.0f, 0.62f},
    {165.0f, 0.46f},
}};

// Everything that makes one island differ from another: the noise seeds, the coast's bays and
// headlands and where every landmark lies. The game's own island is DefaultPlan(); the other
// islands are drawn from a seed.
struct IslandPlan {
    uint32_t terrainSeed = 0x15A1Du;
    uint32_t placementSeed = 0x1E7E1u;
    std::array<float, 4> coastPhases{{1.3f, 0.4f, 2.1f, 4.0f}}; // of the coast's four waves
    Spot start = kStart;
    Spot collectingPlace = kCollectingPlace;
    std::array<Spot, 2> parkedHelicopters = kParkedHelicopters;
    std::array<Spot, 3> flyingHelicopters = kFlyingHelicopters;
    std::array<Mountain, 4> mountains = kMountains;
    std::array<Spot, 11> logs = kLogs;
};

inline IslandPlan DefaultPlan() { return IslandPlan(); }

// A new island for `seed`; `attempt` draws another one for the same seed when an attempt's
// level cannot be won. The same two numbers give the same plan on every machine.
IslandPlan SeededPlan(uint32_t seed, uint32_t attempt);

} // namespace Datagen::Plan
