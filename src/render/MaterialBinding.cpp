#include "render/MaterialBinding.h"

#include <GL/glew.h>

#include "engine/GameEngine.h"
#include "render/TextureRenderable.h"
#include "resources/TextureResource.h"

namespace Engine {

namespace {
// Minification filter for each mipmap level of F5; level 1 also (re)generates the mip chain.
void ApplyMipmapLevel(int level) {
    switch (level) {
    case 0:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        break;
    case 1:
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        break;
    case 2:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        break;
    case 3:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        break;
    case 4:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        break;
    default:
        break;
    }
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
    if (engine->applySampling && resource->appliedSamplingGeneration < engine->samplingGeneration) {
        const GLint filter = engine->linearSampling ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        resource->appliedSamplingGeneration = engine->samplingGeneration;
    }
    if (engine->applyMipmap && resource->appliedMipmapGeneration < engine->mipmapGeneration) {
        ApplyMipmapLevel(engine->mipmapLevel);
        resource->appliedMipmapGeneration = engine->mipmapGeneration;
    }
}

} // namespace Engine
