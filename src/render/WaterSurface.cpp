#include "render/WaterSurface.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/Entity.h"
#include "engine/GameConstants.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/MaterialBinding.h"
#include "render/RenderPass.h"
#include "resources/HeightMapResource.h"
#include "resources/Mesh.h"
#include "resources/TextureResource.h"

namespace Engine {

WaterSurface::WaterSurface() {
    // The sea mesh is a terrain of its own: a gentle swell from a small height map. Its splat
    // texture is never looked at (the scene material shades water itself), hence 10 × 10.
    TextureResource* heights = new TextureResource(Water::kHeightMap, true);
    waterResource = new HeightMapResource(heights, glm::vec3(Water::kSizeX, Water::kMaxHeight, Water::kSizeZ),
                                          Water::kSplatSize, Water::kSplatSize);
    normalMap = new TextureResource(Water::kNormalMap, true);
    dudvMap = new TextureResource(Water::kDudvMap, true);
}

void WaterSurface::Init() {
    waterResource->EnsureLoaded();
    normalMap->EnsureLoaded();
    dudvMap->EnsureLoaded();
    waterResource->meshes[0]->renderType = kRenderWater;
    // No depth-pass draw: the sea throws no shadow.
    for (Mesh* mesh : waterResource->meshes)
        entity->engine->renderPass->AddOperation(new WaterRenderOperation(this, mesh));
}

WaterRenderOperation::WaterRenderOperation(WaterSurface* water, Mesh* mesh) : Operation(water), mesh(mesh) {}

void WaterRenderOperation::Execute() {
    WaterSurface* water = static_cast<WaterSurface*>(component);
    GameEngine* engine = water->entity->engine;
    // A clipping camera is one of the water cameras: their textures are what the water shows,
    // so they must never contain the water itself. This also makes the main camera the only
    // one that advances the waves, once per frame.
    if (engine->activeCamera->enableClipping)
        return;
    RenderPass* scene = engine->renderPass;

    glUniformMatrix4fv(scene->modelLocation, 1, GL_FALSE,
                       glm::value_ptr(water->entity->transformation->worldMatrix));
    const bool restart = mesh->restartIndex != Mesh::kNoRestart;
    if (restart) {
        glEnable(GL_PRIMITIVE_RESTART);
        glPrimitiveRestartIndex(mesh->restartIndex);
    }
    glUniform1i(scene->renderTypeLocation, kRenderWater);

    glActiveTexture(GL_TEXTURE0 + Water::kNormalMapUnit);
    glUniform1i(scene->normalSamplerLocation, Water::kNormalMapUnit);
    MaterialBinding::Bind(engine, water->normalMap);
    glActiveTexture(GL_TEXTURE0 + Water::kDudvMapUnit);
    glUniform1i(scene->displaceSamplerLocation, Water::kDudvMapUnit);
    MaterialBinding::Bind(engine, water->dudvMap);

    // Summed in double, kept in float: the waves move 3 units of wave time per second.
    water->waveTime = static_cast<float>(water->waveTime + engine->frameMs * Water::kWaveTimePerMs);
    glUniform1f(scene->waveOffsetLocation, static_cast<float>(water->waveTime / Water::kWaveOffsetDivisor));
    glUniform1f(scene->texOffsetLocation, 0.0f);

    glBindVertexArray(mesh->vao);
    glDrawElements(mesh->drawMode, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    if (restart)
        glDisable(GL_PRIMITIVE_RESTART);
}

} // namespace Engine
