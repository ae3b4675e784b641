#pragma once
// The player's own folders, where an installed game writes, after the XDG base directory
// rules: each variable when it holds an absolute path, otherwise its default under $HOME
// (or the account's home when HOME is unset). Each folder is the game's own ("…/kestrova");
// nothing here creates it.

#include <filesystem>

namespace Engine {

struct UserFolders {
    std::filesystem::path cache;       // $XDG_CACHE_HOME/kestrova, default ~/.cache/kestrova
    std::filesystem::path config;      // $XDG_CONFIG_HOME/kestrova, default ~/.config/kestrova
    std::filesystem::path data;        // $XDG_DATA_HOME/kestrova, default ~/.local/share/kestrova
    std::filesystem::path screenshots; // $XDG_PICTURES_DIR/kestrova, default <data>/screenshots

    // From the environment now. A folder whose base cannot be found (no home at all) is empty.
    static UserFolders FromEnvironment();
};

} // namespace Engine
