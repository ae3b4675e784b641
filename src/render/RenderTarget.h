#pragma once
// RenderTarget: the GL objects a camera renders into, made by its `mode` at its size: a
// framebuffer with a colour texture and a depth renderbuffer or texture, a shadow map's depth
// texture, or nothing for the window. Created by the camera's Init(), deleted by the camera
// pass's Release() at shutdown; the names live in the camera's fields.

namespace Engine {

class Camera;

class RenderTarget {
public:
    // Creates the objects for `camera.mode` into its `framebuffer`, `texture`, `depthTexture`
    // and `depthRenderbuffer`. "Unknown mode" and "Incomplete Framebuffer" are fatal.
    static void Create(Camera& camera);
    // Deletes them (needs the context) and sets the names to 0.
    static void Release(Camera& camera);
};

} // namespace Engine
