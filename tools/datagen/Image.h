// Image: a tightly packed 8-bit RGB or RGBA picture in memory, and its file writers.
// Pixel (row, column) sits at channels × (row × width + column). For the square maps the
// game reads on the CPU, row r is the game's first sample index (world x) and column c
// the second (world z).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files.h"

namespace Datagen {

struct Rgb {
    float r = 0, g = 0, b = 0; // 0..255, unclamped while mixing
};

Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& a, float s);

class Image {
public:
    Image(int width, int height, int channels);

    int width;                   // pixels per row
    int height;                  // rows
    int channels;                // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels; // rows top to bottom, no padding

    uint8_t* At(int row, int column) { return &pixels[Index(row, column)]; }
    const uint8_t* At(int row, int column) const { return &pixels[Index(row, column)]; }

    // Writes a colour (clamped and rounded) and, for RGBA, an alpha.
    void Set(int row, int column, const Rgb& colour, float alpha = 255.0f);
    Rgb Get(int row, int column) const;
    // Source-over blend of a colour with coverage 0..1 (alpha of RGBA kept opaque where it was).
    void Blend(int row, int column, const Rgb& colour, float coverage);
    void FillRect(int row0, int column0, int rows, int columns, const Rgb& colour, float alpha = 255.0f);

private:
    size_t Index(int row, int column) const {
        return static_cast<size_t>(channels) * (static_cast<size_t>(row) * width + column);
    }
};

// Writes a PNG through SDL_image (lossless; RGB stays RGB, RGBA stays RGBA).
WriteResult SavePng(const Image& image, const std::string& path);
// Writes a JPEG through SDL_image at a fixed quality (RGB only).
WriteResult SaveJpg(const Image& image, const std::string& path, int quality = 92);
// Chooses the writer by the path's ending (".png" or ".jpg").
WriteResult SaveImage(const Image& image, const std::string& path);

} // namespace Datagen
