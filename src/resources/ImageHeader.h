#pragma once
// ImageHeader: the pixel size an image file claims, read from its header alone (PNG IHDR,
// JPEG start-of-frame, BMP info header, TGA header) without decoding anything. Texture loading
// asks it first, so that a tiny file claiming a huge size is refused before the image library
// allocates memory for it. Plain value; no GL, no SDL, safe to feed arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class ImageHeader {
public:
    // Reads `count` bytes at `offset` into `out`; false if the source has fewer bytes there.
    using ByteReader = std::function<bool(size_t offset, uint8_t* out, size_t count)>;

    const char* format = nullptr; // "PNG", "JPEG", "BMP", "TGA"; null if not recognised
    bool sizeKnown = false;       // the header was complete enough to give a size
    int64_t width = 0;            // pixels, as claimed by the file (not validated)
    int64_t height = 0;

    // The header of an image held in memory. `nameHint` matters only for TGA, which has no
    // magic number and is recognised by its ".tga" ending, as the image library does.
    static ImageHeader Parse(const uint8_t* data, size_t size, const std::string& nameHint = "");
    // The header of a file; reads only the bytes it needs (JPEG segments are skipped by seeking).
    // A file that cannot be opened gives an unrecognised header.
    static ImageHeader ReadFile(const std::string& path);
    // Parses through any byte source; the two functions above are thin wrappers.
    static ImageHeader Read(const ByteReader& read, const std::string& nameHint);

    // True if the claimed size exceeds `maxSide` on either side.
    bool LargerThan(int64_t maxSide) const { return sizeKnown && (width > maxSide || height > maxSide); }
};

} // namespace Engine
