#include "physics/HeightFieldGeometry.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cassert>
#include <sstream>

#include "platform/FatalError.h"
#include "resources/TextureResource.h"

namespace Engine {

HeightFieldGeometry::~HeightFieldGeometry() {
    // The shape points into `heights`: delete it while the samples still exist.
    delete geometry;
    geometry = nullptr;
}

btCollisionShape* HeightFieldGeometry::CreateGeometry(RigidBody&) {
    assert(heightMap != nullptr);
    heightMap->EnsureLoaded(); // an unreadable image takes the loader's fatal path
    const int width = heightMap->GetWidth();
    const int height = heightMap->GetHeight();
    if (width < 2 || height < 2) {
        std::ostringstream message;
        message << "Height map " << heightMap->name << " is " << width << " x " << height
                << " samples; a collision height field needs at least 2 x 2";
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

    rowScale = size.x / static_cast<float>(width - 1);
    columnScale = size.z / static_cast<float>(height - 1);
    heightScale = size.y / 255.0f;

    // Flipped quad edges: Bullet then splits quad (a, b) along (a, b)–(a + 1, b + 1), the same
    // diagonal as the drawn strip, so between samples both surfaces are the same triangles.
    auto* shape = new btHeightfieldTerrainShape(width, height, heights.data(), heightScale, 0.0f, size.y,
                                                1 /* y up */, true /* flip quad edges */);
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
