#include "render/SeaOcclusion.h"

#include "render/Camera.h"

namespace Engine {

void SeaOcclusion::SetSea(const BoundingBox& box, float plane) {
    seaBox = box;
    seaPlane = plane;
    hasSea = true;
}

bool SeaOcclusion::EyeUnderSea(const Camera& camera) const {
    return hasSea && !camera.enableClipping && camera.EyePosition().y < seaPlane;
}

bool SeaOcclusion::HiddenUnderSea(const BoundingBox& box, const Camera& camera) const {
    if (!hasSea || camera.enableClipping)
        return false;
    const glm::vec3 seaMin = seaBox.corner, seaMax = seaBox.corner + seaBox.size;
    const glm::vec3 boxMax = box.corner + box.size;
    const glm::vec3 eye = camera.EyePosition();
    // Above the sea by more than the near plane, so the surface between the eye and anything
    // below it is drawn; inside the sea's square, as the box is, so that the straight line
    // between them crosses the surface and not the open edge beyond it.
    const bool eyeAbove = eye.y > seaMax.y + camera.nearPlane && eye.x > seaMin.x && eye.x < seaMax.x &&
                          eye.z > seaMin.z && eye.z < seaMax.z;
    const bool boxBelow = boxMax.y < seaMin.y && box.corner.x >= seaMin.x && boxMax.x <= seaMax.x &&
                          box.corner.z >= seaMin.z && boxMax.z <= seaMax.z;
    return eyeAbove && boxBelow;
}

} // namespace Engine
