/*
 * Writes a recorded demo as text and reads it back, checking every part on the way in. The text is
 * a magic line with the version, then level, seed and frame count, one line for each frame, and a
 * closing checksum over all that precedes it. ToText and FromText must agree on this layout byte
 * for byte, and Save and Load wrap them with file access. FromText works from the outside in:
 * magic, version, checksum, header, frames, so that its message names the most basic fault. Fnv1a
 * serves both the checksum and LevelIdentity, which hashes the level's files.
 */
#include "demo/DemoFile.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/WholeFile.h"

namespace Engine {

namespace {

constexpr const char* kMagic = "kestrova-demo ";
constexpr const char* kChecksumKey = "checksum ";

std::string Hex(uint64_t value) {
    // Sixteen digits and the terminating null. The leading zeros matter, because FromText insists
    // on exactly 16 digits: 255 is written as 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// A whole integer token in [low, high]; nothing else in it.
template <class T> bool ParseNumber(const std::string& token, T low, T high, T& value, int base = 10) {
    if (token.empty())
        return false;
    const char* end = token.data() + token.size();
    // from_chars skips no blanks and takes no '+', so " 5" and "+5" fail, and "5x" fails because
    // parsing ends before the token does. A number out of range may already be in value when the
    // result is false, so use it only after true.
    const auto result = std::from_chars(token.data(), end, value, base);
    return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

// "key value" with exactly this key; the value's text.
bool KeyValue(const std::string& line, const char* key, std::string& value) {
    // The space belongs to the prefix, so the key "seed" matches "seed 7" but not "seeds 7".
    const std::string prefix = std::string(key) + " ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = line.substr(prefix.size());
    return true;
}

// Splits at every single space, so doubled or trailing spaces give empty tokens, which the parsers
// refuse. An empty line gives one empty token; the result therefore has at least one element, and
// FromText reads tokens[0] without a check. "16 D4" gives "16" and "D4".
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string::npos ? line.size() : space;
        tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// A controller's event: "G" then its kind's letter, then its numbers.
bool ParsePadEvent(const std::string& token, DemoEvent& event) {
    // substr(2) throws on a token shorter than two characters, so a lone "G" has to be turned away
    // first.
    if (token.size() < 2)
        return false;
    const std::string rest = token.substr(2);
    event.a = event.b = 0;
    switch (token[1]) {
    case 'a': {
        event.kind = DemoEvent::Kind::kPadAxis;
        // "Ga0,-5000" is axis 0 at -5000. A second comma stays in the last part, where ParseNumber
        // refuses it.
        const size_t comma = rest.find(',');
        return comma != std::string::npos && ParseNumber(rest.substr(0, comma), 0, DemoFile::kMaxPadAxis, event.a) &&
               ParseNumber(rest.substr(comma + 1), -32768, 32767, event.b);
    }
    case 'd':
    case 'u':
        event.kind = token[1] == 'd' ? DemoEvent::Kind::kPadDown : DemoEvent::Kind::kPadUp;
        return ParseNumber(rest, 0, DemoFile::kMaxPadButton, event.a);
    case 'x':
        event.kind = DemoEvent::Kind::kPadRemoved;
        return rest.empty();
    default:
        return false;
    }
}

// These kinds are written with a leading "G". A new controller kind must be added here as well as
// in ParsePadEvent, or ToText writes it without the prefix.
bool IsPadEvent(DemoEvent::Kind kind) {
    return kind == DemoEvent::Kind::kPadAxis || kind == DemoEvent::Kind::kPadDown ||
           kind == DemoEvent::Kind::kPadUp || kind == DemoEvent::Kind::kPadRemoved;
}

// The event is filled in while its token is still being checked, so it means something only when
// the result is true. "D4" is scancode 4 pressed, and "M3,-2" is a mouse motion of 3 and -2.
bool ParseEvent(const std::string& token, int version, DemoEvent& event) {
    if (token.empty())
        return false;
    const std::string rest = token.substr(1);
    switch (token[0]) {
    case 'G':
        // Older demos had no controller events, so a "G" under an earlier version number is
        // refused.
        return version >= DemoFile::kFirstVersionWithController && ParsePadEvent(token, event);
    case 'D':
    case 'U':
        event.kind = token[0] == 'D' ? DemoEvent::Kind::kKeyDown : DemoEvent::Kind::kKeyUp;
        event.b = 0;
        return ParseNumber(rest, 0, DemoFile::kMaxScancode, event.a);
    case 'M': {
        event.kind = DemoEvent::Kind::kMouse;
        const size_t comma = rest.find(',');
        return comma != std::string::npos &&
               ParseNumber(rest.substr(0, comma), -DemoFile::kMaxMouseMotion, DemoFile::kMaxMouseMotion, event.a) &&
               ParseNumber(rest.substr(comma + 1), -DemoFile::kMaxMouseMotion, DemoFile::kMaxMouseMotion, event.b);
    }
    case 'F':
    case 'Q':
        event.kind = token[0] == 'F' ? DemoEvent::Kind::kFocusLost : DemoEvent::Kind::kQuit;
        event.a = event.b = 0;
        return rest.empty();
    case 'R':
        // Version 1 had no new game: an R there is damage, not a restart.
        event.kind = DemoEvent::Kind::kRestart;
        event.a = event.b = 0;
        return version >= DemoFile::kFirstVersionWithRestart && rest.empty();
    default:
        return false;
    }
}

} // namespace

// The hash argument carries the state between calls: hashing one buffer and passing the result on
// with the next equals hashing both joined together. With size 0 the data is never touched, so
// null is allowed and the hash comes back unchanged. The multiplication wraps modulo 2^64, as FNV
// intends.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Hashes the contents of the files in list order. Names do not enter, so a renamed file changes
// nothing, but the same files in another order give another identity. The first unreadable file
// ends the work, and identity is then left as it was.
bool LevelIdentity(const std::vector<std::string>& files, uint64_t& identity, std::string& error) {
    uint64_t hash = Fnv1a(nullptr, 0);
    for (const std::string& file : files) {
        std::string bytes;
        const FileReadResult read = ReadWholeFile(file, bytes);
        if (read != FileReadResult::kRead) {
            error = file + (read == FileReadResult::kFolder ? ": is a folder, not a file of the level"
                                                             : ": cannot be read to identify the level");
            return false;
        }
        hash = Fnv1a(bytes.data(), bytes.size(), hash);
    }
    identity = hash;
    return true;
}

std::string DemoFile::ToText() const {
    std::ostringstream out;
    // The current version is written whatever version the demo was loaded from.
    out << kMagic << kVersion << '\n'
        << "level " << Hex(level) << '\n'
        << "seed " << seed << '\n'
        << "frames " << frames.size() << '\n';
    for (const DemoFrame& frame : frames) {
        out << frame.elapsedMs;
        for (const DemoEvent& event : frame.events) {
            // The kind's own value is the letter in the file, so the enum's values must stay the
            // letters that ParseEvent and ParsePadEvent switch on. A frame of 16 ms with a key
            // press and a mouse motion reads "16 D4 M3,-2".
            out << ' ' << (IsPadEvent(event.kind) ? "G" : "") << static_cast<char>(event.kind);
            if (event.kind == DemoEvent::Kind::kKeyDown || event.kind == DemoEvent::Kind::kKeyUp ||
                event.kind == DemoEvent::Kind::kPadDown || event.kind == DemoEvent::Kind::kPadUp)
                out << event.a;
            else if (event.kind == DemoEvent::Kind::kMouse || event.kind == DemoEvent::Kind::kPadAxis)
                out << event.a << ',' << event.b;
        }
        out << '\n';
    }
    std::string text = out.str();
    // The hash covers everything up to and including the newline before this line; FromText cuts
    // its body at the same place.
    text += kChecksumKey + Hex(Fnv1a(text.data(), text.size())) + "\n";
    return text;
}

// Replaces level, seed and frames as it goes, so after false the object may hold a mixture and
// should not be used. The error text carries no file name; Load puts the path in front.
bool DemoFile::FromText(const std::string& text, std::string& error) {
    // Foreign files first: anything that does not start like a demo is not one, whole or not.
    if (text.compare(0, std::char_traits<char>::length(kMagic), kMagic) != 0) {
        error = "not a Kestrova demo";
        return false;
    }
    const size_t firstLineEnd = text.find('\n');
    int version = 0;
    const std::string versionText =
        text.substr(std::char_traits<char>::length(kMagic),
                    (firstLineEnd == std::string::npos ? text.size() : firstLineEnd) - std::char_traits<char>::length(kMagic));
    // Nothing may follow the number on its line, so a file whose lines end in "\r\n" is refused
    // here: the '\r' stays in versionText.
    if (!ParseNumber(versionText, 1, 1000000, version)) {
        error = "not a Kestrova demo";
        return false;
    }
    // Tested before the checksum, so a demo of another version is reported as that and not as
    // damaged. The first line must keep its form in later versions for this to work.
    if (version < kOldestReadableVersion || version > kVersion) {
        error = "a demo of version " + std::to_string(version) + "; this game plays versions " +
                std::to_string(kOldestReadableVersion) + " to " + std::to_string(kVersion);
        return false;
    }

    // The checksum line closes a finished recording: without it the file was cut.
    const size_t checksumAt = text.rfind(std::string("\n") + kChecksumKey);
    if (checksumAt == std::string::npos || text.back() != '\n') {
        error = "cut short: the checksum line that ends every demo is missing";
        return false;
    }
    const std::string body = text.substr(0, checksumAt + 1);
    // Runs from after that newline to before the final one. Text added after the checksum line
    // ends up in here too, makes the stored value longer than 16 characters and fails the next
    // test.
    const std::string checksumLine = text.substr(checksumAt + 1, text.size() - checksumAt - 2);
    std::string stored;
    uint64_t expected = 0;
    if (!KeyValue(checksumLine, "checksum", stored) || stored.size() != 16 ||
        !ParseNumber<uint64_t>(stored, 0, UINT64_MAX, expected, 16)) {
        error = "cut short: the checksum line that ends every demo is missing";
        return false;
    }
    if (Fnv1a(body.data(), body.size()) != expected) {
        error = "damaged: its checksum does not match its contents";
        return false;
    }

    // From here on the contents are what the recording wrote; still, every value is checked.
    std::istringstream lines(body);
    std::string line, value;
    std::getline(lines, line); // the magic line, checked above
    uint64_t frameCount = 0;
    // The conditions run from left to right, each getline fetching the line that the following
    // tests read, so their order is the order of the header lines.
    if (!std::getline(lines, line) || !KeyValue(line, "level", value) || value.size() != 16 ||
        !ParseNumber<uint64_t>(value, 0, UINT64_MAX, level, 16) || !std::getline(lines, line) ||
        !KeyValue(line, "seed", value) || !ParseNumber<uint32_t>(value, 0, UINT32_MAX, seed) ||
        !std::getline(lines, line) || !KeyValue(line, "frames", value) ||
        !ParseNumber<uint64_t>(value, 0, kMaxFrames, frameCount)) {
        error = "damaged: its header (level, seed, frames) cannot be read";
        return false;
    }
    frames.clear();
    // kMaxFrames has already bounded the count, so a huge number in the header cannot ask for
    // unlimited memory.
    frames.reserve(static_cast<size_t>(frameCount));
    while (std::getline(lines, line)) {
        const std::vector<std::string> tokens = Split(line);
        DemoFrame frame;
        bool ok = ParseNumber(tokens[0], 0, kMaxElapsedMs, frame.elapsedMs);
        for (size_t i = 1; ok && i < tokens.size(); ++i) {
            DemoEvent event;
            ok = ParseEvent(tokens[i], version, event);
            frame.events.push_back(event);
        }
        if (!ok || frames.size() == frameCount) {
            error = "damaged: frame line " + std::to_string(frames.size() + 1) + " cannot be read";
            return false;
        }
        frames.push_back(std::move(frame));
    }
    if (frames.size() != frameCount) {
        error = "cut short: " + std::to_string(frames.size()) + " of " + std::to_string(frameCount) + " frames";
        return false;
    }
    return true;
}

// Writes to a neighbouring ".tmp" file and renames it once it is complete. A failed write
// therefore never touches what was at path before, and the temporary file is removed on either
// failure.
bool DemoFile::Save(const std::string& path, std::string& error) const {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const std::string text = ToText();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream has to be
        // tested after this call. A file that could not be opened fails the same test.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = path + ": the demo cannot be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": the demo cannot be written";
        return false;
    }
    return true;
}

// Whether the file itself or its contents fail, the error begins with the path, ready to be shown
// as it is.
bool DemoFile::Load(const std::string& path, std::string& error) {
    std::string text;
    switch (ReadWholeFile(path, text)) {
    case FileReadResult::kRead: break;
    case FileReadResult::kFolder: error = path + ": is a folder, not a demo file"; return false;
    case FileReadResult::kCannotOpen: error = path + ": cannot be opened"; return false;
    case FileReadResult::kCannotRead: error = path + ": cannot be read"; return false;
    }
    std::string problem;
    if (!FromText(text, problem)) {
        error = path + ": " + problem;
        return false;
    }
    return true;
}

} // namespace Engine
