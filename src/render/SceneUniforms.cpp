/*
 * Finds the uniforms of one scene program by name and sends values to them. LookUp() stores the
 * fixed locations after linking; the uploads then write to whichever program is in use.
 * UploadLights() has to run before UploadLightPlaces(), which walks the per-light locations it
 * collected, and both number the shadow maps by counting shadow-casting lights in list order. A
 * uniform that a variant does not use has location -1, which GL ignores, so the uploads need not
 * know the variant.
 */
#include "render/SceneUniforms.h"

#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/DrawInputs.h"
#include "render/SpotCone.h"
#include "render/SpotLight.h"

namespace Engine {

// 0 is a valid location, so an entry left unset could direct a sampler upload at some other
// uniform; GL ignores uploads to -1.
SceneUniforms::SceneUniforms() {
    for (GLint& location : shadowMapLocations)
        location = -1;
}

void SceneUniforms::LookUp(GLuint id) {
    // Kept because UploadLights() later looks up the lights' uniforms by name in the same program.
    program = id;
    auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    viewLocation = at("view");
    projectionLocation = at("projection");
    hudProjectionLocation = at("hudProjection");
    modelLocation = at("model");
    renderTypeLocation = at("renderType");
    normalSamplerLocation = at("normalSampler");
    displaceSamplerLocation = at("displaceSampler");
    reflectSamplerLocation = at("reflectSampler");
    refractSamplerLocation = at("refractSampler");
    lightTanSpaceLocation = at("lightTanSpace");
    waveOffsetLocation = at("waveOffset");
    texOffsetLocation = at("texOffset");
    materialDiffuseLocation = at("material.diffuse");
    materialSpecularLocation = at("material.specular");
    materialShininessLocation = at("material.shininess");
    viewPosLocation = at("viewPos");
    for (int i = 0; i < ShaderLimit::kShadowMaps; ++i)
        shadowMapLocations[i] = at(("shadowMap" + std::to_string(i)).c_str());
    clippingPlaneLocation = at("clippingPlane");
    enableClippingLocation = at("enableClipping");
    bloodLocation = at("blood");
    underWaterLocation = at("underWater");
    numSpotLightsLocation = at("numSpotLights");
    numDirLightsLocation = at("numDirLights");
    spotLightsAmbientLocation = at("spotLightsAmbient");
    drawSpotLightsLocation = at("drawSpotLights");
    drawSpotLightCountLocation = at("drawSpotLightCount");
    drawShadowLightsLocation = at("drawShadowLights");
    drawShadowLightCountLocation = at("drawShadowLightCount");
    drawShadowMapLocation = at("drawShadowMap");
    groundDetailLocation = at("groundDetail");
    layerSharesLocation = at("layerShares");
}

// Uploads the constants for the whole set of lights and rebuilds their locations, so it has to run
// again when a light is added, removed or moved within the list.
void SceneUniforms::UploadLights(const std::vector<SpotLight*>& spotLights, const DirectionalLight* sun) {
    spotLightUniforms.clear();
    // Counts only the lights that cast a shadow: for caster, plain, caster the casters get 0 and
    // 1. UploadLightPlaces() counts the same way, so the list must keep its order between the two
    // calls.
    int shadowIndex = 0;
    glm::vec3 ambient(0.0f);
    for (size_t i = 0; i < spotLights.size(); ++i) {
        const SpotLight& light = *spotLights[i];
        LightUniforms l = LightUniforms::LookUp(program, "spotLights", static_cast<int>(i));
        l.UploadColoursAndAttenuation(light);
        // The cut-offs are angles in degrees, sent as cosines, so a wider cone has the smaller
        // value: 45 degrees gives about 0.707 and 60 gives 0.5.
        glUniform1f(l.cutOff, std::cos(glm::radians(light.cutOff)));
        glUniform1f(l.outerCutOff, std::cos(glm::radians(light.outerCutOff)));
        glUniform1i(l.shadowCasting, light.shadowCasting ? 1 : 0);
        if (light.shadowCasting)
            glUniform1i(l.shadowMapIndex, shadowIndex++);
        spotLightUniforms.push_back(l);
        // Summed over the whole set, regardless of which lights a draw's lists name later; with no
        // spot lights it stays zero.
        ambient += light.ambient;
    }
    glUniform1i(numSpotLightsLocation, static_cast<GLint>(spotLights.size()));
    glUniform3fv(spotLightsAmbientLocation, 1, glm::value_ptr(ambient));
    // Without a sun the old locations stay in dirLightUniforms and only the count of 0 is sent.
    if (sun) {
        dirLightUniforms = LightUniforms::LookUp(program, "dirLights", 0);
        dirLightUniforms.UploadColoursAndAttenuation(*sun);
    }
    glUniform1i(numDirLightsLocation, sun ? 1 : 0);
}

void SceneUniforms::UploadMaterial(float blood) const {
    glUniform1f(bloodLocation, blood);
    // Both samplers start on unit 0; UploadDrawInputs() replaces them with the draw's own units.
    glUniform1i(materialDiffuseLocation, 0);
    glUniform1i(materialSpecularLocation, 0);
    glUniform1f(materialShininessLocation, ShaderLook::kShininess);
    glUniform1i(groundDetailLocation, TextureUnit::kGroundDetail);
    glUniform1i(layerSharesLocation, TextureUnit::kLayerShares);
}

void SceneUniforms::UploadCamera(const Camera& camera, bool underWater) const {
    glUniform1i(enableClippingLocation, camera.enableClipping ? 1 : 0);
    glUniform4fv(clippingPlaneLocation, 1, glm::value_ptr(camera.clippingPlane));
    // GL_FALSE means no transposing: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(camera.projection));
    glUniformMatrix4fv(hudProjectionLocation, 1, GL_FALSE, glm::value_ptr(camera.hudProjection));
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(camera.view));
    const glm::vec3 eye = camera.EyePosition();
    glUniform3fv(viewPosLocation, 1, glm::value_ptr(eye));
    glUniform1i(underWaterLocation, underWater ? 1 : 0);
}

void SceneUniforms::UploadLightPlaces(const std::vector<SpotLight*>& spotLights, const std::vector<SpotCone>& cones,
                                      const DirectionalLight* sun) const {
    int shadowMap = 0;
    // Stops at the shorter list, as a light added since UploadLights() has no locations yet.
    // `cones` has no such check and needs an entry for each light visited, at the same index.
    for (size_t j = 0; j < spotLights.size() && j < spotLightUniforms.size(); ++j) {
        const SpotLight& light = *spotLights[j];
        const LightUniforms& l = spotLightUniforms[j];
        glUniform3fv(l.position, 1, glm::value_ptr(cones[j].apex));
        // Points from the cone's apex to the target and is not normalised. Every light visited
        // needs a shadowCamera, even one that casts no shadow.
        const glm::vec3 direction = light.shadowCamera->target - cones[j].apex;
        glUniform3fv(l.direction, 1, glm::value_ptr(direction));
        if (light.shadowCasting && shadowMap < ShaderLimit::kShadowMaps) {
            // Applied right to left: the view takes a world position into the light's space, then
            // the projection into its clip space. The second caster's map goes to "shadowMap1" on
            // unit kFirstShadowMap + 1.
            const glm::mat4 lightSpace = light.shadowCamera->projection * light.shadowCamera->view;
            glUniformMatrix4fv(l.spaceMatrix, 1, GL_FALSE, glm::value_ptr(lightSpace));
            glUniform1i(shadowMapLocations[shadowMap], TextureUnit::kFirstShadowMap + shadowMap);
            ++shadowMap;
        }
    }
    if (sun) {
        const glm::vec3 direction = sun->Direction();
        glUniform3fv(lightTanSpaceLocation, 1, glm::value_ptr(direction));
        // These locations come from UploadLights(), which must have been given a sun as well.
        glUniform3fv(dirLightUniforms.direction, 1, glm::value_ptr(direction));
    }
}

void SceneUniforms::UploadWaterSamplers(bool reflection, bool refraction) const {
    if (reflection)
        glUniform1i(reflectSamplerLocation, TextureUnit::kReflection);
    if (refraction)
        glUniform1i(refractSamplerLocation, TextureUnit::kRefraction);
}

void SceneUniforms::UploadDrawInputs(const DrawInputs& inputs) const {
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, glm::value_ptr(inputs.model));
    glUniform1i(renderTypeLocation, inputs.renderType);
    glUniform1i(materialDiffuseLocation, inputs.diffuseUnit);
    glUniform1i(materialSpecularLocation, inputs.specularUnit);
    glUniform1i(normalSamplerLocation, inputs.normalUnit);
    glUniform1i(displaceSamplerLocation, inputs.displaceUnit);
    glUniform1f(waveOffsetLocation, inputs.waveOffset);
    glUniform1f(texOffsetLocation, inputs.texOffset);
}

// Entries beyond the new count keep their old values: after {4, 7}, sending {2} leaves 2, 7 in the
// array with a count of 1. The counts are therefore sent even for empty lists, where the array
// upload is skipped.
void SceneUniforms::UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights,
                                     int shadowMapUnit) const {
    if (!lamps.empty())
        glUniform1iv(drawSpotLightsLocation, static_cast<GLsizei>(lamps.size()), lamps.data());
    glUniform1i(drawSpotLightCountLocation, static_cast<GLint>(lamps.size()));
    if (!searchLights.empty())
        glUniform1iv(drawShadowLightsLocation, static_cast<GLsizei>(searchLights.size()), searchLights.data());
    glUniform1i(drawShadowLightCountLocation, static_cast<GLint>(searchLights.size()));
    // With no search light or several, the sampler keeps the unit it had.
    if (searchLights.size() == 1)
        glUniform1i(drawShadowMapLocation, shadowMapUnit);
}

} // namespace Engine
