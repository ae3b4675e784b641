#pragma once
// LevelCheck: whether a level can be won, decided from its two maps before anything is built.
// A level is refused when its maps differ in size, when it has no player start or more than one,
// no collecting place, fewer logs than a win needs, when the start, the collecting place or a
// log stands under water or inside a rock, or when the player cannot walk from the start to
// the collecting place or to a log. Plain data in, one message out: no SDL, no GL, no files,
// so the data generator uses the same check and any bytes may be fed to it.

#include <cstdint>
#include <string>
#include <vector>

namespace Game {

// The two maps as the check reads them, both addressed like the game's images: sample (j, i),
// j in [0, width) along x and i in [0, height) along z, at index j × height + i.
struct LevelMaps {
    int heightMapWidth = 0, heightMapHeight = 0;
    int objectMapWidth = 0, objectMapHeight = 0;
    std::vector<uint8_t> heights; // one height byte per height-map sample (0 … 255 of the island's height)
    std::vector<uint8_t> colours; // red, green, blue per object-map pixel
    std::string heightMapName, objectMapName; // for the messages

    int HeightByte(int j, int i) const { return heights[static_cast<size_t>(j) * heightMapHeight + i]; }
    const uint8_t* Colour(int j, int i) const { return &colours[3 * (static_cast<size_t>(j) * objectMapHeight + i)]; }
};

// What is wrong with a level. `detail` is a line printed on its own before the fatal `error`
// (empty for most problems); `error` is empty when the level passes.
struct LevelProblem {
    std::string detail;
    std::string error;
    bool Found() const { return !error.empty(); }
};

// The first problem of the level, in the order of the list above; unknown colours are found
// first, in scan order, with the object map's own message.
LevelProblem CheckLevel(const LevelMaps& maps);

// "Object map <name>: pixel (j, i) has colour (r, g, b), which stands for no object".
std::string UnknownColourLine(const std::string& objectMapName, int j, int i, const uint8_t* colour);

// The height-map samples the player can reach on foot from sample (startJ, startI): ground
// above the sea or shallow enough to wade, each step to a side neighbour no steeper than the
// controller climbs, and no rock in the way. Index j × height + i of the height map.
std::vector<bool> WalkableFrom(const LevelMaps& maps, int startJ, int startI);

} // namespace Game
