#pragma once
// DepthPass: renders the depth of shadow-casting geometry into a spot light's shadow map.
// Run by each shadow-casting light's camera, which binds its depth-only framebuffer first.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "engine/Pass.h"

namespace Engine {

class ShaderProgram;

class DepthPass : public Pass {
public:
    ShaderProgram* program = nullptr; // the depth material (owned)
    GLint mvpLocation = -2;           // -2: not looked up yet

    explicit DepthPass(GameEngine* engine);
    ~DepthPass() override;

    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;

    // MVP = shadow camera projection × view × worldMatrix, for the next draw.
    void SetModelMatrix(const glm::mat4& worldMatrix);
};

} // namespace Engine
