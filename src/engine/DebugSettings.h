#pragma once
// DebugSettings: what the function keys switch for a look behind the picture: the frame-rate
// print, wireframe, blending, texture filtering and mipmaps, frustum culling. The engine owns
// them (FunctionKeys switches them); the frame loop and the drawing code read them every frame.

#include <cstdint>

namespace Engine {

struct DebugSettings {
    bool showFps = false;       // F2: print the frame rate every frame
    bool wireframe = false;     // F3: polygons drawn as lines
    bool blending = true;       // F9: models whose alpha is not 1 are drawn blended
    bool linearSampling = true; // F4: linear texture filter, else nearest
    int mipmapLevel = 0;        // F5: 0..4, see the material binding
    bool frustumCulling = true; // F8: skip what lies outside the view (and the other culling)
    // While set, every material binding re-applies the texture filters. F4/F5 set them (and
    // bump the generation) instead of toggling, so the second press applies as well as the
    // first; a texture re-applies only when its recorded generation is older, so each texture
    // gets the new filter once per press and mipmaps are not re-generated on every draw.
    bool applySampling = false;
    bool applyMipmap = false;
    uint32_t samplingGeneration = 0;
    uint32_t mipmapGeneration = 0;
};

} // namespace Engine
