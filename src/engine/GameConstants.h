#pragma once
// Names, paths and world constants in one place. Everything the program reads lies in the
// working directory: config/, materials/, objects/, textures/.

namespace Engine::Files {
inline constexpr const char* kConfig = "config/vars.txt";
inline constexpr const char* kWindowTitle = "Kestrova";
} // namespace Engine::Files
