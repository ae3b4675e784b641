#include "resources/Mesh.h"

#include <cstddef>

namespace Engine {

namespace {
constexpr GLsizei kStride = sizeof(Vertex);
} // namespace

Mesh::~Mesh() {
    // Names are 0 until SetupBuffers(); glDelete* ignores 0, but a mesh that never reached the
    // GPU should not need a context to be destroyed either.
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    if (ebo != 0)
        glDeleteBuffers(1, &ebo);
    if (vbo != 0)
        glDeleteBuffers(1, &vbo);
}

void Mesh::ComputeBounds() {
    // An empty mesh keeps whatever bounds it has (the origin for a fresh mesh).
    if (vertices.empty())
        return;
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& vertex : vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            if (vertex.position[axis] < boundsMin[axis])
                boundsMin[axis] = vertex.position[axis];
            if (vertex.position[axis] > boundsMax[axis])
                boundsMax[axis] = vertex.position[axis];
        }
    }
}

void Mesh::SetupBuffers() {
    ComputeBounds();

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const size_t stripBytes = indices.size() * sizeof(uint32_t);
    const size_t coarseBytes = coarseIndices.size() * sizeof(uint32_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripBytes + coarseBytes),
                 coarseBytes == 0 && !indices.empty() ? indices.data() : nullptr, GL_STATIC_DRAW);
    if (coarseBytes != 0) {
        if (stripBytes != 0)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(stripBytes), indices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(stripBytes),
                        static_cast<GLsizeiptr>(coarseBytes), coarseIndices.data());
    }

    // Only position, normal and texture coordinates reach the shaders; tangent and bitangent
    // ride along in the buffer for a later normal-mapping material.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoords)));

    // The element buffer stays recorded in the vertex array; the array-buffer binding is not
    // part of that state and is left as it is.
    glBindVertexArray(0);
}

} // namespace Engine
