#pragma once
// DrawInputs: what one draw of the scene pass tells the scene material of itself, handed to
// the pass by the mesh and sea drawing. A draw moved to another build of the material (one
// with fewer lamp loops) takes them along.

#include <glm/glm.hpp>

namespace Engine {

struct DrawInputs {
    glm::mat4 model{1.0f};                 // "model": the entity's world matrix
    int renderType = 0;                    // "renderType" (resources/Mesh.h)
    int diffuseUnit = 0, specularUnit = 0; // "material.diffuse", "material.specular"
    int normalUnit = 0, displaceUnit = 0;  // the sea's "normalSampler", "displaceSampler"
    float waveOffset = 0.0f, texOffset = 0.0f;
};

} // namespace Engine
