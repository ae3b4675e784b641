#pragma once
// WaterSurface: the sea. One large mesh built like the terrain from "textures/water.png",
// drawn by the main camera only (render type 2) with a normal map, a du/dv distortion map
// and the reflection and refraction textures of the two water cameras.

#include <GL/glew.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Operation.h"
#include "render/BoundingBox.h"
#include "render/SceneDraw.h"

namespace Engine {

class HeightMapResource;
class TextureResource;
struct Mesh;

class WaterSurface : public Component {
public:
    HeightMapResource* waterResource; // the sea mesh (not owned; lives for the run)
    TextureResource* normalMap;       // TextureUnit::kWaterNormalMap (not owned)
    TextureResource* dudvMap;         // TextureUnit::kWaterDudvMap (not owned)
    float waveTime = 0.0f;            // grows by 0.003 per frame millisecond
    BoundingBox meshBox;                 // the sea mesh, world space; set by Init() and on moves
    std::vector<BoundingBox> blockBoxes; // one per block of the sea mesh

    WaterSurface();
    void Init() override;
    void OnTransformationChanged() override;
};

class WaterRenderOperation : public Operation, public SceneDraw {
public:
    Mesh* mesh; // (not owned)
    // Counts the samples of the sea the player's view draws; read in the next frame (0: none
    // made yet).
    GLuint shownQuery = 0;
    bool queryPending = false;

    WaterRenderOperation(WaterSurface* water, Mesh* mesh);
    void Execute() override;
    // Deletes the query (needs the context).
    void Release() override;
    Layer DrawLayer() const override { return kWaterLayer; }
    float DistanceFrom(const glm::vec3&) const override { return 0.0f; }
};

} // namespace Engine
