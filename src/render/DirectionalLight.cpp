/*
 * Makes a light the scene pass's sun.
 */
#include "render/DirectionalLight.h"

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "render/RenderPass.h"

namespace Engine {

// Needs `entity` attached first; the pass uploads the colours in its next Begin().
void DirectionalLight::Init() { entity->engine->renderPass->SetDirectionalLight(this); }

} // namespace Engine
