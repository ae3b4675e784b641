// Files: how the generator puts a file into the output folder.
// A file is first written beside its final name and only moved over it when its bytes
// differ, so an unchanged asset keeps its date (and the game's caches stay valid) and
// a reader never sees half a file.
#pragma once

#include <string>

namespace Datagen {

enum class WriteResult {
    Failed,    // could not write; a message was printed
    Unchanged, // the file already held these bytes
    Written,   // the file is new or its bytes changed
};

// Creates the folder and its parents; false (with a message) on failure.
bool MakeFolders(const std::string& path);

// The temporary name a file is written under before it is committed.
std::string TemporaryName(const std::string& finalPath);

// Moves `finalPath`'s temporary file over `finalPath` unless both hold the same bytes,
// in which case the temporary file is simply removed.
WriteResult CommitFile(const std::string& finalPath);

// Writes text through the same temporary-and-commit path.
WriteResult WriteTextFile(const std::string& finalPath, const std::string& text);

// Removes a file if it exists (used for caches that a changed source makes stale).
void RemoveIfPresent(const std::string& path);

} // namespace Datagen
