#pragma once
// SeaOcclusion: what the sea hides, and whether it shows. The sea, opaque and drawn by every
// camera without clipping, hides all that lies wholly below its lowest point inside its square
// from an eye above it: such boxes need no draw. Held by the scene pass; the sea registers its
// box, and tells whether the player saw any of it.

#include "render/BoundingBox.h"

namespace Engine {

class Camera;

class SeaOcclusion {
public:
    bool hasSea = false;   // the sea registered its box
    BoundingBox seaBox;    // world space
    float seaPlane = 0.0f; // world height of the sea's plane, under its swell

    void SetSea(const BoundingBox& box, float plane);
    // Whether the sea hides `box` (world space) from `camera`.
    bool HiddenUnderSea(const BoundingBox& box, const Camera& camera) const;
    // A camera without a clipping plane whose eye is below the sea's plane sees the world as
    // from inside the water.
    bool EyeUnderSea(const Camera& camera) const;

    // Whether any pixel of the sea showed in the player's view of the frame before (an
    // occlusion query, read a frame late so that nothing waits for it): where the island
    // hides the whole sea, nothing looks at the water pictures. Unknown counts as shown.
    bool shownLastFrame = true;
};

} // namespace Engine
