#include "LevelPlan.h"

#include "Random.h"

namespace Datagen::Plan {

IslandPlan SeededPlan(uint32_t seed, uint32_t attempt) {
    // One stream per attempt, so a retried island shares nothing with the refused one.
    Random random(seed, 0x9E3779B97F4A7C15ULL + attempt);
    IslandPlan plan;
    plan.terrainSeed = random.Next();
    plan.placementSeed = random.Next();
    for (float& phase : plan.coastPhases)
        phase = random.Range(0.0f, 6.2831853f);
    // The start on a beach, the collecting place a short walk inland of it, as on the game's
    // own island.
    const float startAngle = random.Range(0.0f, 360.0f);
    plan.start = {startAngle, random.Range(0.05f, 0.10f)};
    plan.collectingPlace = {startAngle + random.Range(-8.0f, 8.0f), random.Range(0.26f, 0.36f)};
    for (Spot& spot : plan.parkedHelicopters)
        spot = {random.Range(0.0f, 360.0f), random.Range(0.35f, 0.5f)};
    for (Spot& spot : plan.flyingHelicopters)
        spot = {random.Range(0.0f, 360.0f), random.Range(0.3f, 0.65f)};
    for (Mountain& m : plan.mountains)
        m = {{random.Range(0.0f, 360.0f), random.Range(0.36f, 0.75f)}, random.Range(95.0f, 250.0f),
             random.Range(28.0f, 54.0f)};
    for (Spot& spot : plan.logs)
        spot = {random.Range(0.0f, 360.0f), random.Range(0.08f, 0.75f)};
    return plan;
}

} // namespace Datagen::Plan
