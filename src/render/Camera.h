#pragma once
// Camera: renders one view of the scene into its target (the window, a colour texture or a
// shadow map) by running its pass as the engine's rendering camera. Keeps its view and aim, and
// its frustum planes for culling; the target's GL objects come from RenderTarget, the plane
// and box maths from Frustum. Owned by its entity; its CameraRenderOperation is owned by the
// camera pass.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Operation.h"
#include "render/BoundingBox.h"
#include "render/Frustum.h"
#include "render/SpotCone.h"
#include "render/StillCasterCache.h"
#include "render/TextureRenderable.h"

namespace Engine {

class Pass;

class Camera : public Component, public TextureRenderable {
public:
    // Render targets.
    enum class Mode {
        kColourWithDepthBuffer = 1,  // colour texture + depth renderbuffer
        kColourWithDepthTexture = 2, // colour texture + 32-bit depth texture
        kShadowMap = 3,              // depth texture only
        kWindow = 4,                 // the default framebuffer
    };

    // BoxInFrustum results.
    static constexpr int kOutside = Frustum::kOutside, kIntersecting = Frustum::kIntersecting,
                         kInside = Frustum::kInside;

    int width;                 // target size, pixels; also the viewport
    int height;
    bool frustumDirty = true;  // planes must be recomputed before the next use
    bool active = true;        // an inactive camera never renders and creates no GL object
    glm::mat4 projection;
    glm::mat4 hudProjection{1.0f}; // projection of screen sprites (pixel units for the main camera)
    glm::vec3 target{0.0f};        // world point looked at
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // The target's GL objects (RenderTarget); 0 is none (glGen* never returns it, glDelete*
    // ignores it).
    GLuint framebuffer = 0;        // 0: the window
    GLuint texture = 0;            // colour texture (modes 1, 2) or depth texture (mode 3)
    GLuint depthTexture = 0;       // mode 2
    GLuint depthRenderbuffer = 0;  // mode 1
    bool drawHud = true;           // draws screen sprites
    Mode mode = Mode::kWindow;
    Pass* drawPass = nullptr;      // null: the engine's renderPass, filled in by Init() (not owned)
    float fov;                     // vertical field of view, degrees
    float nearPlane;
    float farPlane;
    float aspect;
    FrustumPlane frustumPlanes[6]; // by Frustum::Side: top, bottom, left, right, near, far
    float nearHalfHeight, nearHalfWidth, farHalfHeight, farHalfWidth;
    glm::vec4 clippingPlane{0.0f}; // world plane; a·x + b·y + c·z + d < 0 is cut away
    bool enableClipping = false;
    bool providesReflection = false; // the scene pass samples its texture as the sea's mirror image
    bool providesRefraction = false; // … and as what lies under the surface
    bool viewDirty = false;
    glm::mat4 view{1.0f};
    // A search light's shadow camera: its light's outer half-angle, degrees (0: none). Only
    // what lies in the cone can shadow what the light lights, so the depth pass keeps to it.
    float lightConeDegrees = 0.0f;
    SpotCone lightCone; // from the eye towards the target, refreshed with the frustum
    // A shadow camera: the depth pass's digest of what its map holds; 0: nothing known (a new
    // or released target).
    uint64_t shadowMapContents = 0;
    // A shadow camera: the copy of what stays put in its cone (its GL objects released with
    // the target's).
    StillCasterCache stillCasters;
    // A water camera's cheaper path (0: off). Its picture reaches the screen only wobbled by
    // the waves and mixed by the Fresnel term: meshes whose picture would be narrower than
    // `smallestDrawPixels` are not drawn, and draws whose box is smaller across than
    // `smallestLampLitSize` (world units) get no lamp or search light, only the ambient.
    float smallestDrawPixels = 0.0f;
    float smallestLampLitSize = 0.0f;
    // A camera that follows the window: its target is this fraction of the window's size on
    // each side (the main camera 1, the water cameras less), its lens takes the window's
    // aspect and its screen sprites the window's pixels. 0: a size of its own (shadow and
    // search cameras).
    float viewScale = 0.0f;
    // The player's view drawn smaller than the window (a render scale below 1): its target is
    // scaled up to the window, and the screen sprites drawn there at the window's pixels.
    bool scaledUpToWindow = false;

    Camera(float fov, float nearPlane, float farPlane, int width, int height);

    void OnTransformationChanged() override { viewDirty = true; }
    void Init() override;
    // A camera that follows the window (viewScale > 0) takes the new size; the target is made
    // anew (and drawn at once) only when its size changed.
    void OnViewResized(int windowWidth, int windowHeight) override;

    GLuint GetTextureId() override { return texture; }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Prepare() override {}

    // Steering: aim at `point`, and have the view and frustum rebuilt on next use.
    void LookAt(const glm::vec3& point);
    glm::vec3 EyePosition() const;
    void UpdateView();
    void UpdateFrustum();
    int BoxInFrustum(const BoundingBox& box) const;
    bool PointInFrustum(const glm::vec3& point) const;
    // Whether a clipping camera's shader would cut the whole box away (false without clipping).
    bool BoxClippedAway(const BoundingBox& box) const;
    // Whether a box can be skipped by this camera: outside its frustum or its light's cone, or
    // wholly on the cut side of its clipping plane.
    bool CanSkip(const BoundingBox& box) const;

    // The window pixels where `box` can appear in the view last set up (view and projection),
    // as x, y from the bottom left, width, height, within the viewport; empty (0 × 0) when
    // none can.
    glm::ivec4 PixelRect(const BoundingBox& box) const;

    // Whether a mesh in `box` would be too small in this camera's picture to be drawn (see
    // smallestDrawPixels).
    bool TooSmallToDraw(const BoundingBox& box) const;
    // Whether a draw in `box` is lit without lamps by this camera (see smallestLampLitSize).
    bool LeavesLampsOff(const BoundingBox& box) const;

    // A new lens aspect (width over height): projection, frustum sizes and planes follow.
    void SetAspect(float newAspect);
    // A new target size: the GL objects of the old one are released, and a target of the new
    // size is made at once when the camera had one (needs the context then). True when a
    // target was made anew.
    bool Resize(int newWidth, int newHeight);
    // Runs the camera's pass into its target, as the engine's rendering camera: the camera
    // pass does this every frame through the camera's operation.
    void Render();

    // The square of a shadow map, centred, that holds the light's cone, in texels from the
    // map's centre to its edge: a little over the cone's radius, or half the map without a cone.
    int LightConeHalfSize() const;

    // Deletes the render target's GL objects (needs the context). The camera pass's Release()
    // calls it at shutdown.
    void ReleaseTarget();
};

class CameraRenderOperation : public Operation {
public:
    explicit CameraRenderOperation(Camera* camera) : Operation(camera) {}
    void Execute() override;
    // The player's camera (the main camera), as set at registration time, renders first.
    int GetOrder() override;
    // The camera's render target.
    void Release() override;
};

} // namespace Engine
