#include "render/WaterSurface.h"

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DrawInputs.h"
#include "render/MaterialBinding.h"
#include "render/MeshDrawing.h"
#include "render/RenderPass.h"
#include "render/ShaderTable.h"
#include "resources/HeightMapResource.h"
#include "resources/Mesh.h"
#include "resources/TextureResource.h"

namespace Engine {

WaterSurface::WaterSurface() {
    // The sea mesh is a terrain of its own: a gentle swell from a small height map. Its splat
    // texture is never looked at (the scene material shades water itself), hence 10 × 10.
    // A new game finds the sea the last one built.
    waterResource = BaseResource::Find<HeightMapResource>(Water::kHeightMap);
    if (!waterResource) {
        TextureResource* heights = TextureResource::Shared(Water::kHeightMap, true);
        waterResource = new HeightMapResource(heights, glm::vec3(Water::kSizeX, Water::kMaxHeight, Water::kSizeZ),
                                              Water::kSplatSize, Water::kSplatSize);
        // With the island's 32 quads a block of the sea (16 units a quad) would be 512 units
        // wide, and lit by every search light that touches any part of it.
        waterResource->blockQuads = Water::kBlockQuads;
    }
    normalMap = TextureResource::Shared(Water::kNormalMap, true);
    dudvMap = TextureResource::Shared(Water::kDudvMap, true);
}

void WaterSurface::Init() {
    waterResource->EnsureLoaded();
    normalMap->EnsureLoaded();
    dudvMap->EnsureLoaded();
    waterResource->meshes[0]->renderType = kRenderWater;
    // No depth-pass draw: the sea throws no shadow.
    for (Mesh* mesh : waterResource->meshes)
        entity->engine->renderPass->AddOperation(new WaterRenderOperation(this, mesh));
    OnTransformationChanged();
}

void WaterSurface::OnTransformationChanged() {
    if (waterResource->meshes.empty())
        return; // not loaded yet: Init() comes back here
    TransformMeshBoxes(*waterResource->meshes[0], entity->transformation->worldMatrix, meshBox, blockBoxes);
    // The mesh's origin lies on the sea's plane; the swell rises above it.
    entity->engine->renderPass->sea.SetSea(meshBox, entity->transformation->WorldPosition().y);
}

WaterRenderOperation::WaterRenderOperation(WaterSurface* water, Mesh* mesh) : Operation(water), mesh(mesh) {}

void WaterRenderOperation::Execute() {
    WaterSurface* water = static_cast<WaterSurface*>(component);
    GameEngine* engine = water->entity->engine;
    // A clipping camera is one of the water cameras: their textures are what the water shows,
    // so they must never contain the water itself. This also makes the main camera the only
    // one that advances the waves, once per frame.
    if (engine->renderingCamera->enableClipping)
        return;
    RenderPass* scene = engine->renderPass;

    scene->UseProgramFor(kRenderWater);
    DrawInputs inputs;
    inputs.model = water->entity->transformation->worldMatrix;
    inputs.renderType = kRenderWater;

    glActiveTexture(GL_TEXTURE0 + TextureUnit::kWaterNormalMap);
    inputs.normalUnit = TextureUnit::kWaterNormalMap;
    MaterialBinding::Bind(engine, water->normalMap);
    glActiveTexture(GL_TEXTURE0 + TextureUnit::kWaterDudvMap);
    inputs.displaceUnit = TextureUnit::kWaterDudvMap;
    MaterialBinding::Bind(engine, water->dudvMap);

    // Summed in double, kept in float: the waves move 3 units of wave time per second.
    water->waveTime = static_cast<float>(water->waveTime + engine->frameMs * Water::kWaveTimePerMs);
    inputs.waveOffset = static_cast<float>(water->waveTime / Water::kWaveOffsetDivisor);
    inputs.texOffset = 0.0f;
    scene->SetDrawInputs(inputs);

    // Whether the player saw the sea is counted, and read a frame later: by then the renderer
    // has finished that frame, so nothing waits.
    const bool playerView = engine->renderingCamera == engine->playerCamera;
    if (playerView) {
        if (shownQuery == 0)
            glGenQueries(1, &shownQuery);
        if (queryPending) {
            GLuint anySample = 1;
            glGetQueryObjectuiv(shownQuery, GL_QUERY_RESULT, &anySample);
            scene->sea.shownLastFrame = anySample != 0;
        }
        glBeginQuery(GL_ANY_SAMPLES_PASSED, shownQuery);
    }
    // The sea is cut into blocks like the terrain: the camera draws only those it sees, each
    // lit by the lamps that can reach it.
    DrawMeshParts(*mesh, water->meshBox, water->blockBoxes, *engine->renderingCamera, engine->debug.frustumCulling, scene);
    if (playerView) {
        glEndQuery(GL_ANY_SAMPLES_PASSED);
        queryPending = true;
    }
    glBindVertexArray(0);
}

void WaterRenderOperation::Release() {
    if (shownQuery != 0)
        glDeleteQueries(1, &shownQuery);
    shownQuery = 0;
    queryPending = false;
}

} // namespace Engine
