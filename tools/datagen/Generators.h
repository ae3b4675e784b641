// Generators: one entry point per family of data files. Each writes its files under
// the output folder and returns false (after printing why) if one could not be written.
#pragma once

#include <string>

namespace Datagen {

bool WriteConfig(const std::string& out);         // config/vars.txt
bool WriteTerrainLayers(const std::string& out);  // sand, grass and stone textures
bool WriteWaterImages(const std::string& out);    // sea heights, normal map, du/dv map
bool WriteScreens(const std::string& out);        // intro, win and lost screens
bool WriteHud(const std::string& out);            // the paused screen and the HUD's panels
bool WriteModels(const std::string& out);         // everything under objects/

// The desktop icon at each size of the hicolor theme, as
// <folder>/hicolor/<size>x<size>/apps/kestrova.png (not game data: the install rules take it).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
bool WriteIcons(const std::string& folder);

} // namespace Datagen
