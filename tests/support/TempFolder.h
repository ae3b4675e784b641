#pragma once
// A fresh folder under the system's temporary directory for files a test writes (images,
// models, a whole working directory for the game), removed with everything in it when the
// test ends.

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace TestFiles {

class TempFolder {
public:
    // `prefix` starts the folder's name, so that a folder left behind tells which tests made
    // it. mkdtemp picks a name no other process has, so test binaries that ctest runs side by
    // side never share a folder, and makes it private to our user.
    explicit TempFolder(const std::string& prefix = "kestrova-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder " + pattern + ": " +
                                     std::strerror(errno));
        path = pattern;
    }
    ~TempFolder() {
        if (keep)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The full path of `name` inside the folder, as a string for the engine's loaders.
    std::string File(const std::string& name) const { return (path / name).string(); }

    // Writes `text` to `name` (creating sub-folders) and returns its full path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        return file.string();
    }

    std::filesystem::path path;
    // Set to leave the folder in place at the end, to look at what a failed test wrote.
    bool keep = false;
};

} // namespace TestFiles
