#pragma once
// BaseLight: colours and distance attenuation shared by the sun and the spot lights. Lights
// register with the scene pass, which uploads their constants only after a change.

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace Engine {

class BaseLight : public Component {
public:
    float constant = 1.0f; // attenuation: 1 / (constant + linear·d + quadratic·d²)
    float linear = 0.09f;
    float quadratic = 0.032f;
    glm::vec3 ambient{0.0f};
    glm::vec3 diffuse{0.0f};
    glm::vec3 specular{0.0f};

    void OnAttach() override { MarkLightsChanged(); }

    // Setters raise the scene pass's light-change flag (nothing while not attached).
    void SetAmbient(const glm::vec3& value);
    void SetDiffuse(const glm::vec3& value);
    void SetSpecular(const glm::vec3& value);
    void SetConstant(float value);
    void SetLinear(float value);
    void SetQuadratic(float value);

    glm::vec3 Position() const;

protected:
    void MarkLightsChanged();
};

} // namespace Engine
