/*
 * Compiles the scene material once per variant and switches between the programs. Load() turns
 * recipes into `builds`: full builds first, at the numbers FullBuildIndex() computes, then smaller
 * ones reached through their full build's byLampPaths. BindFor() picks a full build,
 * BindLampPaths() may swap it for a smaller one, and uploads then go to whichever is bound.
 * Methods that work on the bound build index `builds` with `bound`, so Load() and a bind must come
 * first.
 */
#include "render/SceneMaterial.h"

#include <cstdio>

#include "render/ShaderProgram.h"
#include "render/ShaderTable.h"

namespace Engine {

namespace {
// Before any build is bound the pass still has locations to read: none.
const SceneUniforms kNoLocations;
} // namespace

std::string SceneMaterial::Variant::Definitions() const {
    return "#define SCENE_RENDER_TYPE " + std::to_string(renderType) + "\n#define SCENE_CLIPPING " +
           (clipping ? "1" : "0") + "\n#define SCENE_SPECULAR_MAP " + (specularMap ? "1" : "0") +
           "\n#define SCENE_LAMPS " + std::to_string(lamps) + "\n#define SCENE_SEARCH_LIGHTS " +
           std::to_string(searchLights) + "\n#define SCENE_GROUND_DETAIL " + (groundDetail ? "1" : "0");
}

SceneMaterial::~SceneMaterial() {
    for (Build& build : builds)
        delete build.program;
}

// Render type 1 with clipping is 1 * 2 + 1 = 3. `specularMap` and `groundDetail` matter only for
// an unclipped lit draw, and the detail only without a specular map; other draws get the build of
// their type and clipping.
int SceneMaterial::FullBuildIndex(int renderType, bool clipping, bool specularMap, bool groundDetail) {
    if (renderType == kRenderLit && !clipping && !specularMap)
        return groundDetail ? kGroundDetailBuild : kLitWithoutSpecularMapBuild;
    return renderType * 2 + (clipping ? 1 : 0);
}

void SceneMaterial::Load() {
    // The full builds, then the smaller ones of those whose draws are lit.
    struct Recipe {
        Variant variant;
        int full;
    };
    std::vector<Recipe> recipes;
    for (int index = 0; index < kFullBuilds; ++index) {
        Variant variant;
        // Undoes FullBuildIndex(): index 3 gives type 3 / 2 = 1, with clipping as 3 % 2 is 1. The
        // two must change together, or draws bind the wrong build.
        const bool ownBuild = index >= kLitWithoutSpecularMapBuild;
        variant.renderType = ownBuild ? kRenderLit : index / 2;
        variant.clipping = !ownBuild && index % 2 == 1;
        variant.specularMap = !ownBuild;
        variant.groundDetail = index == kGroundDetailBuild;
        recipes.push_back({variant, index});
    }
    // The water cameras never draw the sea, so it needs no other builds with clipping.
    for (const int full : {FullBuildIndex(kRenderLit, false, true, false), FullBuildIndex(kRenderLit, true, true, false),
                           kLitWithoutSpecularMapBuild, kGroundDetailBuild,
                           FullBuildIndex(kRenderWater, false, true, false)}) {
        for (int lamps = 0; lamps < kLampPaths; ++lamps) {
            for (int searchLights = 0; searchLights < kLampPaths; ++searchLights) {
                if (lamps == kLampLoop && searchLights == kLampLoop)
                    continue; // the full build itself
                // A copy, since push_back() may move the vector's storage. It carries `full`
                // along, which ties the smaller build to its full one.
                Recipe recipe = recipes[static_cast<size_t>(full)];
                recipe.variant.lamps = lamps;
                recipe.variant.searchLights = searchLights;
                recipes.push_back(recipe);
            }
        }
    }

    builds.resize(recipes.size());
    for (size_t index = 0; index < recipes.size(); ++index) {
        const Recipe& recipe = recipes[index];
        Build& build = builds[index];
        build.variant = recipe.variant;
        build.full = recipe.full;
        // Both lamp paths default to the loop, so a full build enters itself at
        // [kLampLoop][kLampLoop], and a smaller one enters itself in its full build's table.
        builds[static_cast<size_t>(recipe.full)].byLampPaths[recipe.variant.lamps][recipe.variant.searchLights] =
            static_cast<int>(index);
        build.program = new ShaderProgram(ShaderFile::kSceneVertex, ShaderFile::kSceneFragment,
                                          recipe.variant.Definitions());
        // The first build speaks for all: the others print only a log of their own.
        const ShaderProgram* first = builds[0].program;
        // Set before Load(), which reads it. Build 0 loads first, so its log is complete when the
        // others compare theirs.
        build.program->announce = first == build.program;
        build.program->Load();
        if (!build.program->announce && !build.program->log.empty() && build.program->log != first->log) {
            std::printf("Scene material built with %s:\n%s\n", build.program->definitions.c_str(),
                        build.program->log.c_str());
            std::fflush(stdout);
        }
        build.uniforms.LookUp(build.program->programId);
    }
}

void SceneMaterial::Release() {
    for (Build& build : builds)
        build.program->Release();
}

// `bound` must match GL's state: once other code has called glUseProgram(), Forget() has to come
// first, or this returns early and leaves the wrong program in use.
void SceneMaterial::Bind(int index) {
    if (index == bound)
        return;
    glUseProgram(builds[static_cast<size_t>(index)].program->programId);
    bound = index;
}

void SceneMaterial::BindFor(int renderType, bool clipping, bool specularMap, bool groundDetail) {
    const int type = renderType >= 0 && renderType < kRenderTypes ? renderType : kRenderLit;
    Bind(FullBuildIndex(type, clipping, specularMap, groundDetail));
}

bool SceneMaterial::BindLampPaths(int lamps, int searchLights) {
    // A smaller build's own table holds only -1, so the lookup goes through its full build. Water
    // with clipping has no smaller builds: `wanted` is -1, the full build stays bound and the
    // result is false.
    const Build& full = builds[static_cast<size_t>(builds[static_cast<size_t>(bound)].full)];
    const int wanted = full.byLampPaths[lamps][searchLights];
    const int target = wanted >= 0 ? wanted : full.full;
    if (target == bound)
        return false;
    Bind(target);
    return true;
}

const SceneMaterial::Variant& SceneMaterial::BoundVariant() const {
    return builds[static_cast<size_t>(bound)].variant;
}

ShaderProgram* SceneMaterial::BoundProgram() const {
    return builds[static_cast<size_t>(bound)].program;
}

SceneUniforms& SceneMaterial::Uniforms() {
    return builds[static_cast<size_t>(bound)].uniforms;
}

const SceneUniforms& SceneMaterial::Uniforms() const {
    return bound < 0 ? kNoLocations : builds[static_cast<size_t>(bound)].uniforms;
}

bool SceneMaterial::HoldsLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) const {
    const Build& build = builds[static_cast<size_t>(bound)];
    // The flag is needed besides the lists: a new build's empty lists would match a draw without
    // lights before any upload, and ForgetLightLists() leaves the old lists in place. Order counts
    // too: {1, 2} does not match {2, 1}.
    return build.drawLightsKnown && build.drawLights == lamps && build.drawShadowLights == searchLights;
}

void SceneMaterial::SetLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights,
                                  int shadowMapUnit) {
    Build& build = builds[static_cast<size_t>(bound)];
    build.uniforms.UploadLightLists(lamps, searchLights, shadowMapUnit);
    build.drawLights = lamps;
    build.drawShadowLights = searchLights;
    build.drawLightsKnown = true;
}

void SceneMaterial::ForgetLightLists() {
    builds[static_cast<size_t>(bound)].drawLightsKnown = false;
}

ShaderProgram* SceneMaterial::ProgramFor(int renderType, bool clipping, bool specularMap) const {
    const size_t index = static_cast<size_t>(FullBuildIndex(renderType, clipping, specularMap, false));
    return index < builds.size() ? builds[index].program : nullptr;
}

} // namespace Engine
