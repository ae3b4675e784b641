#include "render/RenderPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Operation.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/SceneDraw.h"
#include "render/ShaderProgram.h"
#include "render/SpotLight.h"
#include "resources/Mesh.h"

namespace Engine {

namespace {
constexpr float kShininess = 64.0f;
constexpr int kMaxDrawLights = 16; // the material's MAX_SPOT_LIGHTS

// Screens are drawn flat, each at a depth of its own: the newest at the near plane's depth,
// every older one a step further back, so the newest covers the others whichever of them is
// drawn first (opaque screens go before the scene, additive ones after it). None goes further
// back than where the material pins screens (clip z at -0.9999 w), just behind the near plane,
// so the scene stays behind them all; past 200 newer screens an old one stays there.
constexpr double kFarthestScreenDepth = 0.00005;
// Four steps of the 24-bit depth buffer, so that rounding never merges two neighbours.
constexpr double kScreenDepthStep = 4.0 / (1 << 24);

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

void SceneUniforms::LookUp(GLuint id) {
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
    underWaterLocation = at("underWater");
    numSpotLightsLocation = at("numSpotLights");
    numDirLightsLocation = at("numDirLights");
    spotLightsAmbientLocation = at("spotLightsAmbient");
    drawSpotLightsLocation = at("drawSpotLights");
    drawSpotLightCountLocation = at("drawSpotLightCount");
    drawShadowLightsLocation = at("drawShadowLights");
    drawShadowLightCountLocation = at("drawShadowLightCount");
    drawShadowMapLocation = at("drawShadowMap");
}

RenderPass::RenderPass(GameEngine* engine) : Pass(engine) {}

RenderPass::~RenderPass() {
    for (Build& build : builds)
        delete build.program;
}

void RenderPass::Init() {
    // The builds with both loops, then the smaller ones of those whose draws are lit.
    struct Recipe {
        int type;
        bool clipping, specularMap;
        int lamps, searchLights, full;
    };
    std::vector<Recipe> recipes;
    for (int index = 0; index < kBuildCount; ++index) {
        const bool ownBuild = index == kLitWithoutSpecularMapBuild;
        recipes.push_back({ownBuild ? kRenderLit : index / 2, !ownBuild && index % 2 == 1, !ownBuild, kLampLoop,
                           kLampLoop, index});
    }
    // The water cameras never draw the sea, so it needs no other builds with clipping.
    for (const int full : {BuildIndex(kRenderLit, false), BuildIndex(kRenderLit, true), kLitWithoutSpecularMapBuild,
                           BuildIndex(kRenderWater, false)}) {
        for (int lamps = 0; lamps < kLampPaths; ++lamps) {
            for (int searchLights = 0; searchLights < kLampPaths; ++searchLights) {
                if (lamps == kLampLoop && searchLights == kLampLoop)
                    continue; // the full build itself
                Recipe recipe = recipes[static_cast<size_t>(full)];
                recipe.lamps = lamps;
                recipe.searchLights = searchLights;
                recipes.push_back(recipe);
            }
        }
    }

    builds.resize(recipes.size());
    for (size_t index = 0; index < recipes.size(); ++index) {
        const Recipe& recipe = recipes[index];
        Build& build = builds[index];
        build.full = recipe.full;
        builds[static_cast<size_t>(recipe.full)].byLampPaths[recipe.lamps][recipe.searchLights] = static_cast<int>(index);
        build.program = new ShaderProgram(
            ShaderFile::kSceneVertex, ShaderFile::kSceneFragment,
            "#define SCENE_RENDER_TYPE " + std::to_string(recipe.type) + "\n#define SCENE_CLIPPING " +
                (recipe.clipping ? "1" : "0") + "\n#define SCENE_SPECULAR_MAP " + (recipe.specularMap ? "1" : "0") +
                "\n#define SCENE_LAMPS " + std::to_string(recipe.lamps) +
                "\n#define SCENE_SEARCH_LIGHTS " + std::to_string(recipe.searchLights));
        // The first build speaks for all: the others print only a log of their own.
        const ShaderProgram* first = builds[0].program;
        build.program->announce = first == build.program;
        build.program->Load();
        if (!build.program->announce && !build.program->log.empty() && build.program->log != first->log) {
            std::printf("Scene material built with %s:\n%s\n", build.program->definitions.c_str(),
                        build.program->log.c_str());
            std::fflush(stdout);
        }
        build.uniforms.LookUp(build.program->programId);
    }
    program = builds[static_cast<size_t>(BuildIndex(kRenderLit, false))].program;
    UseBuild(BuildIndex(kRenderLit, false));
}

void RenderPass::Release() {
    Pass::Release();
    for (Build& build : builds)
        build.program->Release();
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

void RenderPass::UseBuild(int index) {
    if (index == boundBuild)
        return;
    Build& build = builds[static_cast<size_t>(index)];
    glUseProgram(build.program->programId);
    static_cast<SceneUniforms&>(*this) = build.uniforms;
    boundBuild = index;
}

void RenderPass::UseProgramFor(int renderType, bool specularMap) {
    const int type = renderType >= 0 && renderType < kRenderTypes ? renderType : kRenderLit;
    UseBuild(BuildIndex(type, engine->renderingCamera->enableClipping, specularMap));
}

void RenderPass::SetDrawInputs(const DrawInputs& inputs) {
    drawInputs = inputs;
    UploadDrawInputs();
}

void RenderPass::UploadDrawInputs() {
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, glm::value_ptr(drawInputs.model));
    glUniform1i(renderTypeLocation, drawInputs.renderType);
    glUniform1i(materialDiffuseLocation, drawInputs.diffuseUnit);
    glUniform1i(materialSpecularLocation, drawInputs.specularUnit);
    glUniform1i(normalSamplerLocation, drawInputs.normalUnit);
    glUniform1i(displaceSamplerLocation, drawInputs.displaceUnit);
    glUniform1f(waveOffsetLocation, drawInputs.waveOffset);
    glUniform1f(texOffsetLocation, drawInputs.texOffset);
}

void RenderPass::BindLampPaths(int lamps, int searchLights) {
    const Build& full = builds[static_cast<size_t>(builds[static_cast<size_t>(boundBuild)].full)];
    const int wanted = full.byLampPaths[lamps][searchLights];
    const int target = wanted >= 0 ? wanted : full.full;
    if (target == boundBuild)
        return;
    UseBuild(target);
    UploadDrawInputs();
}

void RenderPass::UploadLights(Build& build) {
    const GLuint id = build.program->programId;
    SceneUniforms& u = build.uniforms;
    u.spotLightUniforms.clear();
    int shadowIndex = 0;
    glm::vec3 ambient(0.0f);
    for (size_t i = 0; i < spotLights.size(); ++i) {
        const SpotLight& light = *spotLights[i];
        LightUniforms l = LookUpLight(id, "spotLights", static_cast<int>(i));
        UploadColoursAndAttenuation(l, light);
        glUniform1f(l.cutOff, std::cos(glm::radians(light.cutOff)));
        glUniform1f(l.outerCutOff, std::cos(glm::radians(light.outerCutOff)));
        glUniform1i(l.shadowCasting, light.shadowCasting ? 1 : 0);
        if (light.shadowCasting)
            glUniform1i(l.shadowMapIndex, shadowIndex++);
        u.spotLightUniforms.push_back(l);
        ambient += light.ambient;
    }
    glUniform1i(u.numSpotLightsLocation, static_cast<GLint>(spotLights.size()));
    glUniform3fv(u.spotLightsAmbientLocation, 1, glm::value_ptr(ambient));
    if (directionalLight) {
        u.dirLightUniforms = LookUpLight(id, "dirLights", 0);
        UploadColoursAndAttenuation(u.dirLightUniforms, *directionalLight);
    }
    glUniform1i(u.numDirLightsLocation, directionalLight ? 1 : 0);
}

void RenderPass::UploadMaterial(Build& build) {
    const SceneUniforms& u = build.uniforms;
    glUniform1f(u.bloodLocation, blood);
    glUniform1i(u.materialDiffuseLocation, 0);
    glUniform1i(u.materialSpecularLocation, 0);
    glUniform1f(u.materialShininessLocation, kShininess);
}

void RenderPass::UploadView(Build& build, const Camera& camera) {
    const SceneUniforms& u = build.uniforms;
    glUniform1i(u.enableClippingLocation, camera.enableClipping ? 1 : 0);
    glUniform4fv(u.clippingPlaneLocation, 1, glm::value_ptr(camera.clippingPlane));
    glUniformMatrix4fv(u.projectionLocation, 1, GL_FALSE, glm::value_ptr(camera.projection));
    glUniformMatrix4fv(u.hudProjectionLocation, 1, GL_FALSE, glm::value_ptr(camera.hudProjection));
    glUniformMatrix4fv(u.viewLocation, 1, GL_FALSE, glm::value_ptr(camera.view));
    const glm::vec3 eye = camera.EyePosition();
    glUniform3fv(u.viewPosLocation, 1, glm::value_ptr(eye));
    glUniform1i(u.underWaterLocation, EyeUnderSea(camera) ? 1 : 0);

    // Positions, aims and light-space matrices move with their entities: every run.
    int shadowMap = 0;
    for (size_t j = 0; j < spotLights.size() && j < u.spotLightUniforms.size(); ++j) {
        const SpotLight& light = *spotLights[j];
        const LightUniforms& l = u.spotLightUniforms[j];
        glUniform3fv(l.position, 1, glm::value_ptr(spotCones[j].apex));
        const glm::vec3 direction = light.shadowCamera->target - spotCones[j].apex;
        glUniform3fv(l.direction, 1, glm::value_ptr(direction));
        if (light.shadowCasting && shadowMap < kShadowMapSamplers) {
            const glm::mat4 lightSpace = light.shadowCamera->projection * light.shadowCamera->view;
            glUniformMatrix4fv(l.spaceMatrix, 1, GL_FALSE, glm::value_ptr(lightSpace));
            glUniform1i(u.shadowMapLocations[shadowMap], TextureUnit::kFirstShadowMap + shadowMap);
            ++shadowMap;
        }
    }
    if (reflectionTexture != 0)
        glUniform1i(u.reflectSamplerLocation, TextureUnit::kReflection);
    if (refractionTexture != 0)
        glUniform1i(u.refractSamplerLocation, TextureUnit::kRefraction);
    if (directionalLight) {
        const glm::vec3 direction = directionalLight->Direction();
        glUniform3fv(u.lightTanSpaceLocation, 1, glm::value_ptr(direction));
        glUniform3fv(u.dirLightUniforms.direction, 1, glm::value_ptr(direction));
    }
}

void RenderPass::UpdateSpotCones() {
    spotCones.clear();
    for (const SpotLight* light : spotLights)
        spotCones.push_back(SpotCone::Towards(light->Position(), light->shadowCamera->target, light->outerCutOff));
}

void RenderPass::Begin() {
    Camera* camera = engine->renderingCamera;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera->enableClipping)
        glEnable(GL_CLIP_DISTANCE0);

    // Every build holds its own uniform values: each gets this run's. Draws that choose no
    // lights of their own get them all.
    UpdateSpotCones();
    static std::vector<GLint> allLamps, allSearchLights; // reused from run to run (one thread draws)
    CollectLights([](const SpotCone&) { return true; }, allLamps, allSearchLights);
    for (int index = 0; index < static_cast<int>(builds.size()); ++index) {
        Build& build = builds[static_cast<size_t>(index)];
        boundBuild = -1;
        UseBuild(index);
        if (lightsDirty)
            UploadLights(build);
        if (materialDirty)
            UploadMaterial(build);
        UploadView(build, *camera);
        build.drawLightsKnown = false;
        UploadLightLists(allLamps, allSearchLights);
    }
    lightsDirty = false;
    materialDirty = false;
    boundBuild = -1; // the loop changed builds' locations after binding them: bind afresh

    // Texture units are context state, shared by every build.
    int shadowMap = 0;
    for (const SpotLight* light : spotLights) {
        if (light->shadowCasting && shadowMap < kShadowMapSamplers) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(TextureUnit::kFirstShadowMap + shadowMap));
            glBindTexture(GL_TEXTURE_2D, light->shadowCamera->GetTextureId());
            ++shadowMap;
        }
    }
    firstFreeUnit = TextureUnit::kFirstShadowMap + shadowMap;
    if (reflectionTexture != 0) {
        glActiveTexture(GL_TEXTURE0 + TextureUnit::kReflection);
        glBindTexture(GL_TEXTURE_2D, reflectionTexture);
    }
    if (refractionTexture != 0) {
        glActiveTexture(GL_TEXTURE0 + TextureUnit::kRefraction);
        glBindTexture(GL_TEXTURE_2D, refractionTexture);
    }
    glActiveTexture(GL_TEXTURE0);
    UseProgramFor(kRenderLit);
}

void RenderPass::Run() {
    Begin();
    // Draw order for this camera: by layer, the opaque layer nearest first, ties and the other
    // layers in registration order. Each entry also holds its screen's number in registration
    // order, the order the screens were shown in (-1: no screen). Reused from run to run (one
    // thread draws).
    static std::vector<std::tuple<int, float, size_t, int>> order;
    order.clear();
    int screens = 0;
    const glm::vec3 eye = engine->renderingCamera->EyePosition();
    for (size_t i = 0; i < operations.size(); ++i) {
        const auto* draw = dynamic_cast<const SceneDraw*>(operations[i]);
        const SceneDraw::Layer layer = draw ? draw->DrawLayer() : SceneDraw::kOpaqueLayer;
        const float distance = draw && layer == SceneDraw::kOpaqueLayer ? draw->DistanceFrom(eye) : 0.0f;
        const int screen = draw && draw->IsScreen() && !draw->StaysOnTop() ? screens++ : -1;
        order.emplace_back(static_cast<int>(layer), distance, i, screen);
    }
    // Screens that stay on top count as shown after all the others.
    for (auto& entry : order) {
        const auto* draw = dynamic_cast<const SceneDraw*>(operations[std::get<2>(entry)]);
        if (draw && draw->IsScreen() && draw->StaysOnTop())
            std::get<3>(entry) = screens++;
    }
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        Operation* operation = operations[std::get<2>(entry)];
        const int screen = std::get<3>(entry);
        if (screen < 0) {
            operation->Execute();
            continue;
        }
        const int newer = screens - 1 - screen;
        const double depth = std::min(newer * kScreenDepthStep, kFarthestScreenDepth);
        glDepthRange(depth, depth);
        operation->Execute();
        glDepthRange(0.0, 1.0);
    }
    End();
}

template <class Reaches>
void RenderPass::CollectLights(const Reaches& reaches, std::vector<GLint>& lamps,
                               std::vector<GLint>& searchLights) const {
    lamps.clear();
    searchLights.clear();
    // The material has uniforms for the first kMaxDrawLights lights only; later ones never light.
    for (size_t i = 0; i < spotCones.size() && i < kMaxDrawLights; ++i) {
        if (!reaches(spotCones[i]))
            continue;
        if (spotLights[i]->shadowCasting && searchLights.size() < kShadowMapSamplers)
            searchLights.push_back(static_cast<GLint>(i));
        else if (!spotLights[i]->shadowCasting)
            lamps.push_back(static_cast<GLint>(i));
    }
}

void RenderPass::UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) {
    Build& build = builds[static_cast<size_t>(boundBuild)];
    if (build.drawLightsKnown && build.drawLights == lamps && build.drawShadowLights == searchLights)
        return;
    if (!lamps.empty())
        glUniform1iv(drawSpotLightsLocation, static_cast<GLsizei>(lamps.size()), lamps.data());
    glUniform1i(drawSpotLightCountLocation, static_cast<GLint>(lamps.size()));
    if (!searchLights.empty())
        glUniform1iv(drawShadowLightsLocation, static_cast<GLsizei>(searchLights.size()), searchLights.data());
    glUniform1i(drawShadowLightCountLocation, static_cast<GLint>(searchLights.size()));
    // A build for one search light reads its map through a sampler of its own.
    if (searchLights.size() == 1)
        glUniform1i(drawShadowMapLocation, TextureUnit::kFirstShadowMap + ShadowMapOf(searchLights[0]));
    build.drawLights = lamps;
    build.drawShadowLights = searchLights;
    build.drawLightsKnown = true;
}

int RenderPass::ShadowMapOf(GLint light) const {
    // Shadow maps are numbered in registration order, counting only shadow-casting lights.
    int map = 0;
    for (GLint i = 0; i < light; ++i)
        map += spotLights[static_cast<size_t>(i)]->shadowCasting ? 1 : 0;
    return map;
}

void RenderPass::BindLights(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) {
    auto path = [](size_t count) { return count == 0 ? kNoLamp : count == 1 ? kOneLamp : kLampLoop; };
    BindLampPaths(path(lamps.size()), path(searchLights.size()));
    UploadLightLists(lamps, searchLights);
}

void RenderPass::SelectLightsFor(const BoundingBox& box) {
    // Reused from draw to draw (one thread draws).
    static std::vector<GLint> lamps, searchLights;
    CollectLights([&box](const SpotCone& cone) { return cone.MayReach(box); }, lamps, searchLights);
    BindLights(lamps, searchLights);
}

void RenderPass::DrawLit(const BoundingBox& box, const std::function<void()>& draw) {
    // Reused from draw to draw (one thread draws).
    static std::vector<GLint> lamps, searchLights;
    static const std::vector<GLint> noSearchLights;
    CollectLights([&box](const SpotCone& cone) { return cone.MayReach(box); }, lamps, searchLights);

    // The pixels where the search lights can light the box: those whose lit part of it shows.
    const Camera& camera = *engine->renderingCamera;
    const glm::ivec4 wholeView(0, 0, camera.width, camera.height);
    glm::ivec2 from(0), to(0);
    size_t kept = 0;
    for (const GLint light : searchLights) {
        BoundingBox part;
        if (!spotCones[static_cast<size_t>(light)].LitPart(box, part))
            continue;
        const glm::ivec4 rect = camera.PixelRect(part);
        if (rect.z <= 0 || rect.w <= 0)
            continue;
        from = kept == 0 ? glm::ivec2(rect) : glm::min(from, glm::ivec2(rect));
        to = kept == 0 ? glm::ivec2(rect) + glm::ivec2(rect.z, rect.w)
                       : glm::max(to, glm::ivec2(rect) + glm::ivec2(rect.z, rect.w));
        searchLights[kept++] = light;
    }
    searchLights.resize(kept);
    const glm::ivec4 lit(from, to - from);
    // The water cameras' pictures run no shadow lookups (see the material): there a search
    // light costs too little to pay for the extra draws.
    if (camera.enableClipping || searchLights.empty() || lit == wholeView) {
        BindLights(lamps, searchLights);
        draw();
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(lit.x, lit.y, lit.z, lit.w);
    BindLights(lamps, searchLights);
    draw();
    // The rest of the view: below and above the lit rectangle, then beside it.
    BindLights(lamps, noSearchLights);
    const glm::ivec4 rest[] = {
        {0, 0, wholeView.z, lit.y},
        {0, to.y, wholeView.z, wholeView.w - to.y},
        {0, lit.y, lit.x, lit.w},
        {to.x, lit.y, wholeView.z - to.x, lit.w},
    };
    for (const glm::ivec4& strip : rest) {
        if (strip.z <= 0 || strip.w <= 0)
            continue;
        glScissor(strip.x, strip.y, strip.z, strip.w);
        draw();
    }
    glDisable(GL_SCISSOR_TEST);
}

void RenderPass::SetSea(const BoundingBox& box, float plane) {
    seaBox = box;
    seaPlane = plane;
    hasSea = true;
}

bool RenderPass::EyeUnderSea(const Camera& camera) const {
    return hasSea && !camera.enableClipping && camera.EyePosition().y < seaPlane;
}

bool RenderPass::HiddenUnderSea(const BoundingBox& box) const {
    const Camera* camera = engine->renderingCamera;
    if (!hasSea || camera->enableClipping)
        return false;
    const glm::vec3 seaMin = seaBox.corner, seaMax = seaBox.corner + seaBox.size;
    const glm::vec3 boxMax = box.corner + box.size;
    const glm::vec3 eye = camera->EyePosition();
    // Above the sea by more than the near plane, so the surface between the eye and anything
    // below it is drawn; inside the sea's square, as the box is, so that the straight line
    // between them crosses the surface and not the open edge beyond it.
    const bool eyeAbove = eye.y > seaMax.y + camera->nearPlane && eye.x > seaMin.x && eye.x < seaMax.x &&
                          eye.z > seaMin.z && eye.z < seaMax.z;
    const bool boxBelow = boxMax.y < seaMin.y && box.corner.x >= seaMin.x && boxMax.x <= seaMax.x &&
                          box.corner.z >= seaMin.z && boxMax.z <= seaMax.z;
    return eyeAbove && boxBelow;
}

void RenderPass::End() {
    if (engine->renderingCamera->enableClipping)
        glDisable(GL_CLIP_DISTANCE0);
    // Leave the lit build bound, with its locations, for whoever looks next.
    UseBuild(BuildIndex(kRenderLit, false));
}

} // namespace Engine
