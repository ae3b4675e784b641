#pragma once
// TextureRenderable: anything that can be bound as a 2D texture: a texture resource or a
// camera's render target. Meshes refer to their material textures through it.

#include <GL/glew.h>

class TextureRenderable {
public:
    virtual ~TextureRenderable() = default;
    virtual GLuint GetTextureId() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Makes the texture available: a texture resource loads itself, a camera does nothing.
    virtual void Prepare() = 0;
};
