#pragma once
// The game's configuration, "config/vars.txt": four value lines without keys
// (window width, window height, sun brightness in tenths, full-screen flag).

#include <iosfwd>
#include <optional>
#include <string>

namespace Engine {

struct GameConfig {
    int width = 0;            // window width, pixels
    int height = 0;           // window height, pixels
    int brightnessTenths = 0; // as written; the sun uses whole units only
    bool fullscreen = false;

    // Integer division on purpose: 10 to 19 all give 1.0, 25 gives 2.0.
    float Brightness() const { return static_cast<float>(brightnessTenths / 10); }

    // Reads the four lines from `in`, echoing each one as it is accepted. Returns an empty
    // string on success, otherwise a message naming the file (`fileName`), the line and the fault.
    std::string Read(std::istream& in, std::ostream& echo, const std::string& fileName);
};

// Leading whitespace, an optional sign and decimal digits; anything after the number is ignored.
std::optional<int> ParseLeadingInt(const std::string& line);
// Exactly "true", "TRUE", "false" or "FALSE"; anything else has no meaning.
std::optional<bool> ParseBool(const std::string& line);

} // namespace Engine
