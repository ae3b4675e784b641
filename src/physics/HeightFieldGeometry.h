#pragma once
// HeightFieldGeometry: terrain collision built from a height-map image, one height per pixel
// (its first byte). Owned by its RigidBody; it also owns the converted height samples, which
// Bullet reads in place and which must live as long as the shape.
//
// Layout in the body's frame: sample (a, b) of the image (a along x, b along z, in the
// shared pixel addressing) lies at x = a × rowScale, z = b × columnScale, at height
// byte × size.y / 255, with sample (0, 0) at the body's origin. See the .cpp for how this lines
// up with the drawn terrain.

#include <glm/glm.hpp>

#include <vector>

#include "physics/BaseGeometry.h"

namespace Engine {

class TextureResource;

class HeightFieldGeometry : public BaseGeometry {
public:
    TextureResource* heightMap;         // the image; loaded on first use (not owned)
    glm::vec3 size;                     // x extent, height of a byte of 255, z extent; world units
    float rowScale = 0.0f;              // x spacing of samples, world units; set by CreateGeometry()
    float columnScale = 0.0f;           // z spacing of samples, world units; set by CreateGeometry()
    float heightScale = 0.0f;           // world units per height byte; set by CreateGeometry()
    std::vector<unsigned char> heights; // Bullet's copy: heights[b × W + a] = byte of sample (a, b)

    HeightFieldGeometry(TextureResource* heightMap, const glm::vec3& size)
        : heightMap(heightMap), size(size) {}
    ~HeightFieldGeometry() override;

    btCollisionShape* CreateGeometry(RigidBody& body) override;
    // A height field is static only: it has no volume to give it mass.
    float Volume() const override { return 0.0f; }
};

} // namespace Engine
