/*
 * Setters store a light's colour or attenuation value, then raise one flag on the scene pass, not
 * one per light.
 */
#include "render/BaseLight.h"

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "render/RenderPass.h"

namespace Engine {

// Before attachment this does nothing; the stored values stay and OnAttach() raises the flag
// later.
void BaseLight::MarkLightsChanged() {
    if (entity && entity->engine && entity->engine->renderPass)
        entity->engine->renderPass->lightsDirty = true;
}

// Call only while attached: the position is read from the entity each time.
glm::vec3 BaseLight::Position() const { return entity->transformation->WorldPosition(); }

void BaseLight::SetAmbient(const glm::vec3& value) {
    ambient = value;
    MarkLightsChanged();
}
void BaseLight::SetDiffuse(const glm::vec3& value) {
    diffuse = value;
    MarkLightsChanged();
}
void BaseLight::SetSpecular(const glm::vec3& value) {
    specular = value;
    MarkLightsChanged();
}
void BaseLight::SetConstant(float value) {
    constant = value;
    MarkLightsChanged();
}
void BaseLight::SetLinear(float value) {
    linear = value;
    MarkLightsChanged();
}
// Setting an equal value still raises the flag; writing the public field directly does not.
void BaseLight::SetQuadratic(float value) {
    quadratic = value;
    MarkLightsChanged();
}

} // namespace Engine
