#pragma once
// TextureResource: the game's image, for the GPU (bound through TextureRenderable) and for the
// CPU (height maps, object map, splat layers, physics tiles read its pixel bytes directly).
// Either decoded from a file on Load(), or wrapped around a pixel buffer built in memory.
//
// CPU addressing shared by every reader: sample (a, b), a < width, b < height, lies at byte
// bytesPerPixel × (a × height + b) from the first pixel; the row pitch is never used.

#include <GL/glew.h>
#include <SDL.h>

#include <cstdint>
#include <string>

#include "render/TextureRenderable.h"
#include "resources/BaseResource.h"

namespace Engine {

class TextureResource : public BaseResource, public TextureRenderable {
public:
    SDL_Surface* surface = nullptr; // decoded (file) or wrapped (memory) image
    GLuint textureId = 0;           // 0 until Load() uploads
    bool createGLTexture;
    // Filter generations last applied to this texture by the material binding (see GameEngine).
    uint32_t appliedSamplingGeneration = 0;
    uint32_t appliedMipmapGeneration = 0;
    // The GL texture holds its mip chain, made by the material binding when a filter needs it.
    bool hasMipmaps = false;
    // The filters Load() gives the GL texture: linear without a mip chain (every image of the
    // game); mipmapped, its chain made at once and read linearly within the nearest level
    // (GL_LINEAR_MIPMAP_NEAREST: an image repeated so often that it is seen much smaller than
    // its texels, where blending two levels would cost a second lookup a pixel); or nearest
    // (data that must not be blended between texels). The function keys F4 and F5 override
    // them for the textures the material binding binds.
    enum class Filtering { kLinear, kMipmapped, kNearest };
    Filtering filtering = Filtering::kLinear;

    // A file-backed texture; nothing is read until Load().
    TextureResource(std::string fileName, bool createGLTexture);
    // An in-memory texture over `pixels` (3 or 4 bytes per pixel, red first). Takes ownership
    // of the buffer, which must come from new uint8_t[].
    TextureResource(uint8_t* pixels, int width, int height, std::string name, int bytesPerPixel,
                    bool createGLTexture);
    ~TextureResource() override;
    // The live texture of this file made the same way (with or without a GL texture), or a new
    // one: a new game shows the images the last one loaded.
    static TextureResource* Shared(const std::string& fileName, bool createGLTexture);

    void Load() override;

    GLuint GetTextureId() override { return textureId; }
    int GetWidth() override { return surface ? surface->w : keptWidth; }
    int GetHeight() override { return surface ? surface->h : keptHeight; }
    void Prepare() override { Load(); }

    // Frees the pixels on the CPU side once the GL texture holds them, for an image only the
    // GPU reads: the island's painted texture is 48 MB that nothing on the CPU looks at again.
    // Its size stays known. A file-backed texture decodes its file again if loaded again; an
    // in-memory one cannot be, and Load() then stops the game saying so.
    void ReleaseCpuCopy();
    bool HasCpuCopy() const { return surface != nullptr; }

    int BytesPerPixel() const { return surface->format->BytesPerPixel; }
    const uint8_t* Pixels() const { return static_cast<const uint8_t*>(surface->pixels); }
    // First byte of sample (a, b) in the shared addressing.
    const uint8_t* Sample(int a, int b) const {
        return Pixels() + static_cast<size_t>(BytesPerPixel()) * (static_cast<size_t>(a) * surface->h + b);
    }

    // Decodes an image file for the CPU, or returns null and says why in `problem`. Only PNG,
    // JPEG, BMP and TGA are read, each by its own decoder and only after its header was read
    // and its size accepted: a file of another format, whatever its name, never reaches a
    // decoder that would trust a size no one checked. A cut-off file is refused before
    // decoding too: a JPEG must end with its end marker (the decoder would fill the rest with
    // grey), a PNG's chunks must all fit in the file and reach its end chunk (the decoder would
    // loop for ever on a chunk claiming more bytes than there are).
    static SDL_Surface* DecodeFile(const std::string& path, std::string& problem);

    // A copy of the block of samples (x … x+width-1, y … y+height-1) as a new in-memory texture
    // without GL texture; the block must lie inside the image.
    TextureResource* Crop(int x, int y, int width, int height);

private:
    uint8_t* ownedPixels = nullptr; // the wrapped buffer of an in-memory texture
    bool inMemory = false;             // wraps a buffer: there is no file to decode again
    int keptWidth = 0, keptHeight = 0; // the size, after ReleaseCpuCopy()
};

} // namespace Engine
