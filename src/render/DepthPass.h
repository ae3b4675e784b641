#pragma once
// DepthPass: renders the depth of shadow-casting geometry into a spot light's shadow map.
// Run by each shadow-casting light's camera, which binds its depth-only framebuffer first.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/Pass.h"
#include "render/StillCasterCache.h"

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
    // helicopter's map then costs nothing from frame to frame. A light that stays still keeps
    // a copy of its casters that stay put (StillCasterCache): while something crosses its
    // cone, the map is that copy and the crossing caster drawn on top.
    void Run() override;
    void Begin() override;
    void End() override;
    void Init() override;
    void Release() override;
    void ClearScene() override;

    // The last map drawn: whether it started from the still casters' copy, and how many draws
    // it made (the kept casters drawn before their copy was taken count too).
    bool copyUsed = false;
    int lastDraws = 0;

    // MVP = shadow camera projection × view × worldMatrix, for the next draw.
    void SetModelMatrix(const glm::mat4& worldMatrix);

    // A digest of what the pass would draw for the rendering camera now; never 0. Keeps those
    // operations in `drawing`, for Run() to draw without asking each again.
    uint64_t ContentsDigest();

private:
    // An operation the last digest found drawing, and its place in `casters` (-1: a draw of
    // another kind, never kept).
    struct Draw {
        Operation* operation;
        int caster;
    };
    // What the last digest found drawing, in pass order; reused from map to map.
    std::vector<Draw> drawing;
    std::vector<StillCasterCache::Caster> casters; // its depth draws
    std::vector<bool> kept;                        // by caster: in the map before the rest
    uint64_t light = 0;                            // the last digest's LightDigest()
    // The light's projection, view and map size, and the switches that change how every
    // caster draws.
    uint64_t LightDigest() const;
    // The map's square that Begin() scissors to.
    glm::ivec4 DrawnSquare() const;
    void DrawCaster(const Draw& draw);

    // Counts digests taken with an operation the digest cannot see into, so that each differs.
    uint64_t unknownDraws = 0;
};

} // namespace Engine
