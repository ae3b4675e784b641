#include "Generators.h"

#include "Models.h"

#include <iostream>

namespace Datagen {

bool WriteModels(const std::string& out) {
    struct Entry {
        const char* folder;
        const char* file;
        Model (*build)();
    };
    const Entry entries[] = {
        {"objects/palm", "palmtree.obj", BuildPalm},
        {"objects/palm2", "palm_tree_lowpoly.obj", BuildLowPolyPalm},
        {"objects/heli2", "body.obj", BuildHelicopterBody},
        {"objects/heli2", "main_rotor.obj", BuildMainRotor},
        {"objects/heli2", "side_rotor.obj", BuildSideRotor},
        {"objects/arrow", "arrow.obj", BuildArrow},
        {"objects/rock", "rock.obj", BuildRock},
        {"objects/wood", "wood.obj", BuildWood},
        {"objects/skybox", "skybox.obj", BuildSkybox},
    };
    bool ok = true;
    for (const Entry& e : entries) {
        Model model = e.build();
        ok = model.Write(out + "/" + e.folder, e.file) && ok;
        std::cout << "datagen: " << e.folder << "/" << e.file << ": " << model.parts.size() << " meshes, "
                  << model.TriangleCount() << " triangles" << std::endl;
    }
    return ok;
}

} // namespace Datagen
