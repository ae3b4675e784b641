#pragma once
// SceneDraw: what the scene pass needs to know of a draw operation to order a camera's draws
// for the depth test: its layer, and within the opaque layer its distance from the eye. Each
// run draws the layers in this order; an operation of the pass that is no SceneDraw counts as
// opaque at distance 0.

#include <glm/glm.hpp>

namespace Engine {

class SceneDraw {
public:
    enum Layer {
        kScreenLayer,  // opaque screen images: nothing but newer screens can lie in front of them
        kOpaqueLayer,  // lit meshes, nearest first, so hidden pixels fail the depth test unshaded
        kWaterLayer,   // the sea, after the ground it hides and the ground it lets through
        kSkyLayer,     // the sky, behind everything: drawn only where nothing else is
        kBlendedLayer, // additive meshes, over the finished picture
    };

    virtual ~SceneDraw() = default;
    virtual Layer DrawLayer() const = 0;
    // Distance from `eye` to what is drawn; orders the opaque layer.
    virtual float DistanceFrom(const glm::vec3& eye) const = 0;
    // A screen image. Screens stack in the order they were registered, the newest on top,
    // whichever layer draws them: the pass gives each a depth of its own (see RenderPass::Run).
    virtual bool IsScreen() const { return false; }
    // A screen that lies above every other screen whenever it shows, however old (the paused
    // screen, made with the level and shown over screens made later).
    virtual bool StaysOnTop() const { return false; }
};

} // namespace Engine
