// GeneratedData: the generator's output, produced once per test process in temporary
// folders, and small readers for what the tests inspect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DatagenTest {

// Runs the generator into a fresh folder under the system's temporary folder; returns
// the folder (empty on failure) and the exit status. Folders are removed at exit.
std::string RunGeneratorIntoNewFolder(int& status);
// Runs the generator into an existing folder; returns its exit status.
int RunGenerator(const std::string& folder);

// The first and second generator runs of this process (run on first use).
const std::string& FirstRun();
const std::string& SecondRun();

// A decoded image with its rows packed tightly (the pitch removed).
struct Picture {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, bytesPerPixel = 0, pitch = 0;
    std::vector<uint8_t> bytes; // row after row, bytesPerPixel per pixel

    const uint8_t* At(int row, int column) const {
        return &bytes[static_cast<size_t>(bytesPerPixel) * (static_cast<size_t>(row) * width + column)];
    }
};

Picture LoadPicture(const std::string& path);

std::vector<uint8_t> ReadBytes(const std::string& path);

} // namespace DatagenTest
