#include "render/MaterialBinding.h"

#include <GL/glew.h>

#include "engine/GameEngine.h"
#include "render/TextureRenderable.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
// The minification filters of F5's mipmap levels 0 … 4; all but level 0 sample the mip chain.
constexpr GLint kMipmapLevelFilters[] = {GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                         GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
constexpr int kMipmapLevels = static_cast<int>(sizeof kMipmapLevelFilters / sizeof kMipmapLevelFilters[0]);

// Sets the minification filter of mipmap level `level` on the bound texture. A texture without a
// mip chain samples as black under a filter that reads one, so it gets its chain the first time
// any such level reaches it, not only level 1: a texture loaded, or first drawn, after the key
// press to level 1 never sees that level. The chain is made once: a texture's pixels never
// change after upload (a reload makes a new texture, without a chain).
void ApplyMipmapLevel(int level, TextureResource& texture) {
    if (level < 0 || level >= kMipmapLevels)
        return;
    if (level > 0 && !texture.hasMipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        texture.hasMipmaps = true;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kMipmapLevelFilters[level]);
}
} // namespace

void MaterialBinding::Bind(GameEngine* engine, TextureRenderable* texture) {
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureId());

    // Camera targets are redrawn every frame at their own filters; only image textures follow
    // the debug keys.
    TextureResource* resource = dynamic_cast<TextureResource*>(texture);
    if (!resource)
        return;
    // The filters stay on the texture object, so each texture needs them once per key press,
    // and mipmaps must not be regenerated on every draw.
    if (engine->debug.applySampling && resource->appliedSamplingGeneration < engine->debug.samplingGeneration) {
        const GLint filter = engine->debug.linearSampling ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        resource->appliedSamplingGeneration = engine->debug.samplingGeneration;
    }
    if (engine->debug.applyMipmap && resource->appliedMipmapGeneration < engine->debug.mipmapGeneration) {
        ApplyMipmapLevel(engine->debug.mipmapLevel, *resource);
        resource->appliedMipmapGeneration = engine->debug.mipmapGeneration;
    }
}

} // namespace Engine
