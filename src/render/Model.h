#pragma once
// Model: puts a renderable resource (imported model, terrain, sprite) into the scene at its
// entity's transformation. Init() registers one draw per mesh with the scene pass and, when
// the resource casts shadows, one with the depth pass. Keeps one world box per mesh, and one
// per block of a grid mesh (the terrain), for culling.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Component.h"
#include "engine/Operation.h"
#include "render/BoundingBox.h"
#include "render/SceneDraw.h"

namespace Engine {

struct Mesh;
class RenderableResource;

class Model : public Component {
public:
    bool isSkybox;                     // every mesh of the resource is drawn as sky box
    RenderableResource* resource;      // what is drawn; never null (not owned, shared)
    std::vector<BoundingBox> worldBoxes; // one per mesh, world space; empty until Init()
    std::vector<std::vector<BoundingBox>> blockWorldBoxes; // per mesh, one per block of a grid mesh
    bool cullable;                     // meshes are tested against the rendering camera's frustum
    float alpha = 1.0f;                // not 1: additive blending and no shadow
    bool hidden = false;               // drawn by no camera and casts no shadow while set
    bool staysOnTop = false;           // a screen above every other screen, however old
    // Level of detail: the model is drawn (and casts its shadow) only while the player's eye
    // is at least `drawnFrom` and less than `drawnUntil` from the entity's origin. A near and a
    // far model of one object on one entity share the bound, so exactly one of them is drawn,
    // in every camera alike: the shadows and the sea's pictures show what the player sees.
    float drawnFrom = 0.0f;
    float drawnUntil = std::numeric_limits<float>::infinity();

    Model(RenderableResource* resource, bool isSkybox, bool cullable);

    void OnTransformationChanged() override;
    void Init() override;
    // Whether the player's eye (the rendering camera's without a player camera) is within the
    // draw range above.
    bool InDrawRange() const;
};

class MeshRenderOperation : public Operation, public SceneDraw {
public:
    Mesh* mesh;    // (not owned)
    int meshIndex; // index into the resource's meshes and the model's worldBoxes

    MeshRenderOperation(Model* model, Mesh* mesh, int meshIndex);
    void Execute() override;
    Layer DrawLayer() const override;
    float DistanceFrom(const glm::vec3& eye) const override;
    // Sprites are the screens.
    bool IsScreen() const override;
    bool StaysOnTop() const override;
};

class DepthRenderOperation : public Operation {
public:
    Mesh* mesh;    // (not owned)
    int meshIndex;

    DepthRenderOperation(Model* model, Mesh* mesh, int meshIndex);
    // Draw() when WouldDraw().
    void Execute() override;
    // Whether Execute() would draw anything for the rendering camera (a light's shadow camera).
    bool WouldDraw() const;
    // Draws the mesh's visible parts into the rendering camera's map, without asking WouldDraw().
    void Draw();
    // The model's world matrix, with which it draws.
    const glm::mat4& WorldMatrix() const;
    // Which far cuts of the mesh's blocks the rendering camera draws now (FarCutBlocks()).
    uint64_t FarCuts() const;
};

} // namespace Engine
