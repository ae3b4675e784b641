#include "render/DepthPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "engine/GameEngine.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/ShaderProgram.h"
#include "render/ShaderTable.h"

namespace Engine {

namespace {
// FNV-1a, 64 bits: a cheap digest of the state that decides a shadow map's contents.
class Digest {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& item) {
        Add(&item, sizeof item);
    }
    uint64_t Value() const { return value | 1u; } // 0 stays "nothing known"

private:
    uint64_t value = 14695981039346656037ull;
};
} // namespace

DepthPass::DepthPass(GameEngine* engine) : Pass(engine) {}

uint64_t DepthPass::LightDigest() const {
    const Camera* camera = engine->renderingCamera;
    Digest digest;
    digest.Add(camera->projection);
    digest.Add(camera->view);
    digest.Add(camera->width);
    digest.Add(camera->height);
    digest.Add(engine->debug.frustumCulling);
    digest.Add(engine->debug.wireframe);
    return digest.Value();
}

uint64_t DepthPass::ContentsDigest() {
    drawing.clear();
    casters.clear();
    light = LightDigest();
    Digest digest;
    digest.Add(light);
    for (size_t i = 0; i < operations.size(); ++i) {
        auto* depth = dynamic_cast<DepthRenderOperation*>(operations[i]);
        if (!depth) {
            // A draw of another kind is not known to this digest: the map is always redrawn.
            digest.Add(++unknownDraws);
            drawing.push_back({operations[i], -1});
            continue;
        }
        if (!depth->WouldDraw())
            continue;
        const StillCasterCache::Caster caster{i, depth, depth->WorldMatrix(), depth->FarCuts()};
        drawing.push_back({depth, static_cast<int>(casters.size())});
        casters.push_back(caster);
        digest.Add(i);
        digest.Add(caster.world);
        digest.Add(caster.farCuts);
    }
    return digest.Value();
}

void DepthPass::Run() {
    Camera* camera = engine->renderingCamera;
    const uint64_t contents = ContentsDigest();
    if (contents == camera->shadowMapContents)
        return;
    StillCasterCache& cache = camera->stillCasters;
    const glm::ivec4 square = DrawnSquare();
    Begin();
    lastDraws = 0;
    copyUsed = cache.Covers(light, casters, kept);
    if (copyUsed) {
        cache.Restore(camera->framebuffer, square);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        // What stayed put since the last map of this light is drawn first and kept, so that
        // the next map can start from it.
        kept = cache.StayedPut(light, casters);
        if (std::find(kept.begin(), kept.end(), true) != kept.end()) {
            for (const Draw& draw : drawing)
                if (draw.caster >= 0 && kept[static_cast<size_t>(draw.caster)])
                    DrawCaster(draw);
            cache.Keep(light, casters, kept, camera->framebuffer, camera->width, square);
        } else {
            cache.Forget();
        }
    }
    // The rest: what moved, or came into the cone, since.
    for (const Draw& draw : drawing)
        if (draw.caster < 0 || !kept[static_cast<size_t>(draw.caster)])
            DrawCaster(draw);
    End();
    cache.RememberDrawn(light, casters);
    camera->shadowMapContents = contents;
}

DepthPass::~DepthPass() { delete program; }

void DepthPass::Init() {
    program = new ShaderProgram(ShaderFile::kDepthVertex, ShaderFile::kDepthFragment);
    program->Load();
    mvpLocation = glGetUniformLocation(program->programId, "MVP");
}

void DepthPass::Release() {
    Pass::Release();
    if (program)
        program->Release();
}

void DepthPass::ClearScene() {
    Pass::ClearScene();
    drawing.clear();
    casters.clear();
}

void DepthPass::DrawCaster(const Draw& draw) {
    if (draw.caster >= 0)
        static_cast<DepthRenderOperation*>(draw.operation)->Draw();
    else
        draw.operation->Execute();
    ++lastDraws;
}

glm::ivec4 DepthPass::DrawnSquare() const {
    // Only the square around the light's cone is cleared and drawn: outside it the scene
    // material never takes a shadow into account (the light adds nothing there).
    // Culling off (F8) draws the whole map.
    const Camera* camera = engine->renderingCamera;
    const int half = engine->debug.frustumCulling ? camera->LightConeHalfSize() : std::max(camera->width, camera->height) / 2;
    return {camera->width / 2 - half, camera->height / 2 - half, 2 * half, 2 * half};
}

void DepthPass::Begin() {
    const glm::ivec4 square = DrawnSquare();
    glEnable(GL_SCISSOR_TEST);
    glScissor(square.x, square.y, square.z, square.w);
    glUseProgram(program->programId);
}

void DepthPass::End() {
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
}

void DepthPass::SetModelMatrix(const glm::mat4& worldMatrix) {
    const Camera* camera = engine->renderingCamera;
    const glm::mat4 mvp = camera->projection * camera->view * worldMatrix;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
}

} // namespace Engine
