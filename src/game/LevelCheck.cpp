/*
 * Decides whether a level's height map and object map make a playable game, and words the
 * complaint if they don't. CheckLevel scans the object map into lists of pixels, then tests in
 * turn the map sizes, the counts of objects, whether the player start, collecting places and logs
 * stand on dry ground clear of rocks, and whether each can be walked to from the start. The first
 * problem found ends the check. The order matters: later steps index the lists and both maps
 * without testing them again, relying on what earlier steps have established.
 */
#include "game/LevelCheck.h"

#include <cmath>
#include <deque>

#include "engine/EngineConstants.h"
#include "game/GameRules.h"
#include "resources/HeightMapSize.h"

namespace Game {

namespace {

// j runs along the island's x and the map's width, i along z and the map's height.
struct Pixel {
    int j, i;
};

std::string At(const Pixel& p) { return "pixel (" + std::to_string(p.j) + ", " + std::to_string(p.i) + ")"; }

// The object map's colours as the level layout reads them.
enum class Kind { kNothing, kPalm, kRock, kWood, kStart, kParked, kFlying, kCollectingPlace, kUnknown };

// The match is exact: (254, 0, 0) is kUnknown, not a palm, so a slightly blurred or recoloured
// pixel makes Scan refuse the map.
Kind KindOf(const uint8_t* c) {
    struct Entry {
        uint8_t r, g, b;
        Kind kind;
    };
    static const Entry kTable[] = {
        {0, 0, 0, Kind::kNothing},     {255, 0, 0, Kind::kPalm},     {255, 0, 255, Kind::kRock},
        {255, 255, 255, Kind::kWood},  {255, 255, 0, Kind::kStart},  {0, 0, 255, Kind::kParked},
        {0, 255, 0, Kind::kFlying},    {0, 255, 255, Kind::kCollectingPlace},
    };
    for (const Entry& e : kTable)
        if (c[0] == e.r && c[1] == e.g && c[2] == e.b)
            return e.kind;
    return Kind::kUnknown;
}

// Where things stand, in world units on the ground, as the level layout puts them.
struct Geometry {
    // A reference, so the maps must outlive the Geometry.
    const LevelMaps& maps;
    float sampleX, sampleZ; // world units between neighbouring height-map samples

    // Divides by width - 1 and height - 1, since n samples span n - 1 gaps; both sizes must be at
    // least 2 before one of these is built.
    explicit Geometry(const LevelMaps& m)
        : maps(m), sampleX(Engine::World::kIslandSizeX / static_cast<float>(m.heightMapWidth - 1)),
          sampleZ(Engine::World::kIslandSizeZ / static_cast<float>(m.heightMapHeight - 1)) {}

    // Divides by the full width, unlike sampleX: on a map 100 wide, pixel 50 stands at exactly
    // half the island, while height sample 50 lies at 50/99 of it. The two drift apart by less
    // than one sample spacing.
    float ObjectX(const Pixel& p) const {
        return static_cast<float>(p.j) / static_cast<float>(maps.objectMapWidth) * Engine::World::kIslandSizeX;
    }
    float ObjectZ(const Pixel& p) const {
        return static_cast<float>(p.i) / static_cast<float>(maps.objectMapHeight) * Engine::World::kIslandSizeZ;
    }
    // Scales the byte linearly: 0 is height 0, 51 a fifth of kIslandMaxHeight and 255 all of it.
    float Ground(int j, int i) const {
        return static_cast<float>(maps.HeightByte(j, i)) / 255.0f * Engine::World::kIslandMaxHeight;
    }
};

float Distance(float x0, float z0, float x1, float z1) { return std::hypot(x1 - x0, z1 - z0); }

struct Objects {
    std::vector<Pixel> starts, places, logs, rocks;
};

struct ScanResult {
    Objects objects;
    LevelProblem problem;
};

// Goes column by column and stops at the first unknown colour, so the lists are complete only when
// no problem is set. Palms and helicopters are valid but not collected, as no later check needs
// them.
ScanResult Scan(const LevelMaps& maps) {
    ScanResult result;
    for (int j = 0; j < maps.objectMapWidth; ++j) {
        for (int i = 0; i < maps.objectMapHeight; ++i) {
            const uint8_t* c = maps.Colour(j, i);
            switch (KindOf(c)) {
            case Kind::kStart: result.objects.starts.push_back({j, i}); break;
            case Kind::kCollectingPlace: result.objects.places.push_back({j, i}); break;
            case Kind::kWood: result.objects.logs.push_back({j, i}); break;
            case Kind::kRock: result.objects.rocks.push_back({j, i}); break;
            case Kind::kUnknown:
                result.problem.detail = UnknownColourLine(maps.objectMapName, j, i, c);
                result.problem.error = "Unknown object placed";
                return result;
            default: break;
            }
        }
    }
    return result;
}

LevelProblem Refuse(const LevelMaps& maps, const std::string& what) { return {"", maps.objectMapName + ": " + what}; }

// The sizes first: everything after reads both maps on one grid.
LevelProblem SizeProblem(const LevelMaps& maps) {
    const std::string heightMapSize =
        Engine::HeightMapSizeProblem(maps.heightMapName, maps.heightMapWidth, maps.heightMapHeight);
    if (!heightMapSize.empty())
        return {"", heightMapSize};
    if (maps.objectMapWidth != maps.heightMapWidth || maps.objectMapHeight != maps.heightMapHeight)
        return Refuse(maps, "the object map is " + std::to_string(maps.objectMapWidth) + " x " +
                                std::to_string(maps.objectMapHeight) + " pixels and the height map " +
                                maps.heightMapName + " " + std::to_string(maps.heightMapWidth) + " x " +
                                std::to_string(maps.heightMapHeight) + "; both must be the same size");
    return {};
}

// Guarantees exactly one start, which Targets and ReachProblem read as starts[0] without looking.
// Extra logs and several collecting places are allowed.
LevelProblem CountProblem(const LevelMaps& maps, const Objects& objects) {
    if (objects.starts.empty())
        return Refuse(maps, "no player start (a pixel of colour 255, 255, 0)");
    if (objects.starts.size() > 1)
        return Refuse(maps, "more than one player start, at " + At(objects.starts[0]) + " and " +
                                At(objects.starts[1]));
    if (objects.places.empty())
        return Refuse(maps, "no collecting place (a pixel of colour 0, 255, 255)");
    if (static_cast<int>(objects.logs.size()) < PlayerRules::kLogsToWin)
        return Refuse(maps, std::to_string(objects.logs.size()) +
                                " wood logs (pixels of colour 255, 255, 255); a game needs at least " +
                                std::to_string(PlayerRules::kLogsToWin));
    return {};
}

// What the player must get to: the start, then every collecting place, then every log.
struct Target {
    const char* name;
    Pixel pixel;
};

// The order decides which object is named when several are at fault.
std::vector<Target> Targets(const Objects& objects) {
    std::vector<Target> targets{{"the player start", objects.starts[0]}};
    for (const Pixel& p : objects.places)
        targets.push_back({"the collecting place", p});
    for (const Pixel& p : objects.logs)
        targets.push_back({"the wood log", p});
    return targets;
}

LevelProblem StandingProblem(const LevelMaps& maps, const Geometry& geometry, const Objects& objects) {
    for (const Target& t : Targets(objects)) {
        // Stricter than the walk in WalkableFrom, which may go kWadeDepth below the water: the
        // player can wade past a spot where no log may lie. Ground exactly at water height passes.
        if (geometry.Ground(t.pixel.j, t.pixel.i) < Engine::World::kWaterHeight)
            return Refuse(maps, std::string(t.name) + " at " + At(t.pixel) + " lies under water");
        for (const Pixel& rock : objects.rocks)
            if (Distance(geometry.ObjectX(t.pixel), geometry.ObjectZ(t.pixel), geometry.ObjectX(rock),
                         geometry.ObjectZ(rock)) < LevelRules::kRockReach)
                return Refuse(maps, std::string(t.name) + " at " + At(t.pixel) + " lies inside the rock at " +
                                        At(rock));
    }
    return {};
}

LevelProblem ReachProblem(const LevelMaps& maps, const Objects& objects) {
    const Pixel start = objects.starts[0];
    const std::vector<bool> reached = WalkableFrom(maps, start.j, start.i);
    // An object's pixel serves directly as a height sample's index, which holds only because
    // SizeProblem has found both maps the same size. The index must match the layout WalkableFrom
    // fills, column by column: with a height of 4, (2, 3) is element 11.
    for (const Target& t : Targets(objects))
        if (!reached[static_cast<size_t>(t.pixel.j) * maps.heightMapHeight + t.pixel.i])
            return Refuse(maps, std::string(t.name) + " at " + At(t.pixel) +
                                    " cannot be reached on foot from the player start at " + At(start));
    return {};
}

// Samples no one walks on: within reach of a rock's spot.
std::vector<bool> RockGround(const LevelMaps& maps, const Geometry& geometry) {
    const int w = maps.heightMapWidth, h = maps.heightMapHeight;
    std::vector<bool> blocked(static_cast<size_t>(w) * h, false);
    // With maps of different sizes a pixel has no matching sample, so no ground is blocked and the
    // walk goes by height alone.
    if (maps.objectMapWidth != w || maps.objectMapHeight != h)
        return blocked;
    // Half the side of the window searched round each rock, in samples: a reach of 5 with samples
    // 2 apart gives 3 + 1 = 4. The extra one covers the drift between a pixel's place and its
    // sample's; the distance test below then trims the window to a circle.
    const int reachJ = static_cast<int>(std::ceil(LevelRules::kRockReach / geometry.sampleX)) + 1;
    const int reachI = static_cast<int>(std::ceil(LevelRules::kRockReach / geometry.sampleZ)) + 1;
    for (int j = 0; j < w; ++j) {
        for (int i = 0; i < h; ++i) {
            if (KindOf(maps.Colour(j, i)) != Kind::kRock)
                continue;
            const float rx = geometry.ObjectX({j, i}), rz = geometry.ObjectZ({j, i});
            for (int a = std::max(0, j - reachJ); a <= std::min(w - 1, j + reachJ); ++a)
                for (int b = std::max(0, i - reachI); b <= std::min(h - 1, i + reachI); ++b)
                    if (Distance(static_cast<float>(a) * geometry.sampleX, static_cast<float>(b) * geometry.sampleZ,
                                 rx, rz) < LevelRules::kRockReach)
                        blocked[static_cast<size_t>(a) * h + b] = true;
        }
    }
    return blocked;
}

} // namespace

std::string UnknownColourLine(const std::string& objectMapName, int j, int i, const uint8_t* colour) {
    // Which pixel and which colour, so the map can be mended where it is wrong.
    return "Object map " + objectMapName + ": " + At({j, i}) + " has colour (" + std::to_string(colour[0]) + ", " +
           std::to_string(colour[1]) + ", " + std::to_string(colour[2]) + "), which stands for no object";
}

// Flood fill over the four direct neighbours, breadth first. A start off the map, or a map less
// than 2 wide or high, reaches nothing. The start itself counts as reached without a test of its
// height or of rocks, which CheckLevel makes beforehand in StandingProblem.
std::vector<bool> WalkableFrom(const LevelMaps& maps, int startJ, int startI) {
    const int w = maps.heightMapWidth, h = maps.heightMapHeight;
    std::vector<bool> reached(static_cast<size_t>(w) * h, false);
    if (w < 2 || h < 2 || startJ < 0 || startI < 0 || startJ >= w || startI >= h)
        return reached;
    const Geometry geometry(maps);
    const std::vector<bool> rocks = RockGround(maps, geometry);
    const float lowestWalkable = Engine::World::kWaterHeight - LevelRules::kWadeDepth;
    auto index = [h](int j, int i) { return static_cast<size_t>(j) * h + i; };
    std::deque<Pixel> open{{startJ, startI}};
    reached[index(startJ, startI)] = true;
    while (!open.empty()) {
        const Pixel c = open.front();
        open.pop_front();
        const float here = geometry.Ground(c.j, c.i);
        const Pixel next[4] = {{c.j + 1, c.i}, {c.j - 1, c.i}, {c.j, c.i + 1}, {c.j, c.i - 1}};
        // The first two neighbours step along x and the last two along z, hence the choice of run
        // by k. The slope limit is the same up and down, so a drop too steep to climb also bars
        // the way down.
        for (int k = 0; k < 4; ++k) {
            const Pixel m = next[k];
            if (m.j < 0 || m.i < 0 || m.j >= w || m.i >= h || reached[index(m.j, m.i)] || rocks[index(m.j, m.i)])
                continue;
            const float there = geometry.Ground(m.j, m.i);
            const float run = k < 2 ? geometry.sampleX : geometry.sampleZ;
            if (there < lowestWalkable || std::fabs(there - here) > LevelRules::kClimbableSlope * run)
                continue;
            // Marked when queued, not when taken out, so a sample next to several open ones enters
            // the queue only once.
            reached[index(m.j, m.i)] = true;
            open.push_back(m);
        }
    }
    return reached;
}

LevelProblem CheckLevel(const LevelMaps& maps) {
    ScanResult scan = Scan(maps);
    if (scan.problem.Found())
        return scan.problem;
    // Both checks run before the loop starts, but a size problem is reported ahead of a count
    // problem. CountProblem reads only the scanned lists, so it can run on maps whose sizes
    // differ.
    for (LevelProblem problem : {SizeProblem(maps), CountProblem(maps, scan.objects)})
        if (problem.Found())
            return problem;
    // Built only now because its spacing divides by the sizes just checked.
    const Geometry geometry(maps);
    LevelProblem problem = StandingProblem(maps, geometry, scan.objects);
    if (problem.Found())
        return problem;
    return ReachProblem(maps, scan.objects);
}

} // namespace Game
