#include "config/GameConfig.h"

#include <cctype>
#include <climits>
#include <istream>
#include <ostream>

namespace Engine {

namespace {
// Windows never get larger than this on any display we know; a typo like 12800 would otherwise
// ask the driver for gigabytes of framebuffer.
constexpr int kMaxWindowSide = 16384;

// A file saved on Windows ends its lines with "\r\n"; the value is the same.
bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line))
        return false;
    // ParseBool compares the whole line, so a leftover '\r' would turn a valid "true" into an
    // error.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
} // namespace

std::optional<int> ParseLeadingInt(const std::string& line) {
    size_t pos = 0;
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        negative = line[pos] == '-';
        ++pos;
    }
    if (pos >= line.size() || !std::isdigit(static_cast<unsigned char>(line[pos])))
        return std::nullopt;
    long long value = 0;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
        value = value * 10 + (line[pos] - '0');
        // The limit is one above INT_MAX so that the digits of INT_MIN get through: "-2147483648"
        // is held as 2147483648 until the sign is applied, while "2147483648" is refused by the
        // range check after the loop. Returning here also keeps a long run of digits from
        // overflowing the long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
        ++pos;
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<bool> ParseBool(const std::string& line) {
    if (line == "true" || line == "TRUE")
        return true;
    if (line == "false" || line == "FALSE")
        return false;
    return std::nullopt;
}

std::string GameConfig::Read(std::istream& in, std::ostream& echo, const std::string& fileName) {
    struct NumberLine {
        const char* label;
        const char* meaning;
        int* target;
    };
    const NumberLine numberLines[] = {
        {"Initializing with WIDTH:", "the window width", &width},
        {"Initializing with HEIGHT:", "the window height", &height},
        {"Initializing with GAMMA:", "the sun brightness in tenths", &brightnessTenths},
    };
    std::string line;
    int lineNumber = 0;
    for (const NumberLine& expected : numberLines) {
        ++lineNumber;
        const std::string where = fileName + " line " + std::to_string(lineNumber);
        if (!ReadLine(in, line))
            return where + " is missing: expected " + expected.meaning;
        std::optional<int> value = ParseLeadingInt(line);
        if (!value)
            return where + " must start with a whole number (" + expected.meaning + "), not \"" + line + "\"";
        // Brightness shares the table but has no range limit; the target's address tells it apart
        // from the two window sides.
        if (expected.target != &brightnessTenths && (*value <= 0 || *value > kMaxWindowSide))
            return where + ": " + expected.meaning + " must be between 1 and " +
                   std::to_string(kMaxWindowSide) + " pixels, not " + std::to_string(*value);
        *expected.target = *value;
        // The line is echoed as written, not as parsed: "1280 wide" sets 1280 and echoes both
        // words.
        echo << expected.label << line << '\n';
    }
    const std::string where = fileName + " line 4";
    if (!ReadLine(in, line))
        return where + " is missing: expected the full-screen flag (true or false)";
    std::optional<bool> flag = ParseBool(line);
    if (!flag)
        return where + ": the full-screen flag must be true, TRUE, false or FALSE, not \"" + line + "\"";
    fullscreen = *flag;
    echo << "Initializing in WINDOWMODE:" << line << '\n';
    echo.flush();
    return "";
}

} // namespace Engine
