#pragma once
// SceneUniforms: the uniform locations of one build of the scene material, and the uploads
// that fill them, one group of values at a time. Each build of SceneMaterial holds one; the
// scene pass decides when each group is sent.

#include <GL/glew.h>

#include <vector>

#include "render/LightUniforms.h"
#include "render/ShaderTable.h"

namespace Engine {

class Camera;
class DirectionalLight;
class SpotLight;
struct DrawInputs;
struct SpotCone;

struct SceneUniforms {
    GLuint program = 0;                           // the build's program, set by LookUp()
    std::vector<LightUniforms> spotLightUniforms; // one per spot light, rebuilt by UploadLights()
    LightUniforms dirLightUniforms;
    GLint viewLocation = -1, projectionLocation = -1, hudProjectionLocation = -1, modelLocation = -1,
          renderTypeLocation = -1, normalSamplerLocation = -1, displaceSamplerLocation = -1,
          reflectSamplerLocation = -1, refractSamplerLocation = -1, lightTanSpaceLocation = -1,
          waveOffsetLocation = -1, texOffsetLocation = -1, materialDiffuseLocation = -1,
          materialSpecularLocation = -1, materialShininessLocation = -1, viewPosLocation = -1,
          clippingPlaneLocation = -1, enableClippingLocation = -1, bloodLocation = -1,
          numSpotLightsLocation = -1, numDirLightsLocation = -1, spotLightsAmbientLocation = -1,
          drawSpotLightsLocation = -1, drawSpotLightCountLocation = -1, drawShadowLightsLocation = -1,
          drawShadowLightCountLocation = -1, drawShadowMapLocation = -1, underWaterLocation = -1,
          groundDetailLocation = -1, layerSharesLocation = -1;
    GLint shadowMapLocations[ShaderLimit::kShadowMaps]; // "shadowMap0" …, on the units of ShaderTable.h

    SceneUniforms();

    // Looks up every location in a linked program (the lights' by UploadLights()).
    void LookUp(GLuint id);

    // Each upload sets values on the bound program, which must be this build's.
    // The lights' constants: colours, attenuation, cones, shadow map numbers, counts. Looks the
    // lights' locations up afresh, since the set of lights may have changed.
    void UploadLights(const std::vector<SpotLight*>& spotLights, const DirectionalLight* sun);
    // "blood" and the material's defaults, with the units of the ground's detail maps.
    void UploadMaterial(float blood) const;
    // The rendering camera's matrices, eye and clipping, and whether its eye is under the sea.
    void UploadCamera(const Camera& camera, bool underWater) const;
    // Where the lights are and aim this run: the spot lights' apexes (`cones`), aims and
    // light-space matrices with their shadow map samplers, and the sun's direction.
    void UploadLightPlaces(const std::vector<SpotLight*>& spotLights, const std::vector<SpotCone>& cones,
                           const DirectionalLight* sun) const;
    // The water cameras' samplers, for those whose textures exist.
    void UploadWaterSamplers(bool reflection, bool refraction) const;
    // One draw's own values.
    void UploadDrawInputs(const DrawInputs& inputs) const;
    // The lights that may reach the draw, by index in the spot lights: "drawSpotLights" the lamps,
    // "drawShadowLights" the search lights; with exactly one search light, "drawShadowMap"
    // reads its map on `shadowMapUnit`.
    void UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights,
                          int shadowMapUnit) const;
};

} // namespace Engine
