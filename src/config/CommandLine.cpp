/*
 * Turns the program's arguments into the fields of a CommandLine and supplies the help text. Parse
 * walks the words once from left to right, splitting "--name=value" or taking the next word as the
 * value, and stops at the first problem, which it returns as a sentence for the player. Seeds go
 * through ParseSeed, which accepts plain decimal digits alone.
 */
#include "config/CommandLine.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Engine {

namespace {

// The seed is written in decimal, as --island random prints it; 0 to 4294967295.
std::optional<uint32_t> ParseSeed(const std::string& text) {
    // The digit check matters because strtoull would also accept leading spaces and a sign. Ten
    // characters are enough for 4294967295, so longer text is refused even when it is only padded
    // with zeros.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull leaves errno alone on success, so a stale error from an earlier call would reject a
    // good seed.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Ten digits can still be too large: 4294967296 passes the length check and is stopped here.
    if (errno != 0 || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

} // namespace

// Returns an empty string on success. After a problem, the options read before it stay set.
std::string CommandLine::Parse(int argc, const char* const* argv) {
    *this = CommandLine();
    bool islandGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        std::string value;
        bool valueGiven = false;
        const size_t equals = word.find('=');
        // The split is at the first "=", so "--level=a=b" gives the value "a=b".
        if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            valueGiven = true;
        }
        // Takes the option's value: after "=" or as the next word.
        auto takeValue = [&](const char* what) -> std::string {
            if (!valueGiven) {
                // "--play --level x" is a forgotten file name, not a file called "--level".
                if (i + 1 >= argc || !argv[i + 1] || std::strncmp(argv[i + 1], "--", 2) == 0)
                    return word + " needs " + what;
                // Advancing the loop's own index keeps the value from being read as an option
                // next.
                value = argv[++i];
            }
            if (value.empty())
                return word + " needs " + what + ", not an empty word";
            return "";
        };

        if (word == "--help" || word == "-h") {
            help = true;
        } else if (word == "--version") {
            version = true;
        } else if (word == "--record" || word == "--play" || word == "--timedemo") {
            if (demo != Demo::kNone)
                return word + ": only one of --record, --play and --timedemo at a time";
            if (std::string problem = takeValue("a demo file"); !problem.empty())
                return problem;
            demo = word == "--record" ? Demo::kRecord : word == "--play" ? Demo::kPlay : Demo::kTimedemo;
            demoPath = value;
        } else if (word == "--level") {
            // A non-empty folder is proof that --level was seen, since takeValue refuses empty
            // values.
            if (!levelFolder.empty() || islandGiven)
                return word + ": only one of --level and --island, once";
            if (std::string problem = takeValue("a folder"); !problem.empty())
                return problem;
            levelFolder = value;
        } else if (word == "--island") {
            if (!levelFolder.empty() || islandGiven)
                return word + ": only one of --level and --island, once";
            if (std::string problem = takeValue("a seed (a number from 0 to 4294967295) or \"random\"");
                !problem.empty())
                return problem;
            islandGiven = true;
            generatedIsland = true;
            // For "random" no seed is stored; generatedIsland alone records the request.
            if (value != "random") {
                islandSeed = ParseSeed(value);
                if (!islandSeed)
                    return "--island " + value + ": the seed is a number from 0 to 4294967295, or \"random\"";
            }
        } else {
            // Quotes the argument as typed, because word has lost any "=value" part.
            return "unknown option \"" + std::string(argv[i] ? argv[i] : "") + "\"";
        }
        if (valueGiven && (word == "--help" || word == "-h" || word == "--version"))
            return word + " takes no value";
    }
    return "";
}

std::string CommandLine::Usage() {
    return "usage: kestrova [--record FILE | --play FILE | --timedemo FILE] [--level DIR | --island SEED]\n"
           "  --record FILE     play as usual and write the game to the demo FILE at the end\n"
           "  --play FILE       play the demo FILE back at the pace it was recorded\n"
           "  --timedemo FILE   play the demo FILE back as fast as the machine goes, and say how fast\n"
           "  --level DIR       play the island in DIR (heightmap.png and objectmap.png)\n"
           "  --island SEED     play a new island generated from SEED (0 to 4294967295, or random)\n"
           "  --help            show this and exit\n"
           "  --version         show the version and exit\n";
}

} // namespace Engine
