#include "render/MeshDrawing.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "render/Camera.h"
#include "render/RenderPass.h"
#include "resources/Mesh.h"

namespace Engine {

BoundingBox TransformBox(const glm::mat4& world, const glm::vec3& localMin, const glm::vec3& localMax) {
    // Per world axis, each local axis contributes the smaller and the larger of its two
    // scaled extents.
    glm::vec3 min(world[3]), max(world[3]);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float a = world[c][r] * localMin[c];
            const float b = world[c][r] * localMax[c];
            min[r] += std::min(a, b);
            max[r] += std::max(a, b);
        }
    }
    return BoundingBox{min, max - min};
}

void TransformMeshBoxes(const Mesh& mesh, const glm::mat4& world, BoundingBox& meshBox,
                        std::vector<BoundingBox>& blockBoxes) {
    meshBox = TransformBox(world, mesh.boundsMin, mesh.boundsMax);
    blockBoxes.resize(mesh.blocks.size());
    for (size_t b = 0; b < mesh.blocks.size(); ++b)
        blockBoxes[b] = TransformBox(world, mesh.blocks[b].boundsMin, mesh.blocks[b].boundsMax);
}

bool CanSkipBox(const BoundingBox& box, const Camera& camera, const RenderPass* scene) {
    return camera.CanSkip(box) || (scene && scene->sea.HiddenUnderSea(box, camera));
}

namespace {
// Where the far cuts are measured from: the player's eye, so that the sea's pictures and the
// shadow maps hold the island the player sees. Null: every block at full detail.
const glm::vec3* CoarseCutEye(const Camera& camera, glm::vec3& eye) {
    const GameEngine* engine = camera.entity ? camera.entity->engine : nullptr;
    if (!engine || engine->settings.terrainDetail != PlayerSettings::Detail::kFast)
        return nullptr;
    eye = (engine->playerCamera ? *engine->playerCamera : camera).EyePosition();
    return &eye;
}

bool FromFarCut(const MeshBlock& block, const BoundingBox& box, const glm::vec3* cutEye) {
    return cutEye && block.coarseCount > 0 && box.DistanceTo(*cutEye) >= FarCut::kBlockDistance;
}
} // namespace

uint64_t FarCutBlocks(const Mesh& mesh, const std::vector<BoundingBox>& blockBoxes, const Camera& camera) {
    if (mesh.blocks.empty() || blockBoxes.size() != mesh.blocks.size() || mesh.coarseIndices.empty())
        return 0;
    glm::vec3 eyeStorage;
    const glm::vec3* cutEye = CoarseCutEye(camera, eyeStorage);
    uint64_t digest = 0;
    for (size_t b = 0; b < mesh.blocks.size(); ++b)
        if (FromFarCut(mesh.blocks[b], blockBoxes[b], cutEye))
            digest = (digest ^ (b + 1)) * 1099511628211ull;
    return digest;
}

void DrawMeshParts(const Mesh& mesh, const BoundingBox& meshBox, const std::vector<BoundingBox>& blockBoxes,
                   const Camera& camera, bool cull, RenderPass* scene) {
    glBindVertexArray(mesh.vao);
    const bool hasBlocks = !mesh.blocks.empty() && blockBoxes.size() == mesh.blocks.size();
    glm::vec3 eyeStorage;
    const glm::vec3* cutEye = hasBlocks && !mesh.coarseIndices.empty() ? CoarseCutEye(camera, eyeStorage) : nullptr;
    if (!hasBlocks || (!cull && !cutEye)) {
        // Primitive restart is turned on only around the draw of a mesh that uses it; the
        // blocks' ranges below never contain the restart index.
        const bool restart = mesh.restartIndex != Mesh::kNoRestart;
        if (restart) {
            glEnable(GL_PRIMITIVE_RESTART);
            glPrimitiveRestartIndex(mesh.restartIndex);
        }
        auto drawWhole = [&mesh] {
            glDrawElements(mesh.drawMode, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
        };
        if (scene && cull) {
            scene->DrawMeshBlock(mesh, meshBox, drawWhole);
        } else {
            // Without culling, every lamp that may reach the mesh lights all of it.
            if (scene) {
                scene->UseGroundDetailFor(mesh, meshBox);
                scene->SelectLightsFor(meshBox);
            }
            drawWhole();
        }
        if (restart)
            glDisable(GL_PRIMITIVE_RESTART);
        return;
    }
    // Reused from draw to draw: the game draws from one thread.
    static std::vector<std::pair<float, size_t>> visible;
    visible.clear();
    const glm::vec3 eye = camera.EyePosition();
    for (size_t b = 0; b < blockBoxes.size(); ++b)
        if (!cull || !CanSkipBox(blockBoxes[b], camera, scene))
            visible.emplace_back(blockBoxes[b].DistanceTo(eye), b);
    std::sort(visible.begin(), visible.end());
    // Without culling, every lamp that may reach the mesh lights all of it.
    if (!cull && scene) {
        scene->UseGroundDetailFor(mesh, meshBox);
        scene->SelectLightsFor(meshBox);
    }
    for (const auto& [distance, b] : visible) {
        const MeshBlock& block = mesh.blocks[b];
        const bool coarse = FromFarCut(block, blockBoxes[b], cutEye);
        auto drawBlock = [&block, &mesh, coarse] {
            if (coarse)
                glDrawElements(GL_TRIANGLES, block.coarseCount, GL_UNSIGNED_INT, block.coarseOffset);
            else
                glMultiDrawElements(mesh.drawMode, block.counts.data(), GL_UNSIGNED_INT, block.offsets.data(),
                                    static_cast<GLsizei>(block.counts.size()));
        };
        if (scene && cull)
            scene->DrawMeshBlock(mesh, blockBoxes[b], drawBlock);
        else
            drawBlock();
    }
}

} // namespace Engine
