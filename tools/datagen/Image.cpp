/*
 * Packs float colours into 8-bit pixels and turns finished pictures into PNG or JPEG files.
 * Drawing ends in Set, which clamps and rounds each channel, while Blend and FillRect first clip
 * to the picture. Saving wraps the pixels in an SDL surface, encodes them under a temporary name,
 * and leaves it to Finish to commit that file to its real path or remove it after a failed encode.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

namespace Datagen {

namespace {

// Clamping comes before the cast because a larger value would wrap: 299.6 becomes 255, not 44.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test must come first, since the unsigned subtraction would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Wraps the pixel buffer in a surface without copying; the byte order of the formats
// below is R, G, B(, A) in memory on every host.
SDL_Surface* WrapSurface(const Image& image) {
    Uint32 format = image.channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // The surface borrows the pixels, so the image must outlive it. SDL asks for a non-const
    // pointer, hence the cast; saving only reads.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                              image.height, 8 * image.channels, image.width * image.channels,
                                              format);
}

// Callers pass the encoder's result as status, so encoding is over before the surface is freed
// here. Freeing it leaves the borrowed pixels alone.
WriteResult Finish(int status, SDL_Surface* surface, const std::string& path) {
    SDL_FreeSurface(surface);
    if (status != 0) {
        std::cout << "datagen: cannot write " << path << ": " << IMG_GetError() << std::endl;
        RemoveIfPresent(TemporaryName(path));
        return WriteResult::Failed;
    }
    return CommitFile(path);
}

} // namespace

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& a, float s) { return {a.r * s, a.g * s, a.b * s}; }

Image::Image(int width_, int height_, int channels_)
    : width(width_), height(height_), channels(channels_),
      pixels(static_cast<size_t>(width_) * height_ * channels_, 0) {
    assert(channels == 3 || channels == 4);
    // The game uploads rows with GL's default 4-byte alignment and ignores the pitch.
    assert((width * channels) % 4 == 0);
}

void Image::Set(int row, int column, const Rgb& colour, float alpha) {
    uint8_t* p = At(row, column);
    p[0] = ToByte(colour.r);
    p[1] = ToByte(colour.g);
    p[2] = ToByte(colour.b);
    if (channels == 4)
        p[3] = ToByte(alpha);
}

Rgb Image::Get(int row, int column) const {
    const uint8_t* p = At(row, column);
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

void Image::Blend(int row, int column, const Rgb& colour, float coverage) {
    // Shapes may hang over the edge: pixels outside are skipped here, because Get and Set do not
    // check their indices.
    if (row < 0 || column < 0 || row >= height || column >= width || coverage <= 0.0f)
        return;
    Rgb mixed = Mix(Get(row, column), colour, std::min(coverage, 1.0f));
    float alpha = channels == 4 ? At(row, column)[3] : 255.0f;
    // Coverage closes that share of the gap to opaque: alpha 100 at coverage 0.5 gives 177.5,
    // stored as 178.
    if (channels == 4)
        alpha = alpha + (255.0f - alpha) * std::min(coverage, 1.0f);
    Set(row, column, mixed, alpha);
}

void Image::FillRect(int row0, int column0, int rows, int columns, const Rgb& colour, float alpha) {
    // Clips to the picture: row0 = -2 with 5 rows fills rows 0 to 2.
    for (int r = std::max(row0, 0); r < std::min(row0 + rows, height); ++r)
        for (int c = std::max(column0, 0); c < std::min(column0 + columns, width); ++c)
            Set(r, c, colour, alpha);
}

WriteResult SavePng(const Image& image, const std::string& path) {
    SDL_Surface* surface = WrapSurface(image);
    if (!surface) {
        std::cout << "datagen: cannot wrap image for " << path << ": " << SDL_GetError() << std::endl;
        return WriteResult::Failed;
    }
    return Finish(IMG_SavePNG(surface, TemporaryName(path).c_str()), surface, path);
}

WriteResult SaveJpg(const Image& image, const std::string& path, int quality) {
    assert(image.channels == 3);
    SDL_Surface* surface = WrapSurface(image);
    if (!surface) {
        std::cout << "datagen: cannot wrap image for " << path << ": " << SDL_GetError() << std::endl;
        return WriteResult::Failed;
    }
    return Finish(IMG_SaveJPG(surface, TemporaryName(path).c_str(), quality), surface, path);
}

WriteResult SaveImage(const Image& image, const std::string& path) {
    // The match is case-sensitive, and any other ending gets PNG data.
    if (EndsWith(path, ".jpg"))
        return SaveJpg(image, path);
    return SavePng(image, path);
}

} // namespace Datagen
