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

uint64_t DepthPass::ContentsDigest() {
    const Camera* camera = engine->renderingCamera;
    drawing.clear();
    Digest digest;
    digest.Add(camera->projection);
    digest.Add(camera->view);
    digest.Add(camera->width);
    digest.Add(camera->height);
    digest.Add(engine->debug.frustumCulling);
    digest.Add(engine->debug.wireframe);
    for (size_t i = 0; i < operations.size(); ++i) {
        const auto* depth = dynamic_cast<const DepthRenderOperation*>(operations[i]);
        if (!depth) {
            // A draw of another kind is not known to this digest: the map is always redrawn.
            digest.Add(++unknownDraws);
            drawing.push_back(operations[i]);
            continue;
        }
        if (!depth->WouldDraw())
            continue;
        drawing.push_back(operations[i]);
        digest.Add(i);
        digest.Add(depth->WorldMatrix());
    }
    return digest.Value();
}

void DepthPass::Run() {
    Camera* camera = engine->renderingCamera;
    const uint64_t contents = ContentsDigest();
    if (contents == camera->shadowMapContents)
        return;
    Begin();
    for (Operation* operation : drawing) {
        if (auto* depth = dynamic_cast<DepthRenderOperation*>(operation))
            depth->Draw();
        else
            operation->Execute();
    }
    End();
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
}

void DepthPass::Begin() {
    // Only the square around the light's cone is cleared and drawn: outside it the scene
    // material never takes a shadow into account (the light adds nothing there).
    // Culling off (F8) draws the whole map.
    const Camera* camera = engine->renderingCamera;
    const int half = engine->debug.frustumCulling ? camera->LightConeHalfSize() : std::max(camera->width, camera->height) / 2;
    glEnable(GL_SCISSOR_TEST);
    glScissor(camera->width / 2 - half, camera->height / 2 - half, 2 * half, 2 * half);
    // The shadow framebuffer has no colour buffer.
    glClear(GL_DEPTH_BUFFER_BIT);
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
