#include "render/RenderPass.h"

#include <algorithm>
#include <array>

#include "engine/GameEngine.h"
#include "engine/Operation.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/GroundDetailChoice.h"
#include "render/SceneDraw.h"
#include "render/ShaderProgram.h"
#include "render/SpotLight.h"

namespace Engine {

namespace {
// Screens are drawn flat, each at a depth of its own: the newest at the near plane's depth,
// every older one a step further back, so the newest covers the others whichever of them is
// drawn first (opaque screens go before the scene, additive ones after it). None goes further
// back than where the material pins screens (clip z at -0.9999 w), just behind the near plane,
// so the scene stays behind them all; past 200 newer screens an old one stays there.
constexpr double kFarthestScreenDepth = 0.00005;
// Four steps of the 24-bit depth buffer, so that rounding never merges two neighbours.
constexpr double kScreenDepthStep = 4.0 / (1 << 24);

// What of rectangle `outer` lies outside `inner` (which lies within it), as four strips:
// below and above `inner`, then beside it; empty ones have no area.
std::array<glm::ivec4, 4> RectAround(const glm::ivec4& outer, const glm::ivec4& inner) {
    const glm::ivec2 outerTo = glm::ivec2(outer) + glm::ivec2(outer.z, outer.w);
    const glm::ivec2 innerTo = glm::ivec2(inner) + glm::ivec2(inner.z, inner.w);
    return {glm::ivec4(outer.x, outer.y, outer.z, inner.y - outer.y),
            glm::ivec4(outer.x, innerTo.y, outer.z, outerTo.y - innerTo.y),
            glm::ivec4(outer.x, inner.y, inner.x - outer.x, inner.w),
            glm::ivec4(innerTo.x, inner.y, outerTo.x - innerTo.x, inner.w)};
}

// Rectangle `a` cut to `b`; no area if they do not overlap.
glm::ivec4 RectInside(const glm::ivec4& a, const glm::ivec4& b) {
    const glm::ivec2 from = glm::max(glm::ivec2(a), glm::ivec2(b));
    const glm::ivec2 to = glm::min(glm::ivec2(a) + glm::ivec2(a.z, a.w), glm::ivec2(b) + glm::ivec2(b.z, b.w));
    return glm::ivec4(from, glm::max(to - from, glm::ivec2(0)));
}

// The lamp path that serves `count` lights of a kind.
int LampPathFor(size_t count) {
    return count == 0 ? SceneMaterial::kNoLamp : count == 1 ? SceneMaterial::kOneLamp : SceneMaterial::kLampLoop;
}
} // namespace

RenderPass::RenderPass(GameEngine* engine) : Pass(engine) {}

void RenderPass::Init() {
    material.Load();
    program = material.ProgramFor(kRenderLit, false);
    material.BindFor(kRenderLit, false);
}

void RenderPass::Release() {
    Pass::Release();
    material.Release();
}

void RenderPass::ClearScene() {
    Pass::ClearScene();
    spotLights.clear();
    directionalLight = nullptr;
    sea = SeaOcclusion();
    lightsDirty = true;
    materialDirty = true;
    reflectionTexture = refractionTexture = 0;
    blood = 0.0f;
    drawOrder.clear();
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

void RenderPass::TakeWaterTextures() {
    // Every camera that renders has its operation in the camera pass; a camera's texture is 0
    // before its target exists and after its release, so a deleted name is never sampled.
    reflectionTexture = refractionTexture = 0;
    for (const Operation* operation : engine->cameraPass->operations) {
        const auto* camera = dynamic_cast<const Camera*>(operation->component);
        if (camera && camera->providesReflection)
            reflectionTexture = camera->texture;
        if (camera && camera->providesRefraction)
            refractionTexture = camera->texture;
    }
}

void RenderPass::Begin() {
    Camera* camera = engine->renderingCamera;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera->enableClipping)
        glEnable(GL_CLIP_DISTANCE0);
    TakeWaterTextures();

    // Every build holds its own uniform values: each gets this run's. Draws that choose no
    // lights of their own get them all.
    lightSelection.Update();
    lightSelection.SelectAll();
    const bool underWater = sea.EyeUnderSea(*camera);
    material.Forget();
    for (int index = 0; index < material.BuildCount(); ++index) {
        material.Bind(index);
        SceneUniforms& uniforms = material.Uniforms();
        if (lightsDirty)
            uniforms.UploadLights(spotLights, directionalLight);
        if (materialDirty)
            uniforms.UploadMaterial(blood);
        uniforms.UploadCamera(*camera, underWater);
        // Positions, aims and light-space matrices move with their entities: every run.
        uniforms.UploadLightPlaces(spotLights, lightSelection.cones, directionalLight);
        uniforms.UploadWaterSamplers(reflectionTexture != 0, refractionTexture != 0);
        material.ForgetLightLists();
        UploadLightLists(lightSelection.lamps, lightSelection.searchLights);
    }
    lightsDirty = false;
    materialDirty = false;

    // Texture units are context state, shared by every build.
    int shadowMap = 0;
    for (const SpotLight* light : spotLights) {
        if (light->shadowCasting && shadowMap < ShaderLimit::kShadowMaps) {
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

bool RenderPass::PictureUnseen(const Camera& camera) const {
    return camera.enableClipping && (camera.providesReflection || camera.providesRefraction) &&
           engine->debug.frustumCulling && !sea.shownLastFrame;
}

void RenderPass::Run() {
    if (PictureUnseen(*engine->renderingCamera)) {
        // Nothing looks at the picture now; when the sea comes into view, it shows the haze
        // until the picture is drawn again, a frame or two later.
        GLfloat usual[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, usual);
        const float* haze = ShaderLook::kHorizon;
        glClearColor(haze[0], haze[1], haze[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(usual[0], usual[1], usual[2], usual[3]);
        return;
    }
    Begin();
    // Draw order for this camera: by layer, the opaque layer nearest first, ties and the other
    // layers in registration order. Each entry also holds its screen's number in registration
    // order, the order the screens were shown in (-1: no screen).
    drawOrder.clear();
    int screens = 0;
    const glm::vec3 eye = engine->renderingCamera->EyePosition();
    for (size_t i = 0; i < operations.size(); ++i) {
        const auto* draw = dynamic_cast<const SceneDraw*>(operations[i]);
        const SceneDraw::Layer layer = draw ? draw->DrawLayer() : SceneDraw::kOpaqueLayer;
        const float distance = draw && layer == SceneDraw::kOpaqueLayer ? draw->DistanceFrom(eye) : 0.0f;
        const int screen = draw && draw->IsScreen() && !draw->StaysOnTop() ? screens++ : -1;
        drawOrder.emplace_back(static_cast<int>(layer), distance, i, screen);
    }
    // Screens that stay on top count as shown after all the others.
    for (auto& entry : drawOrder) {
        const auto* draw = dynamic_cast<const SceneDraw*>(operations[std::get<2>(entry)]);
        if (draw && draw->IsScreen() && draw->StaysOnTop())
            std::get<3>(entry) = screens++;
    }
    std::sort(drawOrder.begin(), drawOrder.end());
    // Mesa's software renderer bins a draw on this thread and queues the full scenes for its
    // own threads without waiting for them. Wireframe (F3) lines cost it far more to bin than
    // the triangles they outline, so a wireframe frame could queue a few hundred MB of scenes
    // at once, and the heap keeps its high-water mark for good (src/engine/Main.cpp). In
    // wireframe each draw is waited for, which costs those frames next to nothing: their time
    // goes to the shading threads anyway.
    const bool waitForEachDraw = engine->debug.wireframe;
    // A view drawn smaller than the window gets its screens after it is scaled up, at the
    // window's own pixels: the scene first, then the screens.
    const Camera& camera = *engine->renderingCamera;
    const bool scaledUp = camera.scaledUpToWindow && camera.framebuffer != 0;
    if (scaledUp) {
        DrawInOrder(screens, false, true, waitForEachDraw);
        ScaleUpToWindow(camera);
        DrawInOrder(screens, true, false, waitForEachDraw);
    } else {
        DrawInOrder(screens, true, true, waitForEachDraw);
    }
    End();
}

void RenderPass::ScaleUpToWindow(const Camera& camera) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, camera.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, camera.width, camera.height, 0, 0, engine->width, engine->height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, engine->width, engine->height);
    // The screens lie in front of one another by their depths alone.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void RenderPass::DrawInOrder(int screens, bool drawScreens, bool drawScene, bool waitForEachDraw) {
    for (const auto& entry : drawOrder) {
        Operation* operation = operations[std::get<2>(entry)];
        const int screen = std::get<3>(entry);
        if (!(screen < 0 ? drawScene : drawScreens))
            continue;
        if (screen < 0) {
            operation->Execute();
        } else {
            const int newer = screens - 1 - screen;
            const double depth = std::min(newer * kScreenDepthStep, kFarthestScreenDepth);
            glDepthRange(depth, depth);
            operation->Execute();
            glDepthRange(0.0, 1.0);
        }
        if (waitForEachDraw)
            glFinish();
    }
}

void RenderPass::End() {
    if (engine->renderingCamera->enableClipping)
        glDisable(GL_CLIP_DISTANCE0);
    // Leave the lit build bound, with its locations, for whoever looks next.
    material.BindFor(kRenderLit, false);
}

void RenderPass::UseProgramFor(int renderType, bool specularMap) {
    material.BindFor(renderType, engine->renderingCamera->enableClipping, specularMap);
}

void RenderPass::SetDrawInputs(const DrawInputs& inputs) {
    drawInputs = inputs;
    material.Uniforms().UploadDrawInputs(drawInputs);
}

void RenderPass::UseGroundDetailFor(const Mesh& mesh, const BoundingBox& box) {
    if (!mesh.groundDetail)
        return;
    const Camera& camera = *engine->renderingCamera;
    const bool detail = DrawsGroundDetail(mesh, box, camera, engine->settings.groundDetail);
    if (material.BoundVariant().groundDetail == detail)
        return;
    // The terrain has no specular map: its builds are the lit ones without.
    material.BindFor(kRenderLit, camera.enableClipping, false, detail);
    material.Uniforms().UploadDrawInputs(drawInputs);
}

void RenderPass::UploadLightLists(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) {
    if (material.HoldsLightLists(lamps, searchLights))
        return;
    // A build for one search light reads its map through a sampler of its own.
    const int shadowMapUnit =
        searchLights.size() == 1 ? TextureUnit::kFirstShadowMap + lightSelection.ShadowMapOf(searchLights[0]) : -1;
    material.SetLightLists(lamps, searchLights, shadowMapUnit);
}

void RenderPass::BindLights(const std::vector<GLint>& lamps, const std::vector<GLint>& searchLights) {
    if (material.BindLampPaths(LampPathFor(lamps.size()), LampPathFor(searchLights.size())))
        material.Uniforms().UploadDrawInputs(drawInputs);
    UploadLightLists(lamps, searchLights);
}

void RenderPass::SelectLightsReaching(const BoundingBox& box) {
    if (engine->renderingCamera->LeavesLampsOff(box))
        lightSelection.SelectNone();
    else
        lightSelection.SelectFor(box);
}

void RenderPass::SelectLightsFor(const BoundingBox& box) {
    SelectLightsReaching(box);
    BindLights(lightSelection.lamps, lightSelection.searchLights);
}

void RenderPass::DrawMeshBlock(const Mesh& mesh, const BoundingBox& box, const std::function<void()>& draw) {
    UseGroundDetailFor(mesh, box);
    if (!material.BoundVariant().groundDetail) {
        DrawLit(box, draw);
        return;
    }
    const Camera& camera = *engine->renderingCamera;
    const glm::vec3 eye = camera.EyePosition();
    const glm::vec3 reach(ShaderLook::kGroundDetailFadeEnd);
    // What of the box lies within the detail's reach (a box around the eye holds the sphere of it).
    const glm::vec3 from = glm::max(box.corner, eye - reach);
    const glm::vec3 to = glm::min(box.corner + box.size, eye + reach);
    glm::ivec4 shown = camera.PixelRect(box);
    if (shown.z <= 0 || shown.w <= 0)
        shown = glm::ivec4(0, 0, camera.width, camera.height);
    const glm::ivec4 near = RectInside(camera.PixelRect(BoundingBox{from, glm::max(to - from, glm::vec3(0.0f))}), shown);
    if (near == shown) {
        DrawLit(box, draw);
        return;
    }
    const bool nearShows = near.z > 0 && near.w > 0;
    if (nearShows)
        DrawLit(box, draw, &near);
    // The rest of the block's picture (all of it where its near ground is out of view).
    material.BindFor(kRenderLit, camera.enableClipping, false, false);
    material.Uniforms().UploadDrawInputs(drawInputs);
    if (!nearShows) {
        DrawLit(box, draw);
        return;
    }
    for (const glm::ivec4& rest : RectAround(shown, near))
        if (rest.z > 0 && rest.w > 0)
            DrawLit(box, draw, &rest);
}

void RenderPass::DrawLit(const BoundingBox& box, const std::function<void()>& draw, const glm::ivec4* within) {
    SelectLightsReaching(box);
    const Camera& camera = *engine->renderingCamera;
    const glm::ivec4 lit = lightSelection.KeepSearchLightsShowingIn(box, camera);
    const std::vector<GLint>& lamps = lightSelection.lamps;
    const std::vector<GLint>& searchLights = lightSelection.searchLights;
    const glm::ivec4 wholeView(0, 0, camera.width, camera.height);
    // Where the box can show at all; a box the rectangle maths cannot place keeps the view.
    glm::ivec4 shown = camera.PixelRect(box);
    if (shown.z <= 0 || shown.w <= 0)
        shown = wholeView;
    if (within) {
        shown = RectInside(shown, *within);
        if (shown.z <= 0 || shown.w <= 0)
            return;
    }
    const glm::ivec2 shownTo = glm::ivec2(shown) + glm::ivec2(shown.z, shown.w);
    const glm::ivec2 litFrom = glm::clamp(glm::ivec2(lit), glm::ivec2(shown), shownTo);
    const glm::ivec2 litTo = glm::clamp(glm::ivec2(lit) + glm::ivec2(lit.z, lit.w), glm::ivec2(shown), shownTo);
    // One draw over all the box shows: scissored only when it must stay within a rectangle.
    auto drawShown = [&] {
        if (within) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(shown.x, shown.y, shown.z, shown.w);
        }
        draw();
        if (within)
            glDisable(GL_SCISSOR_TEST);
    };
    // The water cameras' pictures run no shadow lookups (see the material): there a search
    // light costs too little to pay for the extra draws. Where the lit part covers all the box
    // shows, the build with the search lights draws it once, unscissored.
    if (camera.enableClipping || searchLights.empty() || (litFrom == glm::ivec2(shown) && litTo == shownTo)) {
        BindLights(lamps, searchLights);
        drawShown();
        return;
    }
    // Nothing lit where the box shows (a pixel's rounding apart): one draw without them.
    if (litTo.x <= litFrom.x || litTo.y <= litFrom.y) {
        BindLights(lamps, {});
        drawShown();
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(litFrom.x, litFrom.y, litTo.x - litFrom.x, litTo.y - litFrom.y);
    BindLights(lamps, searchLights);
    draw();
    // The rest of the box's picture: below and above the lit rectangle, then beside it.
    const std::vector<GLint> noSearchLights;
    BindLights(lamps, noSearchLights);
    const glm::ivec4 litRect(litFrom, litTo - litFrom);
    for (const glm::ivec4& strip : RectAround(shown, litRect)) {
        if (strip.z <= 0 || strip.w <= 0)
            continue;
        glScissor(strip.x, strip.y, strip.z, strip.w);
        draw();
    }
    glDisable(GL_SCISSOR_TEST);
}

} // namespace Engine
