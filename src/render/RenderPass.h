#pragma once
// RenderPass: the scene pass. Owns the scene material, knows the lights and the water's
// reflection and refraction textures, and holds every mesh and water draw. Run by each camera
// whose drawPass it is (the main camera and the two water cameras).
//
// The material is built once per render type and clipping state (Mesa's software renderer
// runs every path of a program for every pixel); each draw binds its build with
// UseProgramFor(). Each run orders its draws for the depth test: screen images first, then
// opaque meshes nearest first, the sea, the sky, and blended meshes last. Screens, opaque or
// blended, stack in the order they were shown, the newest on top: each has a depth of its own.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "engine/Pass.h"
#include "render/BoundingBox.h"
#include "render/ShaderTable.h"
#include "render/SpotCone.h"
#include "resources/Mesh.h"

namespace Engine {

class Camera;
class DirectionalLight;
class ShaderProgram;
class SpotLight;

// Uniform locations of one light structure in the scene material.
struct LightUniforms {
    GLint direction = -1, position = -1, ambient = -1, diffuse = -1, specular = -1, cutOff = -1,
          outerCutOff = -1, constant = -1, linear = -1, quadratic = -1, shadowCasting = -1,
          shadowMapIndex = -1, spaceMatrix = -1;
};

// Uniform locations of one build of the scene material.
struct SceneUniforms {
    // "shadowMap0" … "shadowMap6", on the units of ShaderTable.h
    static constexpr int kShadowMapSamplers = TextureUnit::kShadowMaps;

    std::vector<LightUniforms> spotLightUniforms; // one per spot light, rebuilt on each upload
    LightUniforms dirLightUniforms;
    GLint viewLocation = -1, projectionLocation = -1, hudProjectionLocation = -1, modelLocation = -1,
          renderTypeLocation = -1, normalSamplerLocation = -1, displaceSamplerLocation = -1,
          reflectSamplerLocation = -1, refractSamplerLocation = -1, lightTanSpaceLocation = -1,
          waveOffsetLocation = -1, texOffsetLocation = -1, materialDiffuseLocation = -1,
          materialSpecularLocation = -1, materialShininessLocation = -1, viewPosLocation = -1,
          clippingPlaneLocation = -1, enableClippingLocation = -1, bloodLocation = -1,
          numSpotLightsLocation = -1, numDirLightsLocation = -1, spotLightsAmbientLocation = -1,
          drawSpotLightsLocation = -1, drawSpotLightCountLocation = -1, drawShadowLightsLocation = -1,
          drawShadowLightCountLocation = -1, drawShadowMapLocation = -1, underWaterLocation = -1;
    GLint shadowMapLocations[kShadowMapSamplers] = {-1, -1, -1, -1, -1, -1, -1};

    // Looks up every location in a linked program (the lights' by UploadLights()).
    void LookUp(GLuint program);
};

// The inherited locations are those of the build bound last (after a run: `program`).
class RenderPass : public Pass, public SceneUniforms {
public:
    static constexpr int kRenderTypes = 4; // lit, sprite, water, sky box (see Mesh.h)
    // Lit meshes without a specular map, seen without clipping, have a build of their own
    // that reads the diffuse texture once (the water cameras read no specular map at all).
    static constexpr int kLitWithoutSpecularMapBuild = kRenderTypes * 2;
    static constexpr int kBuildCount = kLitWithoutSpecularMapBuild + 1;
    // How a build lights with the lamps of one kind (without a shadow; search lights): not at
    // all, with exactly the first of the draw's list, or with a loop over the whole list.
    enum LampPath { kNoLamp = 0, kOneLamp = 1, kLampLoop = 2 };
    static constexpr int kLampPaths = 3;

    // One build per render type and clipping state (index renderType × 2 + clipping), and
    // kLitWithoutSpecularMapBuild; these run both lamp loops. After them, for each lit build
    // and the water's, one build per other pair of lamp paths: a draw runs the one its lists
    // need, as the software renderer pays for a loop's body once more than it turns.
    struct Build {
        ShaderProgram* program = nullptr; // (owned)
        SceneUniforms uniforms;
        std::vector<GLint> drawLights;       // the "drawSpotLights" it holds
        std::vector<GLint> drawShadowLights; // the "drawShadowLights" it holds
        bool drawLightsKnown = false;
        int full = -1; // the build with both loops it stands for
        // A build with both loops: the index of its build for each pair of lamp paths
        // [lamps][search lights] (its own at [kLampLoop][kLampLoop]); -1 where it has none.
        int byLampPaths[kLampPaths][kLampPaths] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    };

    // A draw's own inputs. A draw moved to a build with fewer loops takes them along.
    struct DrawInputs {
        glm::mat4 model{1.0f};
        int renderType = 0;
        int diffuseUnit = 0, specularUnit = 0;   // "material.diffuse", "material.specular"
        int normalUnit = 0, displaceUnit = 0;    // the sea's "normalSampler", "displaceSampler"
        float waveOffset = 0.0f, texOffset = 0.0f;
    };

    std::vector<SpotLight*> spotLights;           // registration order (not owned)
    DirectionalLight* directionalLight = nullptr; // (not owned)
    std::vector<Build> builds;
    ShaderProgram* program = nullptr; // the build for lit meshes without clipping (in `builds`)
    int boundBuild = -1;              // index into `builds`; -1 before the first run

    bool lightsDirty = false;  // light constants must be uploaded at the next Begin()
    bool materialDirty = true; // "blood" and the material defaults must be uploaded
    // First texture unit after the shadow maps, set by each Begin(): the material's maps go here.
    int firstFreeUnit = TextureUnit::kFirstShadowMap;
    GLuint reflectionTexture = 0; // the water cameras' colour textures; 0: none (yet)
    GLuint refractionTexture = 0;
    float blood = 0.0f; // 0 … 0.75, the red tint of being watched
    std::vector<SpotCone> spotCones; // one per spot light, set by each Begin()
    bool hasSea = false;             // the sea registered its box
    BoundingBox seaBox;              // world space
    float seaPlane = 0.0f;           // world height of the sea's plane, under its swell

    static int BuildIndex(int renderType, bool clipping, bool specularMap = true) {
        if (renderType == kRenderLit && !clipping && !specularMap)
            return kLitWithoutSpecularMapBuild;
        return renderType * 2 + (clipping ? 1 : 0);
    }

    explicit RenderPass(GameEngine* engine);
    ~RenderPass() override;

    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;
    // Begin(), the operations in this camera's draw order (see above), End().
    void Run() override;

    void AddSpotLight(SpotLight* light);
    void SetDirectionalLight(DirectionalLight* light);
    void SetBlood(float value);

    // Binds the build for a draw of `renderType` by the rendering camera, and its locations.
    void UseProgramFor(int renderType, bool specularMap = true);
    // Sets a draw's own inputs on the bound build (after UseProgramFor) and keeps them.
    void SetDrawInputs(const DrawInputs& inputs);
    // Before a draw: lets the shader light it only with the spot lights whose cones may reach
    // `box` (world space), and binds the build of the draw's render type whose lamp paths fit
    // those lights. Lights left out would add nothing there but their ambient.
    void SelectLightsFor(const BoundingBox& box);
    // As SelectLightsFor(box), then `draw` issues the draw of what lies in `box`. Where the
    // search lights can light only part of the box's picture in a view without clipping,
    // `draw` runs once scissored to that part and again for the rest of the view with the
    // build without them: outside its cone a light adds exactly nothing, and its shadow lookup
    // is the dearest part of a pixel.
    void DrawLit(const BoundingBox& box, const std::function<void()>& draw);

    // The sea, opaque and drawn by every camera without clipping, hides all that lies wholly
    // below its lowest point inside its square from an eye above it: such boxes need no draw.
    void SetSea(const BoundingBox& box, float plane);
    bool HiddenUnderSea(const BoundingBox& box) const;
    // A camera without a clipping plane whose eye is below the sea's plane sees the world as
    // from inside the water.
    bool EyeUnderSea(const Camera& camera) const;

private:
    void UseBuild(int index);
    void UploadLights(Build& build);
    void UploadMaterial(Build& build);
    void UploadView(Build& build, const Camera& camera);
    void UpdateSpotCones();
    // The lights `reaches` accepts, as the material's two lists.
    template <class Reaches>
    void CollectLights(const Reaches& reaches, std::vector<GLint>& lamps, std::vector<GLint>& searchLights) const;
    // Uploads the two lists to the bound build unless it holds them already.
    void UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights);
    // Binds the build of the bound one's render type with these lamp paths, with the draw's
    // inputs.
    void BindLampPaths(int lamps, int searchLights);
    // Binds the build for these lists (CollectLights) and uploads them.
    void BindLights(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights);
    // The shadow map number of spot light `light`, which casts shadows.
    int ShadowMapOf(GLint light) const;
    void UploadDrawInputs();

    DrawInputs drawInputs; // the current draw's, for BindLampPaths
};

} // namespace Engine
