#pragma once
// MaterialBinding: binds a material texture (a texture resource or a camera's render target)
// on the active texture unit for the scene material, and applies the texture filters chosen
// with the function keys F4 and F5. Used by the mesh drawing and the water drawing; no state.

class TextureRenderable;

namespace Engine {

class GameEngine;

class MaterialBinding {
public:
    // Binds `texture` to GL_TEXTURE_2D on the active unit. A texture resource whose recorded
    // filter generation is older than the engine's gets the new filter once and records it,
    // and its mip chain the first time a filter that samples one reaches it; render targets of
    // cameras are never re-filtered.
    static void Bind(GameEngine* engine, TextureRenderable* texture);
};

} // namespace Engine
