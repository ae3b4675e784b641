#include "resources/ImageHeader.h"

#include <cstring>
#include <fstream>

namespace Engine {

namespace {
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t LittleEndian32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

bool EndsWithTga(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".tga";
}

// IHDR is always the first chunk: signature (8), length (4), "IHDR" (4), width, height.
void ReadPng(const ImageHeader::ByteReader& read, ImageHeader& header) {
    uint8_t ihdr[16];
    if (!read(8, ihdr, sizeof ihdr) || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
        return;
    header.width = BigEndian32(ihdr + 8);
    header.height = BigEndian32(ihdr + 12);
    header.sizeKnown = true;
}

// Walks the marker segments up to the first start-of-frame marker, which carries the size.
// Huge metadata segments (EXIF thumbnails) are skipped by their length, never read.
void ReadJpeg(const ImageHeader::ByteReader& read, ImageHeader& header) {
    size_t offset = 2; // after SOI
    // A valid file reaches its frame header long before this; the cap only stops a crafted
    // file of endless empty segments from keeping us busy.
    for (int segments = 0; segments < 100000; ++segments) {
        uint8_t marker[2];
        if (!read(offset, marker, 2) || marker[0] != 0xFF)
            return;
        if (marker[1] == 0xFF) { // fill byte before a marker
            offset += 1;
            continue;
        }
        const uint8_t type = marker[1];
        offset += 2;
        // Markers without a length field.
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD8))
            continue;
        // End of image or start of scan before any frame header: no size to be had.
        if (type == 0xD9 || type == 0xDA)
            return;
        uint8_t lengthBytes[2];
        if (!read(offset, lengthBytes, 2))
            return;
        const uint16_t length = BigEndian16(lengthBytes);
        if (length < 2)
            return;
        // SOF0 … SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
        const bool startOfFrame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (startOfFrame) {
            uint8_t frame[5]; // precision, height, width
            if (length < 7 || !read(offset + 2, frame, sizeof frame))
                return;
            header.height = BigEndian16(frame + 1);
            header.width = BigEndian16(frame + 3);
            header.sizeKnown = true;
            return;
        }
        offset += length;
    }
}

// File header (14) then the info header, whose first field is its own size. The old OS/2
// header (12 bytes) stores 16-bit sizes; all later ones 32-bit signed sizes, where a negative
// height means rows stored top-down.
void ReadBmp(const ImageHeader::ByteReader& read, ImageHeader& header) {
    uint8_t info[12];
    if (!read(14, info, sizeof info))
        return;
    const int32_t infoSize = LittleEndian32(info);
    if (infoSize == 12) {
        header.width = LittleEndian16(info + 4);
        header.height = LittleEndian16(info + 6);
    } else {
        header.width = LittleEndian32(info + 4);
        const int64_t height = LittleEndian32(info + 8);
        header.height = height < 0 ? -height : height;
    }
    header.sizeKnown = true;
}

// 18-byte header with 16-bit little-endian width and height at offsets 12 and 14.
void ReadTga(const ImageHeader::ByteReader& read, ImageHeader& header) {
    uint8_t tga[18];
    if (!read(0, tga, sizeof tga))
        return;
    header.width = LittleEndian16(tga + 12);
    header.height = LittleEndian16(tga + 14);
    header.sizeKnown = true;
}
} // namespace

ImageHeader ImageHeader::Read(const ByteReader& read, const std::string& nameHint) {
    ImageHeader header;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t magic[8];
    const bool haveShortMagic = read(0, magic, 2);
    const bool havePngMagic = read(0, magic, sizeof magic) && std::memcmp(magic, kPngSignature, 8) == 0;
    if (havePngMagic) {
        header.format = "PNG";
        ReadPng(read, header);
    } else if (haveShortMagic && magic[0] == 0xFF && magic[1] == 0xD8) {
        header.format = "JPEG";
        ReadJpeg(read, header);
    } else if (haveShortMagic && magic[0] == 'B' && magic[1] == 'M') {
        header.format = "BMP";
        ReadBmp(read, header);
    } else if (EndsWithTga(nameHint)) {
        header.format = "TGA";
        ReadTga(read, header);
    }
    return header;
}

ImageHeader ImageHeader::Parse(const uint8_t* data, size_t size, const std::string& nameHint) {
    return Read(
        [data, size](size_t offset, uint8_t* out, size_t count) {
            if (offset > size || count > size - offset)
                return false;
            std::memcpy(out, data + offset, count);
            return true;
        },
        nameHint);
}

ImageHeader ImageHeader::ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return ImageHeader();
    return Read(
        [&file](size_t offset, uint8_t* out, size_t count) {
            file.clear();
            file.seekg(static_cast<std::streamoff>(offset));
            file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
            return file.good() && static_cast<size_t>(file.gcount()) == count;
        },
        path);
}

} // namespace Engine
