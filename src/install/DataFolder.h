#pragma once
// Where the game reads its data and where it may write. A ready working directory (one that
// holds "config/vars.txt") is played from as it is, and the game writes into it as before.
// Otherwise the data is the installed, read-only folder: $KESTROVA_DATA when set, else
// "../share/kestrova" beside the executable's own folder (/proc/self/exe); the game then
// changes into it at start-up, so every relative data path keeps working, and writes only
// into the player's own folders (UserFolders).

#include <filesystem>
#include <string>
#include <vector>

#include "install/UserFolders.h"

namespace Engine {

struct DataFolder {
    std::filesystem::path folder;     // absolute: the folder that holds config/vars.txt
    bool isWorkingDirectory = false;  // the player started the game in it (today's way)
    bool writable = false;            // isWorkingDirectory and the game may write there

    // Looks in the working directory, then $KESTROVA_DATA (when set, and then only there),
    // then beside the executable. On failure `folder` stays empty and `problem` holds one line
    // naming every place looked at.
    static DataFolder Find(std::string& problem);
    // The same from given places, for tests: `dataVariable` null when KESTROVA_DATA is unset.
    static DataFolder FindIn(const std::filesystem::path& workingDirectory, const char* dataVariable,
                             const std::filesystem::path& executable, std::string& problem);

    // Whether the game's writes go into the data folder as they always did, or into `user`.
    bool WritesIntoData() const { return isWorkingDirectory && writable; }
};

// A path the player gave on the command line (a demo file, a level folder), made absolute
// against the folder the game was started in, so that it still names the same file after the
// start-up changes into the data folder. Empty stays empty; call it before that change.
std::string AbsoluteFromStartFolder(const std::string& path);

// Where an installed game writes, decided once at start-up by main (SetWritePlaces) and read
// by the units that write: the terrain cache, screenshots, the player's settings.
struct WritePlaces {
    bool dataIsWorkingDirectory = true; // the player started the game in its data folder
    bool intoData = true;               // ... and the game may write there (today's way)
    UserFolders user;      // the player's own folders, for everything else
};
void SetWritePlaces(const WritePlaces& places);
const WritePlaces& CurrentWritePlaces();

// The painted terrain texture's cache file for the height map `heightMap` (a path relative to
// the working directory, or absolute). Beside the height map ("<height map>.tex.bmp") when its
// folder is writable and is either the game's own data played from a ready working directory
// or a level folder of the player's outside the working directory (the cache lives with its
// level); otherwise "<cache>/terrain/<key>/<file name>.tex.bmp" under the player's cache
// folder, where `key` stands for the level's content, so another island never finds this
// one's painting. An installed game's own data is never written. Empty when neither place
// exists (no home folder at all).
std::string TerrainCacheFile(const std::string& heightMap, const std::string& key, const char* suffix,
                             const WritePlaces& places);

// A short hexadecimal digest (64-bit FNV-1a) of the bytes of `files` in order, with `extra`
// mixed in: the key of a painted texture (height map, layers, their bands, the texture's size).
// A file that cannot be read adds its name instead, so the key still differs.
std::string ContentKey(const std::vector<std::string>& files, const std::string& extra);

} // namespace Engine
