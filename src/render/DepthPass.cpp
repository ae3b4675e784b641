#include "render/DepthPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "engine/GameEngine.h"
#include "render/Camera.h"
#include "render/ShaderProgram.h"
#include "render/ShaderTable.h"

namespace Engine {

DepthPass::DepthPass(GameEngine* engine) : Pass(engine) {}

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
