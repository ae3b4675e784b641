#pragma once
// SpotLight: a cone of light (the torch, the helicopters' search lights). Owns, on its own
// entity, a camera whose target is where the light points; a shadow-casting light's camera
// renders the depth pass into the light's shadow map.

#include "render/BaseLight.h"

namespace Engine {

class Camera;

class SpotLight : public BaseLight {
public:
    float cutOff;               // inner cone half-angle, degrees (full intensity inside)
    float outerCutOff;          // outer cone half-angle, degrees (dark outside)
    bool shadowCasting;
    int shadowMapSize;          // side of the square shadow map, pixels; -1 without shadow
    Camera* shadowCamera = nullptr; // created by OnAttach(), owned by the light's entity
    float shadowFov;            // degrees
    float shadowNear;
    float shadowFar;

    // A light without shadow.
    SpotLight(float cutOff, float outerCutOff);
    // A shadow-casting light.
    SpotLight(float cutOff, float outerCutOff, int shadowMapSize, float shadowFov, float shadowNear,
              float shadowFar);

    void OnAttach() override;
    void Init() override;

    // The aim: the shadow camera's target.
    glm::vec3 Direction() const;
};

} // namespace Engine
