// The default configuration: a 1280 × 720 window, sun brightness 10 tenths (the game
// divides by ten in whole numbers, so 10..19 all mean 1.0; anything below 10 would be a
// black night), not full-screen. The dusk look comes from the scene shader, not from here.
#include "Generators.h"

#include "Files.h"
#include "Layout.h"

namespace Datagen {

bool WriteConfig(const std::string& out) {
    return WriteTextFile(out + "/" + Layout::kConfigFile, "1280\n720\n10\nfalse\n") != WriteResult::Failed;
}

} // namespace Datagen
