/*
 * Looks up one light's uniform locations by name, so that later uploads need no string work. The
 * locations hold only for the program given to LookUp(), which must be in use when
 * UploadColoursAndAttenuation() runs.
 */
#include "render/LightUniforms.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/BaseLight.h"

namespace Engine {

LightUniforms LightUniforms::LookUp(GLuint program, const std::string& array, int index) {
    // The bracket stays open here and each member name closes it: "spotLights" and 2 give
    // "spotLights[2].position".
    const std::string prefix = array + "[" + std::to_string(index);
    // A member that is not active in the program yields -1, which glUniform calls silently ignore.
    auto at = [&](const char* member) { return glGetUniformLocation(program, (prefix + member).c_str()); };
    LightUniforms u;
    u.direction = at("].direction");
    u.position = at("].position");
    u.ambient = at("].ambient");
    u.diffuse = at("].diffuse");
    u.specular = at("].specular");
    u.cutOff = at("].cutOff");
    u.outerCutOff = at("].outerCutOff");
    u.constant = at("].constant");
    u.linear = at("].linear");
    u.quadratic = at("].quadratic");
    u.shadowCasting = at("].shadowCasting");
    u.shadowMapIndex = at("].shadowMapIndex");
    u.spaceMatrix = at("].spaceMatrix");
    return u;
}

void LightUniforms::UploadColoursAndAttenuation(const BaseLight& light) const {
    glUniform3fv(ambient, 1, glm::value_ptr(light.ambient));
    glUniform3fv(diffuse, 1, glm::value_ptr(light.diffuse));
    glUniform3fv(specular, 1, glm::value_ptr(light.specular));
    glUniform1f(constant, light.constant);
    glUniform1f(linear, light.linear);
    glUniform1f(quadratic, light.quadratic);
}

} // namespace Engine
