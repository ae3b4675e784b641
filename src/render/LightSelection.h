#pragma once
// LightSelection: which spot lights may light a draw. The scene pass refreshes the lights'
// cones at each run and asks, draw by draw, for the lamps and search lights whose cones may
// reach the draw's box, and where in the view the search lights can show on it. Lights left
// out would add nothing there but their ambient.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

#include "render/BoundingBox.h"
#include "render/SpotCone.h"

namespace Engine {

class Camera;
class SpotLight;

class LightSelection {
public:
    std::vector<SpotCone> cones; // one per spot light, set by Update()
    // The last selection, by index in the spot lights: the lamps without a shadow, and the
    // search lights (at most one per shadow map sampler). Reused from draw to draw.
    std::vector<GLint> lamps;
    std::vector<GLint> searchLights;

    // `lights`: the scene pass's spot lights, in registration order.
    explicit LightSelection(const std::vector<SpotLight*>* lights) : lights(lights) {}

    // The cones from the lights' places and aims now.
    void Update();
    // Every light the material can take (the first MAX_SPOT_LIGHTS).
    void SelectAll();
    // The lights whose cones may reach `box` (world space).
    void SelectFor(const BoundingBox& box);
    // No light at all: the draw gets only the lamps' ambient.
    void SelectNone();
    // After SelectFor(box): keeps the search lights that can light a part of `box` showing in
    // `camera`'s view, and returns the pixels where those parts can show (PixelRect()'s
    // x, y, width, height around all of them; 0 × 0 when none is kept).
    glm::ivec4 KeepSearchLightsShowingIn(const BoundingBox& box, const Camera& camera);
    // The shadow map number of spot light `light`, which casts shadows: maps are numbered in
    // registration order, counting only the shadow-casting lights.
    int ShadowMapOf(GLint light) const;

private:
    template <class Reaches>
    void Select(const Reaches& reaches);

    const std::vector<SpotLight*>* lights; // (not owned)
};

} // namespace Engine
