/*
 * Tests each spot light's cone against a draw's box and sorts the indices that pass into lamps and
 * shadow-casting search lights. Update() must run first, and again once lights are added, removed
 * or moved, because cones and lights are matched by index. Each selection replaces the last one,
 * and KeepSearchLightsShowingIn() then narrows the search lights to those showing in the view.
 */
#include "render/LightSelection.h"

#include "render/Camera.h"
#include "render/ShaderTable.h"
#include "render/SpotLight.h"

namespace Engine {

void LightSelection::Update() {
    cones.clear();
    // Lamps too are aimed by their shadow camera's target, so every light needs one.
    for (const SpotLight* light : *lights)
        cones.push_back(SpotCone::Towards(light->Position(), light->shadowCamera->target, light->outerCutOff));
}

template <class Reaches>
void LightSelection::Select(const Reaches& reaches) {
    lamps.clear();
    searchLights.clear();
    // The material has uniforms for the first MAX_SPOT_LIGHTS lights only; later ones never light.
    for (size_t i = 0; i < cones.size() && i < static_cast<size_t>(ShaderLimit::kMaxSpotLights); ++i) {
        if (!reaches(cones[i]))
            continue;
        const bool shadowCasting = (*lights)[i]->shadowCasting;
        // A search light beyond the last shadow map is left out; it does not become a lamp.
        if (shadowCasting && searchLights.size() < static_cast<size_t>(ShaderLimit::kShadowMaps))
            searchLights.push_back(static_cast<GLint>(i));
        else if (!shadowCasting)
            lamps.push_back(static_cast<GLint>(i));
    }
}

void LightSelection::SelectAll() {
    Select([](const SpotCone&) { return true; });
}

void LightSelection::SelectFor(const BoundingBox& box) {
    Select([&box](const SpotCone& cone) { return cone.MayReach(box); });
}

void LightSelection::SelectNone() {
    lamps.clear();
    searchLights.clear();
}

glm::ivec4 LightSelection::KeepSearchLightsShowingIn(const BoundingBox& box, const Camera& camera) {
    // The pixels where the search lights can light the box: those whose lit part of it shows.
    glm::ivec2 from(0), to(0);
    size_t kept = 0;
    for (const GLint light : searchLights) {
        BoundingBox part;
        if (!cones[static_cast<size_t>(light)].LitPart(box, part))
            continue;
        const glm::ivec4 rect = camera.PixelRect(part);
        if (rect.z <= 0 || rect.w <= 0)
            continue;
        // The first kept rectangle sets the bounds, since the zero start would stretch them to the
        // origin. Rectangles (10, 20, 30, 40) and (50, 10, 20, 20) give (10, 10, 60, 50).
        from = kept == 0 ? glm::ivec2(rect) : glm::min(from, glm::ivec2(rect));
        to = kept == 0 ? glm::ivec2(rect) + glm::ivec2(rect.z, rect.w)
                       : glm::max(to, glm::ivec2(rect) + glm::ivec2(rect.z, rect.w));
        // Compacts in place: `kept` never passes the element being read.
        searchLights[kept++] = light;
    }
    searchLights.resize(kept);
    return glm::ivec4(from, to - from);
}

int LightSelection::ShadowMapOf(GLint light) const {
    int map = 0;
    // Counts only the casters before `light`, so the first gets map 0.
    for (GLint i = 0; i < light; ++i)
        map += (*lights)[static_cast<size_t>(i)]->shadowCasting ? 1 : 0;
    return map;
}

} // namespace Engine
