#pragma once
// LightUniforms: the uniform locations of one light structure of the scene material, element
// `index` of the array "spotLights" or "dirLights", looked up by the light upload.

#include <GL/glew.h>

#include <string>

namespace Engine {

class BaseLight;

struct LightUniforms {
    GLint direction = -1, position = -1, ambient = -1, diffuse = -1, specular = -1, cutOff = -1,
          outerCutOff = -1, constant = -1, linear = -1, quadratic = -1, shadowCasting = -1,
          shadowMapIndex = -1, spaceMatrix = -1;

    // The locations of `array`[`index`]'s members in a linked program.
    static LightUniforms LookUp(GLuint program, const std::string& array, int index);
    // Sets the light's colours and attenuation on the bound program.
    void UploadColoursAndAttenuation(const BaseLight& light) const;
};

} // namespace Engine
