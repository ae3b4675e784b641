#include "install/DataFolder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace Engine {

namespace fs = std::filesystem;

namespace {

// The file that makes a folder the game's data (Engine::Files::kConfig; this room sits below
// the engine's, so the name is repeated here and checked by the tests).
constexpr const char* kDataMark = "config/vars.txt";
// The installed data, relative to the executable's folder (bin/ or games/ beside share/).
constexpr const char* kBesideExecutable = "../share/kestrova";

// Whatever stands at the mark's place marks the folder: a "config/vars.txt" that is not a file
// is then reported as such, not as missing data.
bool HoldsData(const fs::path& folder) {
    std::error_code error;
    return fs::exists(folder / kDataMark, error);
}

bool Writable(const fs::path& folder) { return access(folder.c_str(), W_OK) == 0; }

// `folder` lies inside `base` (or is it); both made absolute and free of "..", symbolic links
// resolved as far as they exist.
bool Inside(const fs::path& folder, const fs::path& base) {
    std::error_code error;
    const fs::path a = fs::weakly_canonical(fs::absolute(folder, error), error);
    const fs::path b = fs::weakly_canonical(fs::absolute(base, error), error);
    const fs::path relative = a.lexically_relative(b);
    return !relative.empty() && *relative.begin() != "..";
}

WritePlaces& Places() {
    static WritePlaces places;
    return places;
}

} // namespace

DataFolder DataFolder::Find(std::string& problem) {
    std::error_code error;
    fs::path workingDirectory = fs::current_path(error);
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return FindIn(workingDirectory, std::getenv("KESTROVA_DATA"), executable, problem);
}

DataFolder DataFolder::FindIn(const fs::path& workingDirectory, const char* dataVariable, const fs::path& executable,
                              std::string& problem) {
    DataFolder data;
    if (!workingDirectory.empty() && HoldsData(workingDirectory)) {
        data.folder = workingDirectory;
        data.isWorkingDirectory = true;
        data.writable = Writable(workingDirectory);
        return data;
    }
    const std::string notHere = "No game data: the working directory " + workingDirectory.string() +
                                " holds no " + kDataMark;
    if (dataVariable && *dataVariable) {
        const fs::path chosen = (workingDirectory / dataVariable).lexically_normal();
        if (HoldsData(chosen)) {
            data.folder = chosen;
            return data;
        }
        problem = notHere + ", nor does KESTROVA_DATA=" + dataVariable + " (" + chosen.string() +
                  "); point KESTROVA_DATA at the folder that holds " + kDataMark;
        return data;
    }
    const fs::path installed = executable.empty() ? fs::path() : (executable.parent_path() / kBesideExecutable).lexically_normal();
    if (!installed.empty() && HoldsData(installed)) {
        data.folder = installed;
        return data;
    }
    problem = notHere + ", nor does " + (installed.empty() ? std::string("the folder beside the executable") : installed.string()) +
              " (the installed data beside the executable); reinstall the game, start it in its data folder, or set "
              "KESTROVA_DATA to that folder";
    return data;
}

std::string AbsoluteFromStartFolder(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void SetWritePlaces(const WritePlaces& places) { Places() = places; }
const WritePlaces& CurrentWritePlaces() { return Places(); }

std::string TerrainCacheFile(const std::string& heightMap, const std::string& key, const char* suffix,
                             const WritePlaces& places) {
    const fs::path map(heightMap);
    fs::path folder = map.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    // Inside the working directory lies the game's own data: written only when the game plays
    // from a ready working directory. Outside it lies a player's level folder.
    const bool gamesOwnData = Inside(folder, fs::current_path(error));
    if ((places.intoData || !gamesOwnData) && Writable(folder))
        return heightMap + suffix;
    if (places.user.cache.empty())
        return {};
    return (places.user.cache / "terrain" / key / (map.filename().string() + suffix)).string();
}

std::string ContentKey(const std::vector<std::string>& files, const std::string& extra) {
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const char* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 1099511628211ull;
        }
    };
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            mix(file.data(), file.size());
            continue;
        }
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            mix(buffer, static_cast<size_t>(in.gcount()));
        mix("\0", 1); // the end of one file: "ab" + "c" differs from "a" + "bc"
    }
    mix(extra.data(), extra.size());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace Engine
