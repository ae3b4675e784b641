#pragma once
// What the player asks of the program on its command line.
//   kestrova [--record FILE | --play FILE | --timedemo FILE] [--level DIR | --island SEED|random]
//   kestrova --help | --version
// Every option is given at most once; a value may follow its option as the next word or
// after "=" (--level=DIR).

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

struct CommandLine {
    enum class Demo { kNone, kRecord, kPlay, kTimedemo };

    Demo demo = Demo::kNone;
    std::string demoPath;      // with demo != kNone
    std::string levelFolder;   // --level: the island in this folder; empty for the game's own
    bool generatedIsland = false;           // --island
    std::optional<uint32_t> islandSeed;     // --island SEED; empty for --island random
    bool help = false;
    bool version = false;

    // Reads argv[1..argc-1]. Returns an empty string on success, otherwise one line naming
    // the word that is wrong and why; the caller prints it with Usage().
    std::string Parse(int argc, const char* const* argv);

    // Every option, a line each, for --help and after a command-line mistake.
    static std::string Usage();
};

} // namespace Engine
