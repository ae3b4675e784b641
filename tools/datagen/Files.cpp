/*
 * Puts generated files in place by way of a temporary file and a commit. A writer fills the file
 * named by TemporaryName(), closes it and calls CommitFile(), which compares it with the present
 * file and then drops or renames it. WriteTextFile() does all these steps for text.
 */
#include "Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace Datagen {

namespace fs = std::filesystem;

namespace {

// An empty file counts as read and gives no bytes; false means it could not be opened.
bool ReadAll(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

bool MakeFolders(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // The error code decides, since create_directories also returns false when the folder already
    // exists.
    if (error) {
        std::cout << "datagen: cannot create folder " << path << ": " << error.message() << std::endl;
        return false;
    }
    return true;
}

std::string TemporaryName(const std::string& finalPath) { return finalPath + ".part"; }

WriteResult CommitFile(const std::string& finalPath) {
    std::string temporary = TemporaryName(finalPath);
    std::vector<char> fresh, old;
    if (!ReadAll(temporary, fresh)) {
        std::cout << "datagen: missing temporary file for " << finalPath << std::endl;
        return WriteResult::Failed;
    }
    if (ReadAll(finalPath, old) && old == fresh) {
        std::remove(temporary.c_str());
        return WriteResult::Unchanged;
    }
    std::error_code error;
    fs::rename(temporary, finalPath, error);
    if (error) {
        std::cout << "datagen: cannot write " << finalPath << ": " << error.message() << std::endl;
        std::remove(temporary.c_str());
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

WriteResult WriteTextFile(const std::string& finalPath, const std::string& text) {
    {
        // The inner block closes the stream, so the text is flushed before CommitFile() reads it
        // back.
        std::ofstream out(TemporaryName(finalPath), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cout << "datagen: cannot write " << finalPath << std::endl;
            return WriteResult::Failed;
        }
    }
    return CommitFile(finalPath);
}

void RemoveIfPresent(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
}

} // namespace Datagen
