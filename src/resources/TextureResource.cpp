#include "resources/TextureResource.h"

#include <SDL_image.h>

#include <cassert>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/EngineConstants.h"
#include "platform/FatalError.h"
#include "resources/ImageHeader.h"

namespace Engine {

namespace {
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The image is broken for the player, not for the programmer: say which file and why on its
// own line, then take the one fatal path with its fixed message.
[[noreturn]] void CannotLoad(const std::string& path, const std::string& reason) {
    std::cout << "Image file " << path << ": " << reason << std::endl;
    FatalError("Could not load image");
}

// Header bytes straight from the open file; the header reader seeks to what it needs.
ImageHeader::ByteReader RWopsReader(SDL_RWops* file) {
    return [file](size_t offset, uint8_t* out, size_t count) {
        const Sint64 size = SDL_RWsize(file);
        if (size < 0 || offset > static_cast<uint64_t>(size) || count > static_cast<uint64_t>(size) - offset)
            return false;
        return SDL_RWseek(file, static_cast<Sint64>(offset), RW_SEEK_SET) >= 0 &&
               SDL_RWread(file, out, 1, count) == count;
    };
}

// libpng believes every chunk's length, and SDL_image's reader ignores a read that comes back
// short at the end of the file: a chunk claiming more bytes than the file holds (a cut-off or
// damaged file) sends the decoder round an endless loop over stale bytes. So the chain of
// chunks is walked first: each must fit in the file, and it must reach IEND.
std::string PngChainProblem(SDL_RWops* file) {
    const Sint64 size = SDL_RWsize(file);
    Sint64 offset = 8; // after the signature
    while (offset + 12 <= size) {
        uint8_t head[8]; // length, type
        if (SDL_RWseek(file, offset, RW_SEEK_SET) < 0 || SDL_RWread(file, head, 1, 8) != 8)
            break;
        const Sint64 length = (Sint64(head[0]) << 24) | (Sint64(head[1]) << 16) | (Sint64(head[2]) << 8) | head[3];
        if (offset + 12 + length > size)
            return "the PNG data is cut off or damaged: a chunk at byte " + std::to_string(offset) + " claims " +
                   std::to_string(length) + " bytes, more than the file holds";
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return "";
        offset += 12 + length;
    }
    return "the PNG data stops before its end chunk (the file is cut off)";
}

// Why the file must not reach a decoder, or empty if it may: what it claims to be and how large
// is read from its header alone, so nothing is allocated for a file the game would refuse.
std::string RefusalBeforeDecoding(SDL_RWops* file, const ImageHeader& header) {
    if (SDL_RWsize(file) == 0)
        return "the file is empty";
    if (!header.format)
        return "not a PNG, JPEG, BMP or TGA image";
    if (!header.sizeKnown)
        return std::string("the ") + header.format + " header is incomplete";
    if (header.LargerThan(Images::kMaxSide))
        return std::string(header.format) + " header claims " + std::to_string(header.width) + " x " +
               std::to_string(header.height) + " pixels; at most " + std::to_string(Images::kMaxSide) +
               " on a side are accepted";
    if (std::strcmp(header.format, "PNG") == 0)
        return PngChainProblem(file);
    if (std::strcmp(header.format, "JPEG") == 0) {
        // The JPEG decoder pads a cut-off file with grey and reports success.
        uint8_t end[2] = {0, 0};
        if (SDL_RWseek(file, -2, RW_SEEK_END) < 0 || SDL_RWread(file, end, 1, 2) != 2 || end[0] != 0xFF ||
            end[1] != 0xD9)
            return "the JPEG data stops before its end marker (the file is cut off)";
    }
    return "";
}

// Grey and paletted images decode to one byte per pixel (some formats to two); every reader
// addresses 3 or 4 bytes per pixel, so such images become plain 24-bit RGB, red first.
SDL_Surface* WidenToRgb(SDL_Surface* surface, const std::string& path) {
    if (surface->format->BytesPerPixel >= 3)
        return surface;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    if (!rgb)
        CannotLoad(path, std::string("cannot convert to RGB: ") + SDL_GetError());
    return rgb;
}
} // namespace

TextureResource::TextureResource(std::string fileName, bool createGLTexture)
    : BaseResource(std::move(fileName)), createGLTexture(createGLTexture) {}

TextureResource::TextureResource(uint8_t* pixels, int width, int height, std::string name, int bytesPerPixel,
                                 bool createGLTexture)
    : BaseResource(std::move(name)), createGLTexture(createGLTexture), ownedPixels(pixels), inMemory(true) {
    assert(pixels != nullptr && width > 0 && height > 0);
    assert(bytesPerPixel == 3 || bytesPerPixel == 4);
    const bool rgb = bytesPerPixel == 3;
    // Masks for byte order red, green, blue(, alpha) on a little-endian machine.
    surface = SDL_CreateRGBSurfaceFrom(pixels, width, height, rgb ? 24 : 32, width * bytesPerPixel, 0x000000FFu,
                                       0x0000FF00u, 0x00FF0000u, rgb ? 0u : 0xFF000000u);
    if (!surface)
        CannotLoad(this->name, std::string("cannot wrap pixels: ") + SDL_GetError());
}

TextureResource::~TextureResource() {
    if (textureId != 0)
        glDeleteTextures(1, &textureId);
    // A wrapped surface does not own its pixels (SDL_PREALLOC): they are freed after it.
    SDL_FreeSurface(surface);
    delete[] ownedPixels;
}

SDL_Surface* TextureResource::DecodeFile(const std::string& path, std::string& problem) {
    // A folder opens for reading like a file and then reads as nothing; say what it is.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        problem = "this is a folder, not an image file";
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        problem = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* decoded = nullptr;
    const ImageHeader header = ImageHeader::Read(RWopsReader(file), path);
    problem = RefusalBeforeDecoding(file, header);
    if (problem.empty()) {
        SDL_RWseek(file, 0, RW_SEEK_SET);
        // The decoder of the format whose header was checked, never one chosen by sniffing.
        const std::string format = header.format;
        decoded = format == "PNG"    ? IMG_LoadPNG_RW(file)
                  : format == "JPEG" ? IMG_LoadJPG_RW(file)
                  : format == "BMP"  ? IMG_LoadBMP_RW(file)
                                     : IMG_LoadTGA_RW(file);
        if (!decoded)
            problem = IMG_GetError();
    }
    SDL_RWclose(file);
    return decoded;
}

void TextureResource::ReleaseCpuCopy() {
    if (!surface)
        return;
    keptWidth = surface->w;
    keptHeight = surface->h;
    SDL_FreeSurface(surface);
    surface = nullptr;
    delete[] ownedPixels;
    ownedPixels = nullptr;
}

void TextureResource::Load() {
    if (!surface && inMemory)
        FatalError(name + ": an in-memory texture loaded again after its pixels were released");
    if (!surface) {
        std::string problem;
        SDL_Surface* decoded = DecodeFile(name, problem);
        if (!decoded)
            CannotLoad(name, problem);
        surface = WidenToRgb(decoded, name);
    }
    if (!createGLTexture)
        return;

    // The new texture is created before the old one is released, so a reload always hands
    // out a fresh name; nothing keeps the old one, every draw asks GetTextureId().
    const GLuint previous = textureId;
    glGenTextures(1, &textureId);
    if (previous != 0)
        glDeleteTextures(1, &previous);
    // A new texture object has the default filters again and no mip chain: let the material
    // binding re-apply whatever the function keys chose.
    appliedSamplingGeneration = appliedMipmapGeneration = 0;
    hasMipmaps = false;
    glBindTexture(GL_TEXTURE_2D, textureId);

    // Decoded BMPs keep blue first; ".tga" images with alpha likewise. Case-sensitive on purpose:
    // the files are named by our own data, and the rule must not depend on the platform.
    const bool fourBytes = surface->format->BytesPerPixel == 4;
    GLenum internalFormat = fourBytes ? GL_RGBA : GL_RGB;
    GLenum pixelFormat = internalFormat;
    if (fourBytes && EndsWith(name, ".tga"))
        pixelFormat = GL_BGRA;
    else if (!fourBytes && EndsWith(name, ".bmp"))
        pixelFormat = GL_BGR;

    // Decoded surfaces pad rows to 4 bytes (GL's default unpack alignment); in-memory ones are
    // tightly packed, which only alignment 1 reads right when a row is not a multiple of 4.
    const bool tight = surface->pitch == surface->w * surface->format->BytesPerPixel;
    if (tight)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), surface->w, surface->h, 0, pixelFormat,
                 GL_UNSIGNED_BYTE, surface->pixels);
    if (tight)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const GLint magnification = filtering == Filtering::kNearest ? GL_NEAREST : GL_LINEAR;
    GLint minification = magnification;
    if (filtering == Filtering::kMipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
        hasMipmaps = true;
        minification = GL_LINEAR_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TextureResource* TextureResource::Shared(const std::string& fileName, bool createGLTexture) {
    TextureResource* texture = Find<TextureResource>(fileName, [createGLTexture](TextureResource& candidate) {
        // A buffer built in memory may carry a file's name (a crop does): it is not that file.
        return candidate.ownedPixels == nullptr && candidate.createGLTexture == createGLTexture;
    });
    return texture ? texture : new TextureResource(fileName, createGLTexture);
}

TextureResource* TextureResource::Crop(int x, int y, int width, int height) {
    assert(x >= 0 && y >= 0 && width > 0 && height > 0);
    const int bpp = BytesPerPixel();
    const int oldHeight = GetHeight();
    const uint8_t* source = Pixels();
    uint8_t* buffer = new uint8_t[static_cast<size_t>(bpp) * width * height];
    for (int posx = x; posx < x + width; ++posx) {
        for (int posy = y; posy < y + height; ++posy) {
            assert(posx < GetWidth());
            assert(posy < oldHeight);
            // Same addressing on both sides: sample (a, b) of the crop is (x + a, y + b) here.
            const size_t from = static_cast<size_t>(bpp) * (static_cast<size_t>(posx) * oldHeight + posy);
            const size_t to = static_cast<size_t>(bpp) * (static_cast<size_t>(posx - x) * height + (posy - y));
            std::memcpy(buffer + to, source + from, static_cast<size_t>(bpp));
        }
    }
    return new TextureResource(buffer, width, height, name, bpp, false);
}

} // namespace Engine
