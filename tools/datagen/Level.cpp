/*
 * Fills a grid with the things that stand on an island and turns that grid into pictures.
 * PlaceObjects works in a fixed order, landmarks first, then logs, palms and rocks, because
 * ReachableFromStart looks for the start on the map and later objects keep clear of earlier ones.
 * Put records each object in both the ObjectMap and the Occupancy. ObjectMapImage encodes the
 * finished grid as the colours the level check is given, while LevelPreview paints a larger
 * picture over shaded terrain.
 */
#include "Level.h"

#include "Layout.h"
#include "LevelPlan.h"
#include "Random.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>

namespace Datagen {

namespace {

struct Cell {
    int x, z;
};

float Distance(const Cell& a, const Cell& b) { return std::hypot(float(a.x - b.x), float(a.z - b.z)); }

Cell SpotCell(const Terrain& terrain, const Plan::Spot& spot) {
    float x, z;
    terrain.SpotToSample(spot, x, z);
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(z))};
}

// Keeps objects from standing inside each other. A log's box is 90 × 20 along x, a
// rock's box up to 75 across, a landed helicopter's 60 long: distances in samples (8 units).
class Occupancy {
public:
    // Only a reference is kept, so the map must outlive this object, and cells set later are seen
    // by Free.
    Occupancy(const ObjectMap& map_) : map(map_) {}

    // Each pair is tested in both directions because TooClose knows only the zone around its
    // second argument; the wider zone wins. A rock 9 samples along x and 0 along z from a log is
    // refused by the log's zone (10 by 7), although the rock's own zone ends at 3.
    bool Free(const Cell& c, Placement what) const {
        for (const Placed& p : placed) {
            int dx = std::abs(c.x - p.cell.x), dz = std::abs(c.z - p.cell.z);
            if (TooClose(what, p.what, dx, dz) || TooClose(p.what, what, dx, dz))
                return false;
        }
        return map.At(c.x, c.z) == Placement::Nothing;
    }
    void Add(const Cell& c, Placement what) { placed.push_back({c, what}); }

private:
    struct Placed {
        Cell cell;
        Placement what;
    };
    // Whether `a` at offset (dx along x, dz along z) from `b` is too close; checked both ways.
    static bool TooClose(Placement a, Placement b, int dx, int dz) {
        int d = std::max(dx, dz);
        switch (b) {
        case Placement::Wood: // the bundle reaches 45 along x, 10 along z, and is dragged off
            if (a == Placement::Wood)
                return dx <= 14 && dz <= 6;
            return dx <= (a == Placement::Rock ? 10 : 7) && dz <= (a == Placement::Rock ? 7 : 3);
        case Placement::Start:
            return d <= (a == Placement::Palm ? 3 : 9);
        case Placement::CollectingPlace:
            return d <= (a == Placement::Palm ? 5 : 10);
        case Placement::ParkedHelicopter:
            return d <= 11;
        case Placement::Rock:
            return d <= (a == Placement::Rock ? 6 : 3);
        case Placement::Palm:
            return d <= 1;
        // A flying helicopter claims no zone, yet the reverse check still holds others off by
        // their own: 1 sample for a palm, 3 for a rock.
        default:
            return false;
        }
    }

    const ObjectMap& map;
    std::vector<Placed> placed;
};

// Nearest sample to `wish` (within `radius`) that passes `ok`; scan order breaks ties.
template <typename Ok> bool FindNear(const Terrain& terrain, Cell wish, int radius, Ok ok, Cell& found) {
    float best = 1e9f;
    // The outermost samples are left out, so each candidate has four real neighbours. As d must be
    // strictly below best, the first of two equally near samples stays, and found is untouched
    // when nothing passes.
    for (int x = std::max(wish.x - radius, 1); x <= std::min(wish.x + radius, terrain.size - 2); ++x) {
        for (int z = std::max(wish.z - radius, 1); z <= std::min(wish.z + radius, terrain.size - 2); ++z) {
            Cell c{x, z};
            float d = Distance(c, wish);
            if (d <= radius && d < best && ok(c)) {
                best = d;
                found = c;
            }
        }
    }
    return best < 1e9f;
}

void Put(ObjectMap& map, Occupancy& occupancy, const Cell& c, Placement what) {
    map.Set(c.x, c.z, what);
    occupancy.Add(c, what);
}

} // namespace

// These colours are the file format of the object map. Components of 0 or 255 survive Set's
// rounding and the lossless PNG exactly; a colour changed here must also change where the game
// reads the map.
Rgb PlacementColour(Placement placement) {
    switch (placement) {
    case Placement::Palm:
        return {255, 0, 0};
    case Placement::Rock:
        return {255, 0, 255};
    case Placement::Wood:
        return {255, 255, 255};
    case Placement::Start:
        return {255, 255, 0};
    case Placement::ParkedHelicopter:
        return {0, 0, 255};
    case Placement::FlyingHelicopter:
        return {0, 255, 0};
    case Placement::CollectingPlace:
        return {0, 255, 255};
    case Placement::Nothing:
        break;
    }
    return {0, 0, 0};
}

ObjectMap::ObjectMap(int size_) : size(size_), cells(static_cast<size_t>(size_) * size_, Placement::Nothing) {}

int ObjectMap::Count(Placement p) const { return static_cast<int>(std::count(cells.begin(), cells.end(), p)); }

// Breadth-first flood over the four neighbours, from each start on the map; without a start
// nothing is reached. Placed objects do not block the way, as only the ground is looked at.
std::vector<bool> ReachableFromStart(const Terrain& terrain, const ObjectMap& map) {
    const int n = terrain.size;
    std::vector<bool> reached(static_cast<size_t>(n) * n, false);
    std::deque<Cell> open;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            if (map.At(x, z) == Placement::Start) {
                reached[static_cast<size_t>(x) * n + z] = true;
                open.push_back({x, z});
            }
    const float maxStep = Layout::kWalkableSlope * terrain.SampleSpacing();
    while (!open.empty()) {
        Cell c = open.front();
        open.pop_front();
        const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            Cell m{c.x + dx[k], c.z + dz[k]};
            if (m.x < 0 || m.z < 0 || m.x >= n || m.z >= n)
                continue;
            size_t index = static_cast<size_t>(m.x) * n + m.z;
            if (reached[index] || !terrain.IsLand(m.x, m.z))
                continue;
            // The absolute difference bars steep drops as well as climbs, so each route found can
            // also be walked back.
            if (std::fabs(terrain.Height(m.x, m.z) - terrain.Height(c.x, c.z)) > maxStep)
                continue;
            reached[index] = true;
            open.push_back(m);
        }
    }
    return reached;
}

ObjectMap PlaceObjects(const Terrain& terrain) {
    // Both maps describe the same samples; placing on a different grid would need scaling.
    static_assert(Layout::kObjectMapSize == Layout::kHeightMapSize, "object map and height map share a grid");
    const int n = terrain.size;
    ObjectMap map(n);
    Occupancy occupancy(map);
    const Plan::IslandPlan& plan = terrain.plan;
    // One stream feeds groves, lone palms and rocks in turn, so an added or removed draw shifts
    // the later placements for the same seed.
    Random random(plan.placementSeed);

    auto flatLand = [&](const Cell& c, float maxSlope) {
        return terrain.IsLand(c.x, c.z) && terrain.Slope(c.x, c.z) <= maxSlope;
    };

    // 1. The landmarks: start, collecting place, helicopters.
    Cell start{}, place{};
    // Height bytes are about 0.5 units apart, so a slope of 0.15 (1.2 units over 8) allows a step
    // of two bytes (1.0), and the 0.1 used for the collecting place only one.
    FindNear(terrain, SpotCell(terrain, plan.start), 8, [&](Cell c) { return flatLand(c, 0.15f); }, start);
    Put(map, occupancy, start, Placement::Start);
    FindNear(terrain, SpotCell(terrain, plan.collectingPlace), 8, [&](Cell c) { return flatLand(c, 0.1f); },
             place);
    Put(map, occupancy, place, Placement::CollectingPlace);
    for (const Plan::Spot& spot : plan.parkedHelicopters) {
        Cell c{};
        // A relief under 2 units within 5 samples (40 units) allows 3 bytes (1.51) but not 4
        // (2.008), which keeps the ground level beneath a landed helicopter.
        if (FindNear(terrain, SpotCell(terrain, spot), 8,
                     [&](Cell k) { return flatLand(k, 0.1f) && terrain.Relief(k.x, k.z, 5) < 2.0f; }, c))
            Put(map, occupancy, c, Placement::ParkedHelicopter);
    }
    for (const Plan::Spot& spot : plan.flyingHelicopters) {
        Cell c{};
        if (FindNear(terrain, SpotCell(terrain, spot), 8, [&](Cell k) { return terrain.IsLand(k.x, k.z); }, c))
            Put(map, occupancy, c, Placement::FlyingHelicopter);
    }

    // 2. Logs, where the player can walk to them and drag them away: land reached from
    // the start, gentle ground along the bundle's length, below the bare rock.
    std::vector<bool> reachable = ReachableFromStart(terrain, map);
    for (const Plan::Spot& spot : plan.logs) {
        auto ok = [&](Cell c) {
            if (!reachable[static_cast<size_t>(c.x) * n + c.z] || !flatLand(c, 0.35f))
                return false;
            if (terrain.Byte(c.x, c.z) > 165 || terrain.Relief(c.x, c.z, 2) > 5.0f)
                return false;
            // The bundle is not turned to the slope: keep both ends near the ground.
            float h = terrain.Height(c.x, c.z);
            // Five samples are 40 units, just inside the bundle's reach of 45. Height clamps its
            // indices, so c.x - 5 may fall off the map.
            return std::fabs(terrain.Height(c.x - 5, c.z) - h) < 5.0f &&
                   std::fabs(terrain.Height(c.x + 5, c.z) - h) < 5.0f && occupancy.Free(c, Placement::Wood);
        };
        Cell c{};
        if (FindNear(terrain, SpotCell(terrain, spot), 16, ok, c))
            Put(map, occupancy, c, Placement::Wood);
        else
            std::cout << "datagen: no ground for the log planned at " << spot.angleDegrees << " degrees" << std::endl;
    }

    // 3. Palms in groves on the sandy and grassy ground, and a few alone along the beach.
    auto palmGround = [&](const Cell& c) {
        // Byte 44 (22.1 units) is the lowest that IsLand accepts; 156 lies just above the pure
        // grass, which ends at 153.
        int b = terrain.Byte(c.x, c.z);
        return terrain.IsLand(c.x, c.z) && b >= 44 && b <= 156 && terrain.Slope(c.x, c.z) < 0.6f;
    };
    int groves = 0;
    for (int attempt = 0; attempt < 400 && groves < 14; ++attempt) {
        Cell centre{8 + random.Int(n - 16), 8 + random.Int(n - 16)};
        if (!palmGround(centre) || terrain.Relief(centre.x, centre.z, 2) > 6.0f)
            continue;
        ++groves;
        int palms = 7 + random.Int(12);
        float spread = random.Range(2.5f, 6.0f);
        // k counts planted palms and tries counts draws, so a crowded grove may end with fewer
        // palms than planned.
        for (int k = 0, tries = 0; k < palms && tries < 60; ++tries) {
            // A sum of two uniforms gathers palms towards the grove's heart.
            float ox = (random.Float() + random.Float() - 1.0f) * 2.0f * spread;
            float oz = (random.Float() + random.Float() - 1.0f) * 2.0f * spread;
            Cell c{centre.x + static_cast<int>(std::lround(ox)), centre.z + static_cast<int>(std::lround(oz))};
            // The offset can reach 12 samples (spread 6 times 2) while the centre keeps only 8
            // from the edge. This test must come before palmGround, because Terrain::Byte does not
            // clamp.
            if (c.x < 1 || c.z < 1 || c.x >= n - 1 || c.z >= n - 1)
                continue;
            if (palmGround(c) && occupancy.Free(c, Placement::Palm)) {
                Put(map, occupancy, c, Placement::Palm);
                ++k;
            }
        }
    }
    for (int k = 0, tries = 0; k < 30 && tries < 4000; ++tries) {
        Cell c{1 + random.Int(n - 2), 1 + random.Int(n - 2)};
        int b = terrain.Byte(c.x, c.z);
        if (b >= 46 && b <= 80 && palmGround(c) && occupancy.Free(c, Placement::Palm)) {
            Put(map, occupancy, c, Placement::Palm);
            ++k;
        }
    }

    // 4. Rocks: mostly boulders on the hills, some on the grass and beaches.
    for (int k = 0, tries = 0; k < 38 && tries < 6000; ++tries) {
        Cell c{1 + random.Int(n - 2), 1 + random.Int(n - 2)};
        if (!terrain.IsLand(c.x, c.z))
            continue;
        int b = terrain.Byte(c.x, c.z);
        bool hill = b >= 150;
        // The draw is made only off the hills, where about one candidate in eight goes on to the
        // Free test.
        if (!hill && random.Float() > 0.12f)
            continue;
        if (occupancy.Free(c, Placement::Rock)) {
            Put(map, occupancy, c, Placement::Rock);
            ++k;
        }
    }

    // The distances are straight lines times the sample spacing, cut to whole units: 10 samples
    // print as 80.
    std::cout << "datagen: logs at walking distances (units) from the collecting place:";
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            if (map.At(x, z) == Placement::Wood)
                std::cout << " " << static_cast<int>(Distance({x, z}, place) * terrain.SampleSpacing());
    std::cout << std::endl;
    std::cout << "datagen: level: start (" << start.x << ", " << start.z << "), collecting place (" << place.x
              << ", " << place.z << "), " << map.Count(Placement::Wood) << " logs, "
              << map.Count(Placement::Palm) << " palms in " << groves << " groves, "
              << map.Count(Placement::Rock) << " rocks, " << map.Count(Placement::FlyingHelicopter)
              << " flying and " << map.Count(Placement::ParkedHelicopter) << " parked helicopters" << std::endl;
    return map;
}

// x becomes the row and z the column, as in HeightMapImage, so the same pixel in both files means
// the same place.
Image ObjectMapImage(const ObjectMap& map) {
    Image image(map.size, map.size, 3);
    for (int x = 0; x < map.size; ++x)
        for (int z = 0; z < map.size; ++z)
            image.Set(x, z, PlacementColour(map.At(x, z)));
    return image;
}

Image LevelPreview(const Terrain& terrain, const ObjectMap& map) {
    const int n = terrain.size, scale = 2;
    Image image(n * scale, n * scale, 3);
    const Rgb sand{214, 192, 142}, grass{92, 140, 60}, stone{128, 124, 118}, sea{40, 90, 140};
    for (int x = 0; x < n; ++x) {
        for (int z = 0; z < n; ++z) {
            // The blends meet the pure layers without a visible jump: byte 103 is about 4% grass,
            // 127 about 98%, and 128 is all grass.
            int b = terrain.Byte(x, z);
            Rgb colour;
            if (b <= Layout::kSandTopByte)
                colour = sand;
            else if (b < Layout::kGrassBottomByte)
                colour = Mix(sand, grass, (b - 102.0f) / 25.5f);
            else if (b <= Layout::kGrassTopByte)
                colour = grass;
            else if (b < Layout::kStoneBottomByte)
                colour = Mix(grass, stone, (b - 153.0f) / 38.25f);
            else
                colour = stone;
            // Light from the upper left, so hills read at a glance.
            float shade = 1.0f + 0.08f * (terrain.Height(x - 1, z - 1) - terrain.Height(x + 1, z + 1));
            colour = Scale(colour, std::clamp(shade, 0.5f, 1.4f));
            // The sea line is at about 39.8, so byte 39 is sea and 40 is dry. As the sea is mixed
            // in after the shading, a quarter of the floor's colour still shows through.
            if (b < Layout::WaterByte())
                colour = Mix(colour, sea, 0.75f);
            image.FillRect(x * scale, z * scale, scale, scale, colour);
        }
    }
    // A second pass, because marks are wider than their 2 × 2 block and ground painted later would
    // cover them.
    for (int x = 0; x < n; ++x) {
        for (int z = 0; z < n; ++z) {
            Placement p = map.At(x, z);
            if (p == Placement::Nothing)
                continue;
            int r = (p == Placement::Palm) ? 1 : 2;
            Rgb colour = PlacementColour(p);
            // x runs down the picture, so the log is 22 rows tall and 3 columns wide; 11 samples
            // are 88 units, close to the box's 90.
            if (p == Placement::Wood) // a log lies along x: draw its length
                image.FillRect((x - 5) * scale, z * scale - 1, 11 * scale, 3, colour);
            else
                image.FillRect(x * scale - r, z * scale - r, 2 * r + 1, 2 * r + 1, colour);
        }
    }
    return image;
}

} // namespace Datagen
