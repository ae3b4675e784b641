/*
 * Resolves the game's four folders from environment variables, falling back to the home directory.
 * An empty path means no base was found, and it passes through each helper unchanged up to the
 * caller.
 */
#include "install/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Engine {

namespace {

const char* kGameFolder = "kestrova";

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    // The account record belongs to the C library and a later lookup may overwrite it, so its
    // directory is copied into the returned path here.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && account->pw_dir[0] == '/')
        return account->pw_dir;
    return {};
}

// The specification says a relative value is invalid and is to be ignored.
std::filesystem::path Base(const char* variable, const char* defaultUnderHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    const std::filesystem::path home = Home();
    return home.empty() ? home : home / defaultUnderHome;
}

std::filesystem::path Under(const std::filesystem::path& base, const char* name) {
    // Joining a name to an empty base would give a relative path, which resolves against the
    // working directory.
    return base.empty() ? base : base / name;
}

} // namespace

UserFolders UserFolders::FromEnvironment() {
    UserFolders folders;
    folders.cache = Under(Base("XDG_CACHE_HOME", ".cache"), kGameFolder);
    folders.config = Under(Base("XDG_CONFIG_HOME", ".config"), kGameFolder);
    folders.data = Under(Base("XDG_DATA_HOME", ".local/share"), kGameFolder);
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // With HOME=/home/u and no XDG variables set, this gives
    // /home/u/.local/share/kestrova/screenshots.
    folders.screenshots = pictures && pictures[0] == '/' ? std::filesystem::path(pictures) / kGameFolder
                                                         : Under(folders.data, "screenshots");
    return folders;
}

} // namespace Engine
