#include "render/RenderPass.h"

#include <cmath>
#include <iostream>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/ShaderProgram.h"
#include "render/SpotLight.h"

namespace Engine {

namespace {
// Units 12 and 13 are reserved for the water's reflection and refraction textures, units 10
// and 11 for its normal and du/dv maps; the shadow maps take units 0 … 6.
constexpr GLint kReflectionUnit = 12;
constexpr GLint kRefractionUnit = 13;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kShininess = 64.0f;

LightUniforms LookUpLight(GLuint program, const std::string& array, int index) {
    const std::string prefix = array + "[" + std::to_string(index);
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

void UploadColoursAndAttenuation(const LightUniforms& u, const BaseLight& light) {
    glUniform3fv(u.ambient, 1, glm::value_ptr(light.ambient));
    glUniform3fv(u.diffuse, 1, glm::value_ptr(light.diffuse));
    glUniform3fv(u.specular, 1, glm::value_ptr(light.specular));
    glUniform1f(u.constant, light.constant);
    glUniform1f(u.linear, light.linear);
    glUniform1f(u.quadratic, light.quadratic);
}
} // namespace

RenderPass::RenderPass(GameEngine* engine) : Pass(engine) {}

RenderPass::~RenderPass() { delete program; }

void RenderPass::Init() {
    program = new ShaderProgram("materials/default_material.vert", "materials/default_material.frag");
    program->Load();
    const GLuint id = program->programId;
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
    for (int i = 0; i < kShadowMapSamplers; ++i)
        shadowMapLocations[i] = at(("shadowMap" + std::to_string(i)).c_str());
    clippingPlaneLocation = at("clippingPlane");
    enableClippingLocation = at("enableClipping");
    bloodLocation = at("blood");
}

void RenderPass::Release() {
    if (program)
        program->Release();
}

void RenderPass::AddSpotLight(SpotLight* light) {
    spotLights.push_back(light);
    lightsDirty = true;
}

void RenderPass::SetDirectionalLight(DirectionalLight* light) {
    directionalLight = light;
    lightsDirty = true;
}

void RenderPass::SetBlood(float value) {
    // Called every frame by the player; only a real change costs an upload.
    if (value != blood)
        materialDirty = true;
    blood = value;
}

void RenderPass::UploadLights() {
    const GLuint id = program->programId;
    spotLightUniforms.clear();
    int shadowIndex = 0;
    for (size_t i = 0; i < spotLights.size(); ++i) {
        const SpotLight& light = *spotLights[i];
        LightUniforms u = LookUpLight(id, "spotLights", static_cast<int>(i));
        UploadColoursAndAttenuation(u, light);
        glUniform1f(u.cutOff, std::cos(light.cutOff * kDegreesToRadians));
        glUniform1f(u.outerCutOff, std::cos(light.outerCutOff * kDegreesToRadians));
        glUniform1i(u.shadowCasting, light.shadowCasting ? 1 : 0);
        if (light.shadowCasting)
            glUniform1i(u.shadowMapIndex, shadowIndex++);
        spotLightUniforms.push_back(u);
    }
    glUniform1i(glGetUniformLocation(id, "numSpotLights"), static_cast<GLint>(spotLights.size()));
    if (directionalLight) {
        dirLightUniforms = LookUpLight(id, "dirLights", 0);
        UploadColoursAndAttenuation(dirLightUniforms, *directionalLight);
    }
    glUniform1i(glGetUniformLocation(id, "numDirLights"), directionalLight ? 1 : 0);
}

void RenderPass::Begin() {
    Camera* camera = engine->activeCamera;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera->enableClipping)
        glEnable(GL_CLIP_DISTANCE0);
    glUseProgram(program->programId);

    if (lightsDirty) {
        UploadLights();
        lightsDirty = false;
    }
    if (materialDirty) {
        glUniform1f(bloodLocation, blood);
        glUniform1i(materialDiffuseLocation, 0);
        glUniform1i(materialSpecularLocation, 0);
        glUniform1f(materialShininessLocation, kShininess);
        materialDirty = false;
    }

    glUniform1i(enableClippingLocation, camera->enableClipping ? 1 : 0);
    glUniform4fv(clippingPlaneLocation, 1, glm::value_ptr(camera->clippingPlane));
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(camera->projection));
    glUniformMatrix4fv(hudProjectionLocation, 1, GL_FALSE, glm::value_ptr(camera->hudProjection));

    // Positions, aims and light-space matrices move with their entities: every run.
    GLint unit = 0;
    for (size_t j = 0; j < spotLights.size() && j < spotLightUniforms.size(); ++j) {
        SpotLight& light = *spotLights[j];
        const LightUniforms& u = spotLightUniforms[j];
        const glm::vec3 position = light.Position();
        const glm::vec3 direction = light.shadowCamera->target - position;
        glUniform3fv(u.position, 1, glm::value_ptr(position));
        glUniform3fv(u.direction, 1, glm::value_ptr(direction));
        if (light.shadowCasting) {
            const glm::mat4 lightSpace = light.shadowCamera->projection * light.shadowCamera->view;
            glUniformMatrix4fv(u.spaceMatrix, 1, GL_FALSE, glm::value_ptr(lightSpace));
            glUniform1i(shadowMapLocations[unit], unit);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, light.shadowCamera->GetTextureId());
            ++unit;
        }
    }
    firstFreeUnit = unit;

    if (reflectionTexture != kNoTexture) {
        glUniform1i(reflectSamplerLocation, kReflectionUnit);
        glActiveTexture(GL_TEXTURE0 + kReflectionUnit);
        glBindTexture(GL_TEXTURE_2D, reflectionTexture);
    }
    if (refractionTexture != kNoTexture) {
        glUniform1i(refractSamplerLocation, kRefractionUnit);
        glActiveTexture(GL_TEXTURE0 + kRefractionUnit);
        glBindTexture(GL_TEXTURE_2D, refractionTexture);
    }
    if (directionalLight) {
        const glm::vec3 direction = directionalLight->Direction();
        glUniform3fv(lightTanSpaceLocation, 1, glm::value_ptr(direction));
        glUniform3fv(dirLightUniforms.direction, 1, glm::value_ptr(direction));
    }
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, glm::value_ptr(camera->view));
    const glm::vec3 eye = camera->EyePosition();
    glUniform3fv(viewPosLocation, 1, glm::value_ptr(eye));
    glActiveTexture(GL_TEXTURE0);
}

void RenderPass::End() {
    if (engine->activeCamera->enableClipping)
        glDisable(GL_CLIP_DISTANCE0);
}

} // namespace Engine
