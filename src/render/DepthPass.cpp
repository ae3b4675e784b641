#include "render/DepthPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/GameEngine.h"
#include "render/Camera.h"
#include "render/ShaderProgram.h"

namespace Engine {

DepthPass::DepthPass(GameEngine* engine) : Pass(engine) {}

DepthPass::~DepthPass() { delete program; }

void DepthPass::Init() {
    program = new ShaderProgram("materials/depth_material.vert", "materials/depth_material.frag");
    program->Load();
    mvpLocation = glGetUniformLocation(program->programId, "MVP");
}

void DepthPass::Release() {
    if (program)
        program->Release();
}

void DepthPass::Begin() {
    // The shadow framebuffer has no colour buffer.
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program->programId);
}

void DepthPass::End() {
    glUseProgram(0);
    glBindVertexArray(0);
}

void DepthPass::SetModelMatrix(const glm::mat4& worldMatrix) {
    const Camera* camera = engine->activeCamera;
    const glm::mat4 mvp = camera->projection * camera->view * worldMatrix;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
}

} // namespace Engine
