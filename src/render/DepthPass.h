#pragma once
// DepthPass: renders the depth of shadow-casting geometry into a spot light's shadow map.
// Run by each shadow-casting light's camera, which binds its depth-only framebuffer first.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/Pass.h"

namespace Engine {

class ShaderProgram;

class DepthPass : public Pass {
public:
    ShaderProgram* program = nullptr; // the depth material (owned)
    GLint mvpLocation = -2;           // -2: not looked up yet

    explicit DepthPass(GameEngine* engine);
    ~DepthPass() override;

    // Draws the rendering camera's shadow map, unless the map holds what it would draw already:
    // the same light space, the same switches, the same casters at the same places. A parked
    // helicopter's map then costs nothing from frame to frame.
    void Run() override;
    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;
    void ClearScene() override;

    // MVP = shadow camera projection × view × worldMatrix, for the next draw.
    void SetModelMatrix(const glm::mat4& worldMatrix);

    // A digest of what the pass would draw for the rendering camera now; never 0. Keeps those
    // operations in `drawing`, for Run() to draw without asking each again.
    uint64_t ContentsDigest();

private:
    // The operations the last digest found drawing, in pass order; reused from map to map.
    std::vector<Operation*> drawing;
    // Counts digests taken with an operation the digest cannot see into, so that each differs.
    uint64_t unknownDraws = 0;
};

} // namespace Engine
