#pragma once
// TimeRecords: the best playing time of the level being played, kept in the player's records
// file (Engine::RecordsFile) from run to run. Read once when the program starts; a win that
// beats the best time (or the first win) writes the file again. A demo that plays back is a
// replay, not a game: it sets no record. Owned by the program entry; the player reaches it.

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "install/RecordsFile.h"

namespace Game {

class TimeRecords {
public:
    std::filesystem::path path; // the records file; empty: nowhere to keep them
    uint64_t level = 0;         // the level's identity
    bool writes = true;         // false while a demo plays back
    Engine::RecordsFile file;

    // Reads the file. A damaged or foreign one is named in one line on `log` and ignored.
    void Load(std::ostream& log);
    // The best time, 0 if none.
    uint64_t Best() const;
    // A win in `ms`: the best time after it, written to the file when it is a new one (and
    // writing is allowed); a file that cannot be written is named in one line on `log`.
    uint64_t Win(uint64_t ms, std::ostream& log);
};

} // namespace Game
