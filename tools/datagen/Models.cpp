/*
 * Builds every model in one table and writes each below the output root, printing its mesh and
 * triangle counts. Each row pairs the path the game loads with the function that builds it, so a
 * new model needs a row here and a builder in Models.h.
 */
#include "Generators.h"

#include "Layout.h"
#include "Models.h"

#include <cstddef>
#include <iostream>
#include <string>

namespace Datagen {

bool WriteModels(const std::string& out) {
    struct Entry {
        const char* path; // the .obj file as the game names it
        Model (*build)();
    };
    const Entry entries[] = {
        {Layout::kPalmModel, BuildPalm},
        {Layout::kSecondPalmModel, BuildLowPolyPalm},
        {Layout::kFarPalmModel, BuildFarPalm},
        {Layout::kSecondFarPalmModel, BuildFarLowPolyPalm},
        {Layout::kHelicopterBodyModel, BuildHelicopterBody},
        {Layout::kMainRotorModel, BuildMainRotor},
        {Layout::kTailRotorModel, BuildSideRotor},
        {Layout::kArrowModel, BuildArrow},
        {Layout::kRockModel, BuildRock},
        {Layout::kWoodModel, BuildWood},
        {Layout::kSkyboxModel, BuildSkybox},
    };
    bool ok = true;
    for (const Entry& e : entries) {
        // The model's .mtl and textures go into the folder of its .obj.
        const std::string path = e.path;
        // The path must hold a slash: "objects/rock/rock.obj" splits into "objects/rock" and
        // "rock.obj".
        const std::size_t slash = path.rfind('/');
        const std::string folder = path.substr(0, slash), file = path.substr(slash + 1);
        Model model = e.build();
        // Write comes before ok, so one failure doesn't keep later models from being written.
        ok = model.Write(out + "/" + folder, file) && ok;
        std::cout << "datagen: " << path << ": " << model.parts.size() << " meshes, " << model.TriangleCount()
                  << " triangles" << std::endl;
    }
    return ok;
}

} // namespace Datagen
