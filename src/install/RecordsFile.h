#pragma once
// RecordsFile: the player's best times, one per level, kept in the player's data folder from
// run to run. Text, so a player can read it:
//     kestrova-records 1
//     47a23c82264a523c 187345      a level's identity (FNV-1a of its files), its best time in ms
// It is written whole to a temporary file beside it and renamed over it, so a reader (or a
// crash) never sees half of it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Engine {

class RecordsFile {
public:
    static constexpr int kVersion = 1;
    // No game lasts a year: a larger time is damage, not a record.
    static constexpr uint64_t kMaxTimeMs = 365ull * 24 * 3600 * 1000;

    std::map<uint64_t, uint64_t> bestMs; // best playing time in ms, by level identity

    std::string ToText() const;
    // False with `error` (what is wrong, without the file's name) unless the text is a whole
    // records file of this version; the records are then empty.
    bool FromText(const std::string& text, std::string& error);

    // A missing file is no records yet (true). One that cannot be read, is damaged or is not a
    // records file gives false with `error` naming it and saying what is wrong; the records are
    // then empty, and the next Save() replaces the file.
    bool Load(const std::filesystem::path& path, std::string& error);
    // Writes the records (making the folder if need be); false with `error` naming the file.
    bool Save(const std::filesystem::path& path, std::string& error) const;
};

} // namespace Engine
