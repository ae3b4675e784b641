/*
 * Keeps the best time of each level as text: a header with name and version, then one record a
 * line. Load reads the whole file and hands it to FromText; Save writes what ToText gives to a
 * temporary file and renames it over the target. Failures return false with a message in `error`,
 * and a failed read leaves bestMs empty.
 */
#include "install/RecordsFile.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace Engine {

namespace {

constexpr const char* kMagic = "kestrova-records";

// "<16 hex digits> <decimal ms>" with nothing else on the line.
bool ParseRecord(const std::string& line, uint64_t& level, uint64_t& ms) {
    char hex[17] = {};
    char rest = 0;
    unsigned long long value = 0;
    // 18 is the shortest record: 16 hex digits, the space and one digit.
    if (line.size() < 18 || line[16] != ' ')
        return false;
    for (size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])))
            return false;
    for (size_t i = 17; i < line.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return false;
    // At most 15 digits, so the value cannot overflow 64 bits. The count must be 2: a third
    // conversion would mean a character follows the number.
    if (line.size() - 17 > 15 || std::sscanf(line.c_str(), "%16s %llu%c", hex, &value, &rest) != 2)
        return false;
    level = std::strtoull(hex, nullptr, 16);
    ms = value;
    // Zero is refused because TimeRecords::Best returns 0 for "no time".
    return ms > 0 && ms <= RecordsFile::kMaxTimeMs;
}

} // namespace

std::string RecordsFile::ToText() const {
    std::ostringstream out;
    out << kMagic << ' ' << kVersion << '\n';
    for (const auto& [level, ms] : bestMs) {
        // The longest line takes 16 + 1 + 20 + 1 characters and the terminator, 39 bytes.
        char line[40];
        std::snprintf(line, sizeof line, "%016" PRIx64 " %" PRIu64 "\n", level, ms);
        out << line;
    }
    return out.str();
}

bool RecordsFile::FromText(const std::string& text, std::string& error) {
    bestMs.clear();
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line.rfind(std::string(kMagic) + " ", 0) != 0) {
        error = "not a Kestrova records file";
        return false;
    }
    if (line != std::string(kMagic) + " " + std::to_string(kVersion)) {
        error = "records of another version (" + line.substr(std::char_traits<char>::length(kMagic) + 1) +
                "); this game keeps version " + std::to_string(kVersion);
        return false;
    }
    // Without this check a time cut from 65399 to 653 would pass as a better record. The header
    // has matched, so the text is not empty here.
    if (text.back() != '\n') {
        error = "cut short: its last line is not whole";
        return false;
    }
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        uint64_t level = 0, ms = 0;
        // A level listed twice counts as damage, and one bad line discards the records already
        // read.
        if (!ParseRecord(line, level, ms) || bestMs.count(level) != 0) {
            bestMs.clear();
            error = "damaged: line " + std::to_string(number) + " is not a level and a time";
            return false;
        }
        bestMs[level] = ms;
    }
    return true;
}

bool RecordsFile::Load(const std::filesystem::path& path, std::string& error) {
    bestMs.clear();
    std::error_code code;
    // If the check itself fails, `code` is set and the open below decides.
    if (!std::filesystem::exists(path, code) && !code)
        return true; // no game won yet
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on Linux, so it is tested separately.
    if (!in || std::filesystem::is_directory(path, code)) {
        error = path.string() + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    if (!FromText(text, problem)) {
        error = path.string() + ": " + problem;
        return false;
    }
    return true;
}

bool RecordsFile::Save(const std::filesystem::path& path, std::string& error) const {
    std::error_code code;
    // An error here is not reported at once: without the folder, opening the temporary file fails
    // below.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), code);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = ToText();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a full disk shows in the stream's state before the
        // rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, code);
            error = path.string() + ": the records cannot be written";
            return false;
        }
    }
    // The rename replaces the file in one step: the old records or the new ones, never half.
    std::filesystem::rename(temporary, path, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = path.string() + ": the records cannot be written";
        return false;
    }
    return true;
}

} // namespace Engine
