#pragma once
// RenderPass: the scene pass. Knows the lights and the water's reflection and refraction
// textures, holds every mesh and water draw, and runs them in its draw order. Run by each
// camera whose drawPass it is (the main camera and the two water cameras).
//
// Its parts: the material's builds (SceneMaterial, each with its SceneUniforms), which lights
// reach a draw (LightSelection) and what the sea hides (SeaOcclusion). Begin() gives every
// build this run's uniform values; each draw binds its build with UseProgramFor().
//
// Each run orders its draws for the depth test: screen images first, then opaque meshes nearest
// first, the sea, the sky, and blended meshes last. Screens, opaque or blended, stack in the
// order they were shown, the newest on top: each has a depth of its own.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <functional>
#include <tuple>
#include <vector>

#include "engine/Pass.h"
#include "render/BoundingBox.h"
#include "render/DrawInputs.h"
#include "render/LightSelection.h"
#include "render/SceneMaterial.h"
#include "render/SeaOcclusion.h"
#include "render/ShaderTable.h"

namespace Engine {

class DirectionalLight;
class ShaderProgram;
class SpotLight;
struct Mesh;

class RenderPass : public Pass {
public:
    std::vector<SpotLight*> spotLights;           // registration order (not owned)
    DirectionalLight* directionalLight = nullptr; // (not owned)
    SceneMaterial material;
    ShaderProgram* program = nullptr; // the full build for lit meshes without clipping (in `material`)
    LightSelection lightSelection{&spotLights};
    SeaOcclusion sea;

    bool lightsDirty = false;  // light constants must be uploaded at the next Begin()
    bool materialDirty = true; // "blood" and the material defaults must be uploaded
    // First texture unit after the shadow maps, set by each Begin(): the material's maps go here.
    int firstFreeUnit = TextureUnit::kFirstShadowMap;
    // The water cameras' colour textures, taken from the cameras that provide them at each
    // Begin(); 0: none (yet, or no longer).
    GLuint reflectionTexture = 0;
    GLuint refractionTexture = 0;
    float blood = 0.0f; // 0 … 0.75, the red tint of being watched

    explicit RenderPass(GameEngine* engine);

    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;
    void ClearScene() override;
    // Begin(), the operations in this camera's draw order (see above), End(). A water camera
    // whose picture nothing will look at (see PictureUnseen()) only clears it to the haze.
    void Run() override;
    // Whether `camera` is a water camera while the player saw no pixel of the sea in the frame
    // before (with culling on: F8 off draws the pictures always).
    bool PictureUnseen(const Camera& camera) const;

    void AddSpotLight(SpotLight* light);
    void SetDirectionalLight(DirectionalLight* light);
    void SetBlood(float value);

    // The uniform locations of the build bound now (after a run: `program`'s).
    const SceneUniforms& Uniforms() const { return material.Uniforms(); }

    // Binds the build for a draw of `renderType` by the rendering camera.
    void UseProgramFor(int renderType, bool specularMap = true);
    // Sets a draw's own inputs on the bound build (after UseProgramFor) and keeps them.
    void SetDrawInputs(const DrawInputs& inputs);
    // Before a draw of a terrain with the ground's detail maps where it lies in `box`: binds
    // the ground-detail build or the plain one of the bound render type, as GroundDetailChoice
    // decides, with the draw's inputs. Does nothing for a mesh without the maps.
    void UseGroundDetailFor(const Mesh& mesh, const BoundingBox& box);
    // As DrawLit(box, draw) for a block of `mesh` (or all of it) lying in `box`. A terrain block that
    // runs the ground-detail build runs it only over the pixels where its ground within the
    // detail's reach can show (the rectangle of what of the box lies within
    // ShaderLook::kGroundDetailFadeEnd of the eye), and the build without it over the rest of
    // the block's picture: beyond that reach the detail has faded to nothing, and a block may
    // reach far beyond it.
    void DrawMeshBlock(const Mesh& mesh, const BoundingBox& box, const std::function<void()>& draw);
    // Before a draw: lets the shader light it only with the spot lights whose cones may reach
    // `box` (world space), and binds the build of the draw's render type whose lamp paths fit
    // those lights.
    void SelectLightsFor(const BoundingBox& box);
    // As SelectLightsFor(box), then `draw` issues the draw of what lies in `box`. Where the
    // search lights can light only part of the box's picture in a view without clipping,
    // `draw` runs once scissored to that part and again for the rest of the box's picture with
    // the build without them: outside its cone a light adds exactly nothing, and its shadow
    // lookup is the dearest part of a pixel. Each run processes all of the draw's geometry, so
    // the rest is cut into pieces only where the box's picture reaches.
    // With `within`, every piece is scissored to that rectangle of the view as well, and
    // nothing is drawn outside it.
    void DrawLit(const BoundingBox& box, const std::function<void()>& draw, const glm::ivec4* within = nullptr);

private:
    // The lights whose cones may reach `box`, unless the rendering camera leaves a draw of its
    // size without lamps.
    void SelectLightsReaching(const BoundingBox& box);
    // Takes the textures of the cameras that provide the water's pictures.
    void TakeWaterTextures();
    // Binds the build of the bound one's render type whose lamp paths fit these lists, with the
    // draw's inputs, and uploads the lists.
    void BindLights(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights);
    // Uploads the two lists to the bound build unless it holds them already.
    void UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights);
    // Runs this run's draws in their order: the screens, the rest, or both. `screens`: how
    // many there are, for each one's depth by its age.
    void DrawInOrder(int screens, bool drawScreens, bool drawScene, bool waitForEachDraw);
    // Scales `camera`'s picture up to the whole window, and leaves the window bound for the
    // screens, with its depth cleared.
    void ScaleUpToWindow(const Camera& camera);

    DrawInputs drawInputs; // the current draw's, for a change of build
    // This run's draw order: (layer, distance, operation index, screen number or -1); reused
    // from run to run.
    std::vector<std::tuple<int, float, size_t, int>> drawOrder;
};

} // namespace Engine
