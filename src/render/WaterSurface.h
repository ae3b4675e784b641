#pragma once
// WaterSurface: the sea. One large mesh built like the terrain from "textures/water.png",
// drawn by the main camera only (render type 2) with a normal map, a du/dv distortion map
// and the reflection and refraction textures of the two water cameras.

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Engine {

class HeightMapResource;
class TextureResource;
struct Mesh;

class WaterSurface : public Component {
public:
    HeightMapResource* waterResource; // the sea mesh (not owned; lives for the run)
    TextureResource* normalMap;       // unit 10 (not owned)
    TextureResource* dudvMap;         // unit 11 (not owned)
    float waveTime = 0.0f;            // grows by 0.003 per frame millisecond

    WaterSurface();
    void Init() override;
};

class WaterRenderOperation : public Operation {
public:
    Mesh* mesh; // (not owned)

    WaterRenderOperation(WaterSurface* water, Mesh* mesh);
    void Execute() override;
};

} // namespace Engine
