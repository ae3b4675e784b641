/*
 * Decides, for one mesh and camera, whether ground detail is drawn.
 */
#include "render/GroundDetailChoice.h"

#include "render/BoundingBox.h"
#include "render/Camera.h"
#include "render/ShaderTable.h"
#include "resources/Mesh.h"

namespace Engine {

bool DrawsGroundDetail(const Mesh& mesh, const BoundingBox& box, const Camera& camera, bool detailOn) {
    // The box's distance from the eye is measured last, and a box exactly at the fade's end gets
    // no detail.
    return detailOn && mesh.groundDetail != nullptr && mesh.layerShares != nullptr && !camera.enableClipping &&
           box.DistanceTo(camera.EyePosition()) < ShaderLook::kGroundDetailFadeEnd;
}

} // namespace Engine
