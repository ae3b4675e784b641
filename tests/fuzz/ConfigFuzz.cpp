// Fuzz target: any bytes as "config/vars.txt". The reader either accepts four lines with sane
// values or names the file and the line it refuses; it never crashes and never accepts a size
// the window could not have.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "config/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::ostringstream echo;
    Engine::GameConfig config;
    const std::string problem = config.Read(in, echo, "config/vars.txt");
    if (problem.empty()) {
        if (config.width < 1 || config.width > 16384 || config.height < 1 || config.height > 16384)
            Fuzz::Violated("an accepted window size is out of range");
        // Four echo lines, one per accepted line.
        const std::string echoed = echo.str();
        if (std::count(echoed.begin(), echoed.end(), '\n') != 4)
            Fuzz::Violated("an accepted configuration was not echoed line by line");
        (void)config.Brightness();
    } else if (problem.rfind("config/vars.txt line ", 0) != 0) {
        Fuzz::Violated("a refusal does not name the file and the line");
    }

    // The two line parsers on their own, on the first line of the input.
    const std::string firstLine = text.substr(0, text.find('\n'));
    (void)Engine::ParseLeadingInt(firstLine);
    (void)Engine::ParseBool(firstLine);
    return 0;
}
