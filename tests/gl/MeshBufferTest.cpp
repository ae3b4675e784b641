// GPU meshes: the vertex layout every shader relies on, read back from the vertex array, the
// buffers' contents, and the bounds SetupBuffers() computes.

#include "GlTestSupport.h"

#include <cstring>

#include "resources/Mesh.h"

using GlTest::EngineTest;
using Engine::Vertex;

namespace {

// Fills vertex and index lists by hand, has SetupBuffers() turn them into a vertex array and two
// buffers, and then asks GL what it holds instead of drawing. Vertices share fixed values for
// everything but the position, as the tests vary nothing else. Attribute queries answer for the
// bound vertex array, so the layout test binds the mesh's own before asking. The remaining tests
// cover the bounds and the lifetime of the GL objects, which ends with the mesh.
Vertex At(const glm::vec3& position) {
    return Vertex{position, glm::vec3(0, 1, 0), glm::vec2(0.25f, 0.75f), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)};
}

// A failed query leaves the variable untouched, so -1 then shows up as a mismatch in the caller's
// comparison.
GLint AttributeParameter(GLuint index, GLenum query) {
    GLint value = -1;
    glGetVertexAttribiv(index, query, &value);
    return value;
}

// With a buffer attached, GL hands the byte offset back in the form of a pointer, hence the cast.
size_t AttributeOffset(GLuint index) {
    void* pointer = nullptr;
    glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    return reinterpret_cast<size_t>(pointer);
}

using Mesh = EngineTest;

} // namespace

TEST_F(Mesh, TheVertexArrayFeedsPositionNormalAndTexCoordsFromOneInterleavedBuffer) {
    Engine::Mesh mesh;
    mesh.vertices = {At({0, 0, 0}), At({1, 0, 0}), At({0, 1, 0})};
    mesh.indices = {0, 1, 2};
    mesh.SetupBuffers();
    ASSERT_NE(mesh.vao, 0u);

    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "SetupBuffers leaves no vertex array bound";

    glBindVertexArray(mesh.vao);
    struct Expected {
        GLuint location;
        GLint components;
        size_t offset;
    };
    // A vec3 takes 12 bytes and a vec2 takes 8: the normal starts at 12, the texture coordinates
    // at 24, the tangent at 32 and the bitangent at 44, which ends the vertex at the stride of 56.
    for (const Expected& e : {Expected{0, 3, 0}, Expected{1, 3, 12}, Expected{2, 2, 24}}) {
        SCOPED_TRACE(e.location);
        EXPECT_EQ(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_SIZE), e.components);
        EXPECT_EQ(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        EXPECT_EQ(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 56);
        EXPECT_EQ(static_cast<GLuint>(AttributeParameter(e.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)),
                  mesh.vbo);
        EXPECT_EQ(AttributeOffset(e.location), e.offset);
    }
    // Tangent and bitangent travel in the buffer but feed no attribute.
    EXPECT_EQ(AttributeParameter(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(AttributeParameter(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    // The element buffer binding is vertex array state, so it has to be read before vertex array 0
    // is bound below.
    GLint elements = -1;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(static_cast<GLuint>(elements), mesh.ebo) << "the index buffer is recorded in the vertex array";
    glBindVertexArray(0);

    // The buffers hold the lists unchanged: 56 bytes per vertex, 4 per index.
    std::vector<Vertex> vertices(3);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 3 * 56);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 3 * 56, vertices.data());
    // Comparing bytes works because the 14 floats of a vertex fill its 56 bytes without padding;
    // it covers tangent and bitangent as well.
    EXPECT_EQ(std::memcmp(vertices.data(), mesh.vertices.data(), 3 * 56), 0);
    // Reading the index buffer through GL_ARRAY_BUFFER leaves the element bindings of vertex
    // arrays alone.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.ebo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 3 * 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(Mesh, BoundsSpanTheVertexPositionsAndAnEmptyMeshKeepsTheOrigin) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> positions;
        glm::vec3 min, max;
    };
    // Bounds that started from zero would fail "all negative": its maximum would stay at 0 instead
    // of (-2, -1, -3). In "mixed" the extremes of different axes come from different vertices.
    const Case cases[] = {
        {"empty", {}, glm::vec3(0.0f), glm::vec3(0.0f)},
        {"one vertex", {{3, -2, 7}}, {3, -2, 7}, {3, -2, 7}},
        {"all negative", {{-5, -1, -9}, {-2, -4, -3}}, {-5, -4, -9}, {-2, -1, -3}},
        {"mixed", {{1, 2, 3}, {-1, 5, 0}, {4, -6, 2}}, {-1, -6, 0}, {4, 5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Mesh mesh;
        for (const glm::vec3& p : c.positions)
            mesh.vertices.push_back(At(p));
        mesh.SetupBuffers();
        EXPECT_EQ(mesh.boundsMin, c.min);
        EXPECT_EQ(mesh.boundsMax, c.max);
        // Even an empty mesh gets its three GL objects, with empty buffers.
        EXPECT_TRUE(glIsVertexArray(mesh.vao));
        // GL reports a generated name as a buffer once it has been bound, so this asks for more
        // than a reserved name.
        EXPECT_TRUE(glIsBuffer(mesh.vbo));
        EXPECT_TRUE(glIsBuffer(mesh.ebo));
    }
}

TEST_F(Mesh, DestroyingAMeshDeletesItsGlObjects) {
    auto* mesh = new Engine::Mesh();
    mesh->vertices = {At({0, 0, 0})};
    mesh->indices = {0};
    mesh->SetupBuffers();
    // The names are copied because the mesh that holds them is gone when they are checked.
    const GLuint vao = mesh->vao, vbo = mesh->vbo, ebo = mesh->ebo;
    delete mesh;
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsBuffer(vbo));
    EXPECT_FALSE(glIsBuffer(ebo));
}
