#pragma once
// HeightFieldGeometry: terrain collision built from a height-map image, one height per pixel
// (its first byte). Owned by its RigidBody; it also owns the converted height samples, which
// Bullet reads in place and which must live as long as the shape.
//
// Layout in the body's frame: sample (a, b) of a W × H image (a along x, b along z, in the
// shared pixel addressing) lies at x = a × size.x / (W − 1), z = b × size.z / (H − 1), at height
// byte × size.y / 255, with sample (0, 0) at the body's origin and the last sample at
// (size.x, size.z). Each quad is split along its diagonal from (a, b) to (a + 1, b + 1), as the
// drawn terrain strip splits it, so a tile cut from the island's map with its neighbours' edge
// samples lies exactly on the drawn ground (see the terrain set-up).

#include <glm/glm.hpp>

#include <vector>

#include "physics/BaseGeometry.h"

namespace Engine {

class TextureResource;

class HeightFieldGeometry : public BaseGeometry {
public:
    TextureResource* heightMap;         // the image; loaded on first use (not owned)
    glm::vec3 size;                     // first to last sample along x, height of byte 255, along z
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
