#include "physics/HeightFieldGeometry.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cassert>
#include <sstream>

#include "engine/FatalError.h"
#include "resources/TextureResource.h"

namespace Engine {

HeightFieldGeometry::~HeightFieldGeometry() {
    // The shape points into `heights`: delete it while the samples still exist.
    delete geometry;
    geometry = nullptr;
}

// How the collision surface lines up with the drawn terrain:
//
// The drawn island puts sample (a, b) of its W × H height map at x = a / (W − 1) × 2048,
// z = b / (H − 1) × 2048. A physics tile is cropped from that image at (x0, z0) and its entity
// stands at (x0 / W × 2048, 0, z0 / H × 2048), so tile sample (a, b) is island sample
// (x0 + a, z0 + b), and both surfaces take the same byte for the same (x, z) index: x follows
// the image's first index and z its second, as in the terrain's height lookup.
//
// What remains: the collision grid spacing is size / (W − 2) for a tile of W samples, while the
// island mesh spaces its samples size_island / (W_island − 1). For the island's 256² height map
// cut into 32² tiles that is 8.53 against 8.03 units, so each tile stretches about 6 % wider
// than the drawn ground under it, overlaps the next tile by one sample, and the surfaces drift
// apart by up to about 15 units horizontally towards a tile's far edge (on a gentle slope, a
// fraction of a unit in height; where tiles overlap on a slope, the next tile starts up to two
// samples' rise higher, which the character controller steps onto). The quads are also split
// along the other diagonal than the drawn triangle strip (Bullet's default split). Both are
// how the game's collision has always been laid out; players and logs have been tuned on it.
btCollisionShape* HeightFieldGeometry::CreateGeometry(RigidBody&) {
    assert(heightMap != nullptr);
    heightMap->EnsureLoaded(); // an unreadable image takes the loader's fatal path
    const int width = heightMap->GetWidth();
    const int height = heightMap->GetHeight();
    if (width < 3 || height < 3) {
        std::ostringstream message;
        message << "Height map " << heightMap->name << " is " << width << " x " << height
                << " samples; a collision height field needs at least 3 x 3";
        FatalError(message.str());
    }
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) {
        std::ostringstream message;
        message << "Height field of " << heightMap->name << " has size (" << size.x << ", " << size.y << ", "
                << size.z << "); every extent must be above 0";
        FatalError(message.str());
    }

    // Bullet indexes its data as data[z × width + x]; the image stores sample (a, b) at
    // bytesPerPixel × (a × H + b). Transposing here puts a along x and b along z.
    heights.assign(static_cast<size_t>(width) * height, 0);
    for (int a = 0; a < width; ++a)
        for (int b = 0; b < height; ++b)
            heights[static_cast<size_t>(b) * width + a] = *heightMap->Sample(a, b);

    // W − 2 and H − 2, not W − 1 and H − 1: the game's collision spacing, kept as it always was.
    rowScale = size.x / static_cast<float>(width - 2);
    columnScale = size.z / static_cast<float>(height - 2);
    heightScale = size.y / 255.0f;

    auto* shape = new btHeightfieldTerrainShape(width, height, heights.data(), heightScale, 0.0f, size.y,
                                                1 /* y up */, false /* default diagonal */);
    // Grid units → world units along x and z; heights are already scaled by heightScale.
    shape->setLocalScaling(btVector3(rowScale, 1.0f, columnScale));
    // Bullet centres the field on its bounding box; shift it so sample (0, 0) at height 0 sits at
    // the body's origin.
    shapeOffset.setIdentity();
    shapeOffset.setOrigin(
        btVector3(0.5f * (width - 1) * rowScale, 0.5f * size.y, 0.5f * (height - 1) * columnScale));
    return shape;
}

} // namespace Engine
