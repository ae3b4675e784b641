/*
 * Reads a file into a string in binary mode, testing for a folder before opening because a folder
 * may open as a stream and fail only when read.
 */
#include "platform/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Engine {

bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes) {
    if (IsFolder(path))
        return FileReadResult::kFolder;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileReadResult::kCannotOpen;
    try {
        // Replaces what `bytes` held; an empty file leaves it empty.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return FileReadResult::kCannotRead;
    }
    return in.bad() ? FileReadResult::kCannotRead : FileReadResult::kRead;
}

} // namespace Engine
