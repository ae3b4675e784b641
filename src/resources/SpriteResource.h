#pragma once
// SpriteResource: an image shown on the screen at its own pixel size: one rectangle mesh,
// centred on its entity's origin, drawn with the camera's screen projection (render type 1).

#include "resources/RenderableResource.h"

class TextureRenderable;

namespace Engine {

class SpriteResource : public RenderableResource {
public:
    TextureRenderable* texture; // the image shown (not owned)

    explicit SpriteResource(TextureRenderable* texture);
    ~SpriteResource() override;
    // The live sprite of this image, or a new one.
    static SpriteResource* Shared(TextureRenderable* texture);

    void Load() override;
};

} // namespace Engine
