#pragma once
// Mesh: one unit of GPU geometry (vertices, indices, material textures) produced by a
// renderable resource. The vertex layout is the contract with the shaders: attribute 0
// position, 1 normal, 2 texture coordinates; tangent and bitangent travel unused.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

class TextureRenderable;

namespace Engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
    glm::vec3 tangent;
    glm::vec3 bitangent;
};
static_assert(sizeof(Vertex) == 56, "the GPU layout assumes 14 tightly packed floats");

// A rectangle of a grid mesh's quads with bounds of its own: one range of the mesh's element
// buffer per strip row, all drawn by one multi-draw. Cameras skip the blocks they cannot see
// while every block still uses the mesh's one vertex buffer, so no seam can open between them.
struct MeshBlock {
    std::vector<GLsizei> counts;       // indices in each range
    std::vector<const void*> offsets;  // byte offset of each range in the element buffer
    // The block's far cut: triangles (GL_TRIANGLES) at half the resolution inside the block and
    // at the full one along its border, so that it meets any neighbour without a crack. 0: the
    // block has none.
    GLsizei coarseCount = 0;
    const void* coarseOffset = nullptr; // byte offset in the element buffer
    glm::vec3 boundsMin{0.0f};         // object space
    glm::vec3 boundsMax{0.0f};
};

// Values of `renderType`, handed to the scene material.
enum RenderType : int { kRenderLit = 0, kRenderSprite = 1, kRenderWater = 2, kRenderSkybox = 3 };

struct Mesh {
    static constexpr uint32_t kNoRestart = 0xFFFFFFFFu;

    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    uint32_t restartIndex = kNoRestart; // primitive-restart index, or kNoRestart
    GLenum drawMode = GL_TRIANGLES;
    int renderType = kRenderLit;
    glm::vec3 boundsMin{0.0f}; // object space, from the vertices at SetupBuffers()
    glm::vec3 boundsMax{0.0f};
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // The blocks' far cuts (see MeshBlock), in the element buffer after `indices`.
    std::vector<uint32_t> coarseIndices;
    std::vector<MeshBlock> blocks; // a grid mesh's blocks, covering all of `indices`; else empty
    std::vector<TextureRenderable*> diffuseTexture;  // drawing needs exactly one (not owned)
    std::vector<TextureRenderable*> specularTexture; // none or one (not owned)
    std::vector<TextureRenderable*> normalTexture;   // imported, not drawn (not owned)
    std::vector<TextureRenderable*> heightTexture;   // imported, not drawn (not owned)
    // A terrain's fine detail near the eye (resources/GroundDetailMaps.h): its layers' detail
    // image and each layer's share per height sample; both or neither (not owned).
    TextureRenderable* groundDetail = nullptr;
    TextureRenderable* layerShares = nullptr;
    bool materialProblemReported = false; // the drawing printed once why it skips this mesh

    Mesh() = default;
    // Deletes the vertex array, then the element and vertex buffers (needs the GL context).
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Computes the bounds, then creates and fills the GL objects. Once per mesh, GL current.
    void SetupBuffers();
    void ComputeBounds();
};

} // namespace Engine
