#pragma once
// WholeFile: the whole of a file the player named or the game reads, as bytes. A folder where a
// file is expected, a file that cannot be opened and a read that fails each become a short
// reason, never an exception: a stream reading a folder throws from deep inside the library.

#include <string>

namespace Engine {

enum class FileReadResult { kRead, kFolder, kCannotOpen, kCannotRead };

FileReadResult ReadWholeFile(const std::string& path, std::string& bytes);

// True when `path` names a folder.
bool IsFolder(const std::string& path);

} // namespace Engine
