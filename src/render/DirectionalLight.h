#pragma once
// DirectionalLight: the sun. Shines from its entity's position towards `target`.

#include "render/BaseLight.h"

namespace Engine {

class DirectionalLight : public BaseLight {
public:
    glm::vec3 target{0.0f}; // direction = target - position (not normalised)

    // Becomes the scene pass's one directional light (replacing any earlier one).
    void Init() override;
    glm::vec3 Direction() const { return target - Position(); }
};

} // namespace Engine
