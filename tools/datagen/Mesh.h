// Mesh: the pieces every generated model is assembled from, and the Wavefront writer.
// A model is a list of parts; each part becomes one mesh in the game with exactly one
// material, and each material names exactly one diffuse texture in the model's folder
// (the game draws only meshes with one diffuse texture).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Image.h"

namespace Datagen {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv; // v = 1 is the top of the image, as Wavefront files count it
};

class Part {
public:
    Part(std::string name_, std::string material_) : name(std::move(name_)), material(std::move(material_)) {}

    std::string name;                  // mesh name in the file
    std::string material;              // its one material
    std::vector<Vertex> vertices;
    std::vector<glm::uvec3> triangles; // counter-clockwise seen from the side the normals face

    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);
    // Adds a triangle wound so that its face agrees with its vertices' normals.
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Triangle(a, b, c), Triangle(a, c, d); }
};

struct Material {
    std::string name;
    std::string texture;             // file name in the model's folder
    glm::vec3 specular{0.1f};
    float shininess = 16.0f;
};

class Model {
public:
    std::vector<Material> materials;
    std::deque<Part> parts; // a deque: references to parts stay valid as parts are added
    std::vector<std::pair<std::string, Image>> textures; // file name, picture

    Part& AddPart(const std::string& name, const std::string& material);
    void AddMaterial(const std::string& name, const std::string& texture, float specular = 0.1f,
                     float shininess = 16.0f);
    void AddTexture(const std::string& file, Image image);

    // Writes <folder>/<objName> with its .mtl and textures. False on a write failure.
    bool Write(const std::string& folder, const std::string& objName) const;
    size_t TriangleCount() const;
};

// ---- shapes --------------------------------------------------------------------------

// A grid surface with rows × columns vertices from `at(row, column)`; when `closed` the
// columns wrap around (the last column repeats the first for the texture seam, so pass
// columns + 1 positions where the last equals the first). Smooth normals from the grid;
// `outward` picks which side they face: +1 or −1.
void AddGrid(Part& part, int rows, int columns, const std::function<glm::vec3(int, int)>& at,
             const std::function<glm::vec2(int, int)>& uv, bool closed, float outward);

// A grid surface seen from both sides (leaves, blades): two copies, opposite normals.
void AddSheet(Part& part, int rows, int columns, const std::function<glm::vec3(int, int)>& at,
              const std::function<glm::vec2(int, int)>& uv);

// A flat-shaded convex block from its eight corners, ordered as the bits of the index:
// bit 0 picks −x/+x, bit 1 −y/+y, bit 2 −z/+z in the block's own frame. UVs per face
// cover `uvScale` of the texture.
void AddBlock(Part& part, const glm::vec3 corners[8], float uvScale = 1.0f);
void AddBox(Part& part, const glm::vec3& centre, const glm::vec3& half, float uvScale = 1.0f);

// A closed fan over a ring of points (a cap), facing `normal`, texture laid by `uv`.
void AddCap(Part& part, const std::vector<glm::vec3>& ring, const glm::vec3& centre, const glm::vec3& normal,
            const std::function<glm::vec2(const glm::vec3&)>& uv);

// A unit-direction sphere made by subdividing an icosahedron `levels` times.
void Icosphere(int levels, std::vector<glm::vec3>& points, std::vector<glm::uvec3>& faces);

// An orthonormal frame around a direction: two unit vectors perpendicular to it.
void Perpendiculars(const glm::vec3& direction, glm::vec3& side, glm::vec3& up);

} // namespace Datagen
