#pragma once
// MeshDrawing: the draw calls every mesh goes through, shared by models and the sea. A grid
// mesh (terrain, sea) is drawn block by block: only the blocks the rendering camera can see,
// nearest first, so that the depth test rejects hidden pixels before they are shaded.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "render/BoundingBox.h"

namespace Engine {

class Camera;
class RenderPass;
struct Mesh;

// The exact axis-aligned box around a local box moved by `world`.
BoundingBox TransformBox(const glm::mat4& world, const glm::vec3& localMin, const glm::vec3& localMax);

// Boxes of the mesh and of each of its blocks, in world space, for `world`.
void TransformMeshBoxes(const Mesh& mesh, const glm::mat4& world, BoundingBox& meshBox,
                        std::vector<BoundingBox>& blockBoxes);

// Whether `box` can be left out of `camera`'s view: the camera can skip it, or, for a lit draw
// of the scene pass (`scene` given), the sea hides it.
bool CanSkipBox(const BoundingBox& box, const Camera& camera, const RenderPass* scene);

// Draws `mesh` (its vertex array bound here). With `cull`, a grid mesh draws only the blocks
// CanSkipBox() keeps, nearest to the camera first; without it, or for other meshes, the whole
// mesh in one call. A grid block at least FarCut::kBlockDistance from the player's eye
// is drawn from its far cut, culling or not, unless the settings ask for the full terrain.
// `scene`, given for a lit draw of the scene pass, also chooses the spot lights of each draw by
// its box, and for a terrain with the ground's detail maps the build with or without the
// detail and where (RenderPass::DrawMeshBlock).
void DrawMeshParts(const Mesh& mesh, const BoundingBox& meshBox, const std::vector<BoundingBox>& blockBoxes,
                   const Camera& camera, bool cull, RenderPass* scene);

// Which blocks of a grid mesh DrawMeshParts() draws from their far cut for `camera` now, as a
// digest; 0 when none is. A kept shadow map holds the island's shape as it was drawn, so it
// must be drawn again when a block changes its cut.
uint64_t FarCutBlocks(const Mesh& mesh, const std::vector<BoundingBox>& blockBoxes, const Camera& camera);

} // namespace Engine
