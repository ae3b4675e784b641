#pragma once
// RenderPass: the scene pass. Owns the scene material, knows the lights and the water's
// reflection and refraction textures, and holds every mesh and water draw. Run by each camera
// whose drawPass it is (the main camera and the two water cameras).

#include <GL/glew.h>

#include <vector>

#include "engine/Pass.h"

namespace Engine {

class DirectionalLight;
class ShaderProgram;
class SpotLight;

// Uniform locations of one light structure in the scene material.
struct LightUniforms {
    GLint direction = -1, position = -1, ambient = -1, diffuse = -1, specular = -1, cutOff = -1,
          outerCutOff = -1, constant = -1, linear = -1, quadratic = -1, shadowCasting = -1,
          shadowMapIndex = -1, spaceMatrix = -1;
};

class RenderPass : public Pass {
public:
    static constexpr int kShadowMapSamplers = 7; // "shadowMap0" … "shadowMap6", units 0 … 6
    static constexpr GLuint kNoTexture = 0xFFFFFFFFu;

    std::vector<LightUniforms> spotLightUniforms; // one per spot light, rebuilt on each upload
    std::vector<SpotLight*> spotLights;           // registration order (not owned)
    DirectionalLight* directionalLight = nullptr; // (not owned)
    LightUniforms dirLightUniforms;
    ShaderProgram* program = nullptr; // the scene material (owned)

    GLint viewLocation = -1, projectionLocation = -1, hudProjectionLocation = -1, modelLocation = -1,
          renderTypeLocation = -1, normalSamplerLocation = -1, displaceSamplerLocation = -1,
          reflectSamplerLocation = -1, refractSamplerLocation = -1, lightTanSpaceLocation = -1,
          waveOffsetLocation = -1, texOffsetLocation = -1, materialDiffuseLocation = -1,
          materialSpecularLocation = -1, materialShininessLocation = -1, viewPosLocation = -1,
          clippingPlaneLocation = -1, enableClippingLocation = -1, bloodLocation = -1;
    GLint shadowMapLocations[kShadowMapSamplers] = {-1, -1, -1, -1, -1, -1, -1};

    bool lightsDirty = false;  // light constants must be uploaded at the next Begin()
    bool materialDirty = true; // "blood" and the material defaults must be uploaded
    int firstFreeUnit = 0;     // first texture unit after the shadow maps, set by each Begin()
    GLuint reflectionTexture = kNoTexture;
    GLuint refractionTexture = kNoTexture;
    float blood = 0.0f; // 0 … 0.75, the red tint of being watched

    explicit RenderPass(GameEngine* engine);
    ~RenderPass() override;

    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;

    void AddSpotLight(SpotLight* light);
    void SetDirectionalLight(DirectionalLight* light);
    void SetBlood(float value);

private:
    void UploadLights();
};

} // namespace Engine
