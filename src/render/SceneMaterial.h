#pragma once
// SceneMaterial: the builds of the scene material and which one is bound. Owned by the scene
// pass, which loads it in its Init() and binds a build for each draw.
//
// Mesa's software renderer runs every path of a program for every pixel, so the material is
// built once per render type and clipping state (with a build of its own for lit meshes
// without a specular map, seen without clipping, and one more of those for the ground near the
// eye, with its fine detail), each compiled with only that draw's path. These "full" builds
// run both lamp loops. For the lit ones and the sea's without clipping there is also a build
// for each other pair of lamp paths, since the renderer pays for a loop's body once more than
// it turns: 10 full builds and 5 × 8 smaller ones. Each build holds its own uniform locations
// and values.

#include <GL/glew.h>

#include <string>
#include <vector>

#include "render/SceneUniforms.h"
#include "resources/Mesh.h"

namespace Engine {

class ShaderProgram;

class SceneMaterial {
public:
    static constexpr int kRenderTypes = kRenderSkybox + 1; // every RenderType of resources/Mesh.h
    // How a build lights with the lamps of one kind (without a shadow; search lights): not at
    // all, with exactly the first of the draw's list, or with a loop over the whole list.
    enum LampPath { kNoLamp = 0, kOneLamp = 1, kLampLoop = 2 };
    static constexpr int kLampPaths = 3;

    // What a build is made for; its definitions tell the GLSL the same.
    struct Variant {
        int renderType = kRenderLit;
        bool clipping = false;
        bool specularMap = true; // false: the diffuse texture stands in for the specular map
        int lamps = kLampLoop;   // LampPath of the lamps without a shadow
        int searchLights = kLampLoop;
        bool groundDetail = false; // the terrain's fine detail near the eye (lit, no clipping)

        // "#define SCENE_RENDER_TYPE 0" and the others, one a line.
        std::string Definitions() const;
    };

    SceneMaterial() = default;
    ~SceneMaterial();
    SceneMaterial(const SceneMaterial&) = delete;
    SceneMaterial& operator=(const SceneMaterial&) = delete;

    // Compiles and links every build and looks up its uniforms. The first build prints the
    // usual shader lines; the others only a log that differs from the first one's.
    void Load();
    // Deletes the programs (needs the context).
    void Release();
    int BuildCount() const { return static_cast<int>(builds.size()); }

    // Binds build `index` (0 … BuildCount() - 1) unless it is bound already.
    void Bind(int index);
    // Forgets which build is bound: another pass may have bound a program of its own since.
    void Forget() { bound = -1; }
    // Binds the full build for a draw of `renderType` (a type without a build draws as lit).
    // `groundDetail` asks for the ground-detail build, which only a lit draw without clipping
    // and without a specular map has.
    void BindFor(int renderType, bool clipping, bool specularMap = true, bool groundDetail = false);
    // Binds the build that stands for the bound one's full build with these lamp paths, or the
    // full build itself where it has none. Returns whether the bound build changed: the draw's
    // own inputs must then be uploaded to the new one.
    bool BindLampPaths(int lamps, int searchLights);

    // The bound build (a build must be bound).
    const Variant& BoundVariant() const;
    ShaderProgram* BoundProgram() const;
    // Its locations; before the first Bind() a set of -1 locations.
    SceneUniforms& Uniforms();
    const SceneUniforms& Uniforms() const;
    // Whether the bound build holds these light lists already (see SetLightLists()).
    bool HoldsLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) const;
    // Uploads the light lists to the bound build and remembers that it holds them.
    void SetLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights, int shadowMapUnit);
    // The bound build's light lists must be uploaded again.
    void ForgetLightLists();

    // The full build for a draw of this kind (nullptr before Load()).
    ShaderProgram* ProgramFor(int renderType, bool clipping, bool specularMap = true) const;

private:
    struct Build {
        Variant variant;
        ShaderProgram* program = nullptr; // (owned)
        SceneUniforms uniforms;
        std::vector<GLint> drawLights;       // the "drawSpotLights" it holds
        std::vector<GLint> drawShadowLights; // the "drawShadowLights" it holds
        bool drawLightsKnown = false;
        int full = -1; // the build with both loops it stands for
        // A full build: the index of its build for each pair of lamp paths [lamps][search
        // lights] (its own at [kLampLoop][kLampLoop]); -1 where it has none.
        int byLampPaths[kLampPaths][kLampPaths] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    };

    // Full builds are numbered render type × 2 + clipping, then the lit one without a specular
    // map, then that one with the ground's detail.
    static constexpr int kLitWithoutSpecularMapBuild = kRenderTypes * 2;
    static constexpr int kGroundDetailBuild = kLitWithoutSpecularMapBuild + 1;
    static constexpr int kFullBuilds = kGroundDetailBuild + 1;
    static int FullBuildIndex(int renderType, bool clipping, bool specularMap, bool groundDetail);

    std::vector<Build> builds; // the full builds first, at their indices
    int bound = -1;            // index into `builds`; -1: none known
};

} // namespace Engine
