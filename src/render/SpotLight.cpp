/*
 * Sets up a spot light's camera and registers the light with the scene pass. OnAttach() has to run
 * first: it creates the camera that Init() may switch off and that Direction() reads. Init() then
 * settles whether the light keeps its shadow, by counting the casters registered before it.
 */
#include "render/SpotLight.h"

#include <iostream>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/RenderPass.h"
#include "render/ShaderTable.h"

namespace Engine {

SpotLight::SpotLight(float cutOff, float outerCutOff)
    : cutOff(cutOff), outerCutOff(outerCutOff), shadowCasting(false), shadowMapSize(-1), shadowFov(0.0f),
      shadowNear(0.0f), shadowFar(0.0f) {}

SpotLight::SpotLight(float cutOff, float outerCutOff, int shadowMapSize, float shadowFov, float shadowNear,
                     float shadowFar)
    : cutOff(cutOff), outerCutOff(outerCutOff), shadowCasting(true), shadowMapSize(shadowMapSize),
      shadowFov(shadowFov), shadowNear(shadowNear), shadowFar(shadowFar) {}

void SpotLight::OnAttach() {
    MarkLightsChanged();
    // Made for a light without shadow too, then with size -1 and zero planes, since Direction()
    // needs its target.
    shadowCamera = new Camera(shadowFov, shadowNear, shadowFar, shadowMapSize, shadowMapSize);
    entity->AddComponent(shadowCamera);
    if (shadowCasting) {
        shadowCamera->mode = Camera::Mode::kShadowMap;
        shadowCamera->drawPass = entity->engine->depthPass;
        shadowCamera->lightConeDegrees = outerCutOff;
    } else {
        // Without shadow the camera only holds the aim.
        shadowCamera->active = false;
    }
}

void SpotLight::Init() {
    RenderPass* pass = entity->engine->renderPass;
    if (shadowCasting) {
        // This light is not in the list yet: with 6 casters there it becomes the seventh and keeps
        // its shadow, with 7 it loses it.
        int shadowCasters = 0;
        for (SpotLight* light : pass->spotLights)
            shadowCasters += light->shadowCasting ? 1 : 0;
        // The scene material has kShadowMaps shadow-map samplers: further lights still light
        // the scene, but without a shadow (and their cameras need not render depth at all).
        if (shadowCasters >= ShaderLimit::kShadowMaps) {
            static bool reported = false;
            if (!reported) {
                std::cout << "More than " << ShaderLimit::kShadowMaps
                          << " shadow-casting spot lights: the others light the scene without shadows" << std::endl;
                reported = true;
            }
            // Clearing the flag also leaves this light out of the count that later lights make.
            shadowCasting = false;
            shadowCamera->active = false;
        }
    }
    pass->AddSpotLight(this);
}

// Not normalised: the length is the distance to the target, zero when the two coincide.
glm::vec3 SpotLight::Direction() const { return shadowCamera->target - Position(); }

} // namespace Engine
