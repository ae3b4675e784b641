// Fuzz target: any pair of small maps through the level check. It never reads outside either
// map whatever their sizes, always names a file in what it says, and a level it lets through
// has one start from which every collecting place and every log are reached on foot.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/LevelCheck.h"

namespace {
constexpr uint8_t kColours[][3] = {{255, 0, 0},   {255, 0, 255}, {255, 255, 255}, {255, 255, 0},
                                   {0, 0, 255},   {0, 255, 0},   {0, 255, 255}};

// Mostly empty ground and the seven colours of the table, now and then a colour of none.
void PutColour(std::vector<uint8_t>& colours, uint8_t byte) {
    const int k = byte % 32;
    if (k < 20) {
        colours.insert(colours.end(), {0, 0, 0});
    } else if (k < 27) {
        colours.insert(colours.end(), kColours[k - 20], kColours[k - 20] + 3);
    } else {
        colours.insert(colours.end(), {byte, static_cast<uint8_t>(byte ^ 0x55), 255});
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    Game::LevelMaps maps;
    maps.heightMapName = "level/heightmap.png";
    maps.objectMapName = "level/objectmap.png";
    // Multiples of 8 mostly, as the check wants; now and then any size.
    const bool anySize = input.Next(0, 7) == 0;
    maps.heightMapWidth = anySize ? input.Next(1, 40) : 8 * input.Next(1, 6);
    maps.heightMapHeight = anySize ? input.Next(1, 40) : 8 * input.Next(1, 6);
    const bool sameSize = input.Next(0, 7) != 0;
    maps.objectMapWidth = sameSize ? maps.heightMapWidth : input.Next(1, 48);
    maps.objectMapHeight = sameSize ? maps.heightMapHeight : input.Next(1, 48);

    maps.heights.resize(static_cast<size_t>(maps.heightMapWidth) * maps.heightMapHeight);
    input.Fill(maps.heights.data(), maps.heights.size());
    std::vector<uint8_t> objectBytes(static_cast<size_t>(maps.objectMapWidth) * maps.objectMapHeight);
    input.Fill(objectBytes.data(), objectBytes.size());
    for (uint8_t byte : objectBytes)
        PutColour(maps.colours, byte);

    const Game::LevelProblem problem = Game::CheckLevel(maps);
    if (problem.Found()) {
        const std::string said = problem.detail + problem.error;
        if (said.find("level/") == std::string::npos)
            Fuzz::Violated("a refusal that names no file");
        return 0;
    }
    // Let through: one start, and everything a win needs within walking reach of it.
    int starts = 0, startJ = 0, startI = 0;
    for (int j = 0; j < maps.objectMapWidth; ++j)
        for (int i = 0; i < maps.objectMapHeight; ++i)
            if (maps.Colour(j, i)[0] == 255 && maps.Colour(j, i)[1] == 255 && maps.Colour(j, i)[2] == 0)
                ++starts, startJ = j, startI = i;
    if (starts != 1)
        Fuzz::Violated("a level without exactly one start passed");
    const std::vector<bool> reached = Game::WalkableFrom(maps, startJ, startI);
    for (int j = 0; j < maps.objectMapWidth; ++j)
        for (int i = 0; i < maps.objectMapHeight; ++i) {
            const uint8_t* c = maps.Colour(j, i);
            const bool log = c[0] == 255 && c[1] == 255 && c[2] == 255;
            const bool collectingPlace = c[0] == 0 && c[1] == 255 && c[2] == 255;
            if ((log || collectingPlace) && !reached[static_cast<size_t>(j) * maps.heightMapHeight + i])
                Fuzz::Violated("a level with a log or the collecting place out of reach passed");
        }
    return 0;
}
