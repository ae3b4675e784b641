#include "render/Model.h"

#include <algorithm>
#include <iostream>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/DrawInputs.h"
#include "render/MaterialBinding.h"
#include "render/MeshDrawing.h"
#include "render/RenderPass.h"
#include "render/ShaderTable.h"
#include "render/TextureRenderable.h"
#include "resources/Mesh.h"
#include "resources/RenderableResource.h"

namespace Engine {

namespace {
// The scene material samples exactly one diffuse and at most one specular texture. A mesh
// outside that is bad content, not a programming error: it is reported once, naming the
// model file and the mesh, and left out of every pass instead of crashing the game.
bool HasUsableMaterial(Mesh* mesh, const RenderableResource* resource) {
    if (mesh->diffuseTexture.size() == 1 && mesh->specularTexture.size() <= 1)
        return true;
    if (!mesh->materialProblemReported) {
        mesh->materialProblemReported = true;
        std::cout << "Model " << resource->name << ": mesh \"" << mesh->name << "\" has "
                  << mesh->diffuseTexture.size() << " diffuse and " << mesh->specularTexture.size()
                  << " specular textures (needs mesh->diffuseTexture.size() == 1 and "
                     "mesh->specularTexture.size() <= 1); it is not drawn"
                  << std::endl;
    }
    return false;
}

// Whether the model culls (its setting and the engine's) and the mesh's box can be skipped;
// `scene` as for CanSkipBox().
bool Culled(const Model* model, int meshIndex, const Camera* camera, const GameEngine* engine,
            const RenderPass* scene) {
    return model->cullable && engine->debug.frustumCulling &&
           CanSkipBox(model->worldBoxes[static_cast<size_t>(meshIndex)], *camera, scene);
}

void DrawVisibleParts(const Model* model, int meshIndex, const Camera* camera, const GameEngine* engine,
                      RenderPass* scene) {
    const size_t i = static_cast<size_t>(meshIndex);
    DrawMeshParts(*model->resource->meshes[i], model->worldBoxes[i], model->blockWorldBoxes[i], *camera,
                  model->cullable && engine->debug.frustumCulling, scene);
}
} // namespace

Model::Model(RenderableResource* resource, bool isSkybox, bool cullable)
    : isSkybox(isSkybox), resource(resource), cullable(cullable) {}

void Model::Init() {
    resource->EnsureLoaded();
    GameEngine* engine = entity->engine;
    for (size_t i = 0; i < resource->meshes.size(); ++i) {
        Mesh* mesh = resource->meshes[i];
        const int index = static_cast<int>(i);
        // A placeholder until OnTransformationChanged() below computes the real box.
        worldBoxes.push_back(BoundingBox{glm::vec3(0.0f), glm::vec3(1.0f)});
        blockWorldBoxes.emplace_back();
        engine->renderPass->AddOperation(new MeshRenderOperation(this, mesh, index));
        // The sky box is the sky at infinity, around whichever camera renders: it throws no
        // shadow.
        if (resource->castsShadows && !isSkybox)
            engine->depthPass->AddOperation(new DepthRenderOperation(this, mesh, index));
        // The mesh belongs to the shared resource: every model of it becomes sky box too.
        if (isSkybox)
            mesh->renderType = kRenderSkybox;
    }
    OnTransformationChanged();
}

void Model::OnTransformationChanged() {
    const glm::mat4& world = entity->transformation->worldMatrix;
    const size_t count = std::min(worldBoxes.size(), resource->meshes.size());
    for (size_t i = 0; i < count; ++i)
        TransformMeshBoxes(*resource->meshes[i], world, worldBoxes[i], blockWorldBoxes[i]);
}

bool Model::InDrawRange() const {
    if (drawnFrom <= 0.0f && drawnUntil == std::numeric_limits<float>::infinity())
        return true;
    const GameEngine* engine = entity->engine;
    const Camera* eye = engine->playerCamera ? engine->playerCamera : engine->renderingCamera;
    if (!eye)
        return true;
    const float distance = glm::length(glm::vec3(entity->transformation->worldMatrix[3]) - eye->EyePosition());
    return distance >= drawnFrom && distance < drawnUntil;
}

MeshRenderOperation::MeshRenderOperation(Model* model, Mesh* mesh, int meshIndex)
    : Operation(model), mesh(mesh), meshIndex(meshIndex) {}

void MeshRenderOperation::Execute() {
    Model* model = static_cast<Model*>(component);
    GameEngine* engine = model->entity->engine;
    Camera* camera = engine->renderingCamera;
    RenderPass* scene = engine->renderPass;
    if (model->hidden || !model->InDrawRange())
        return;

    // Lit meshes choose their lamps, and may be hidden by the sea.
    RenderPass* litScene = mesh->renderType == kRenderLit ? scene : nullptr;
    // Screen sprites are never culled: their boxes are in pixels, not world units.
    if (mesh->renderType != kRenderSprite && Culled(model, meshIndex, camera, engine, litScene))
        return;
    // A camera on a cheaper path leaves out meshes a few pixels across (whatever the culling
    // switch says: it is that camera's level of detail, not culling).
    if (mesh->renderType == kRenderLit && camera->TooSmallToDraw(model->worldBoxes[static_cast<size_t>(meshIndex)]))
        return;
    // The water cameras do not see the HUD.
    if (mesh->renderType == kRenderSprite && !camera->drawHud)
        return;
    if (!HasUsableMaterial(mesh, model->resource))
        return;

    scene->UseProgramFor(mesh->renderType, !mesh->specularTexture.empty());
    DrawInputs inputs;
    inputs.model = model->entity->transformation->worldMatrix;
    inputs.renderType = mesh->renderType;

    // The ground's detail maps have units of their own. The detail image follows F4 and F5 as
    // every image does; the shares are the painter's mix, read texel by texel as it painted.
    if (mesh->groundDetail && mesh->layerShares) {
        glActiveTexture(GL_TEXTURE0 + TextureUnit::kGroundDetail);
        MaterialBinding::Bind(engine, mesh->groundDetail);
        glActiveTexture(GL_TEXTURE0 + TextureUnit::kLayerShares);
        glBindTexture(GL_TEXTURE_2D, mesh->layerShares->GetTextureId());
    }
    // Material textures go right after the shadow maps of this run of the pass.
    const GLint unit = scene->firstFreeUnit;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    inputs.diffuseUnit = unit;
    MaterialBinding::Bind(engine, mesh->diffuseTexture[0]);
    if (!mesh->specularTexture.empty()) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit + 1));
        inputs.specularUnit = unit + 1;
        MaterialBinding::Bind(engine, mesh->specularTexture[0]);
    } else {
        // Without a specular map the diffuse texture stands in for it.
        inputs.specularUnit = unit;
    }
    scene->SetDrawInputs(inputs);
    // Transparent models (the collecting place's marker, the lost screen) add their light.
    const bool blend = model->alpha != 1.0f && engine->debug.blending;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    DrawVisibleParts(model, meshIndex, camera, engine, litScene);
    if (blend)
        glDisable(GL_BLEND);
}

SceneDraw::Layer MeshRenderOperation::DrawLayer() const {
    const Model* model = static_cast<const Model*>(component);
    if (model->alpha != 1.0f)
        return kBlendedLayer;
    switch (mesh->renderType) {
    case kRenderSprite:
        return kScreenLayer;
    case kRenderSkybox:
        return kSkyLayer;
    case kRenderWater:
        return kWaterLayer;
    default:
        return kOpaqueLayer;
    }
}

float MeshRenderOperation::DistanceFrom(const glm::vec3& eye) const {
    const Model* model = static_cast<const Model*>(component);
    return model->worldBoxes[static_cast<size_t>(meshIndex)].DistanceTo(eye);
}

bool MeshRenderOperation::IsScreen() const {
    return mesh->renderType == kRenderSprite;
}

bool MeshRenderOperation::StaysOnTop() const {
    return static_cast<const Model*>(component)->staysOnTop;
}

DepthRenderOperation::DepthRenderOperation(Model* model, Mesh* mesh, int meshIndex)
    : Operation(model), mesh(mesh), meshIndex(meshIndex) {}

namespace {
// Whether `entity` is `carrier` or lies below it in the tree.
bool CarriedBy(const Entity* entity, const Entity* carrier) {
    for (; entity; entity = entity->parent)
        if (entity == carrier)
            return true;
    return false;
}
} // namespace

bool DepthRenderOperation::WouldDraw() const {
    Model* model = static_cast<Model*>(component);
    // Transparent and hidden models throw no shadow.
    if (model->alpha != 1.0f || model->hidden || !model->InDrawRange())
        return false;
    // The rendering camera is the light's shadow camera, on the light's entity. A lamp throws
    // no shadow of what carries it: a helicopter's body and rotors lie behind its search
    // light, and left out they cannot make a parked helicopter's map change with its idling
    // rotor. Sprite resources register no depth draws at all, so no render type needs an
    // exception here.
    const GameEngine* engine = model->entity->engine;
    const Camera* camera = engine->renderingCamera;
    return !CarriedBy(model->entity, camera->entity) && !Culled(model, meshIndex, camera, engine, nullptr) &&
           HasUsableMaterial(mesh, model->resource);
}

const glm::mat4& DepthRenderOperation::WorldMatrix() const {
    return static_cast<Model*>(component)->entity->transformation->worldMatrix;
}

uint64_t DepthRenderOperation::FarCuts() const {
    const Model* model = static_cast<const Model*>(component);
    return FarCutBlocks(*mesh, model->blockWorldBoxes[static_cast<size_t>(meshIndex)],
                        *model->entity->engine->renderingCamera);
}

void DepthRenderOperation::Execute() {
    if (WouldDraw())
        Draw();
}

void DepthRenderOperation::Draw() {
    Model* model = static_cast<Model*>(component);
    GameEngine* engine = model->entity->engine;
    engine->depthPass->SetModelMatrix(WorldMatrix());
    DrawVisibleParts(model, meshIndex, engine->renderingCamera, engine, nullptr);
}

} // namespace Engine
