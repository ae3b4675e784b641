// Image sizes read from file headers before anything is decoded, so that an image claiming a
// huge size is refused without the image library allocating memory for it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "TempFolder.h"
#include "resources/ImageHeader.h"

using Engine::ImageHeader;
using Bytes = std::vector<uint8_t>;

namespace {

// Most significant byte first, the order PNG uses for its numbers: 640 (0x280) becomes 00 00 02
// 80.
void Put32Big(Bytes& b, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        b.push_back(static_cast<uint8_t>(v >> shift));
}
// JPEG stores segment lengths and sizes in this order too. Only the low 16 bits of v are kept.
void Put16Big(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
// Least significant byte first, as in BMP headers. A negative size cast to unsigned keeps its
// two's complement bits, so -50 is written as CE FF FF FF.
void Put32Little(Bytes& b, uint32_t v) {
    for (int shift : {0, 8, 16, 24})
        b.push_back(static_cast<uint8_t>(v >> shift));
}

// Gives 33 bytes: the 8-byte signature and one whole IHDR chunk. The width lies at offset 16 and
// the height at offset 20, so a size needs at least 24 bytes.
Bytes Png(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunk length counts only the data: 4 bytes of width, 4 of height and 5 single-byte
    // fields.
    Put32Big(b, 13);
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    Put32Big(b, width);
    Put32Big(b, height);
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0}); // depth, colour type, …, CRC (unchecked)
    return b;
}

// SOI, an APP0 segment, a huffman table (C4, inside the SOF range but not a frame), fill bytes,
// then the frame header with its size.
Bytes Jpeg(uint16_t width, uint16_t height, uint8_t frameMarker = 0xC0) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0};
    // A segment length includes its own two bytes, so 16 stands for the 14 payload bytes below. A
    // wrong length here would make a parser that skips by length miss the next marker.
    Put16Big(b, 16);
    b.insert(b.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    b.insert(b.end(), {0xFF, 0xC4});
    Put16Big(b, 6);
    b.insert(b.end(), {0x7F, 0x7F, 0x7F, 0x7F});
    // Two fill bytes, then the 0xFF that belongs to the marker itself. A parser has to skip any
    // run of 0xFF before it reads the marker code.
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, frameMarker});
    Put16Big(b, 11);
    b.push_back(8);
    // The frame header holds the height before the width, the reverse of the parameter order.
    Put16Big(b, height);
    Put16Big(b, width);
    b.insert(b.end(), {1, 1, 0x11, 0});
    return b;
}

// The 14-byte file header comes first, then an info header that starts with its own size. That
// size selects the layout: 12 means 16-bit dimensions (300 is stored as 2C 01), anything else here
// means signed 32-bit ones, where a negative height marks rows stored top-down.
Bytes Bmp(int32_t width, int32_t height, uint32_t infoSize = 40) {
    Bytes b = {'B', 'M'};
    Put32Little(b, 0);
    Put32Little(b, 0);
    Put32Little(b, 54);
    Put32Little(b, infoSize);
    if (infoSize == 12) {
        b.insert(b.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8)});
        b.insert(b.end(), {static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)});
        b.insert(b.end(), {1, 0, 24, 0});
    } else {
        Put32Little(b, static_cast<uint32_t>(width));
        Put32Little(b, static_cast<uint32_t>(height));
    }
    return b;
}

// An 18-byte header with little-endian sizes at offsets 12 and 14. TGA has no signature at the
// start, so Parse can recognise these bytes only through the file name passed as its hint.
Bytes Tga(uint16_t width, uint16_t height) {
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = 32;
    return b;
}

} // namespace

TEST(ImageHeader, ReadsTheClaimedSizeOfEachFormat) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* hint;
        const char* format;
        // 64 bits wide because two cases do not fit in int: a PNG width of 4294967295, and the BMP
        // height INT32_MIN, whose magnitude 2147483648 cannot be had by negating it in 32 bits.
        int64_t width, height;
    };
    const Case cases[] = {
        {"png", Png(640, 480), "", "PNG", 640, 480},
        {"png claiming 40000 x 40000", Png(40000, 40000), "", "PNG", 40000, 40000},
        {"png with the largest width", Png(0xFFFFFFFFu, 1), "", "PNG", 4294967295LL, 1},
        {"baseline jpeg", Jpeg(1024, 768), "", "JPEG", 1024, 768},
        {"progressive jpeg", Jpeg(300, 200, 0xC2), "", "JPEG", 300, 200},
        {"bottom-up bmp", Bmp(100, 50), "", "BMP", 100, 50},
        {"top-down bmp", Bmp(100, -50), "", "BMP", 100, 50},
        {"os/2 bmp", Bmp(300, 20, 12), "", "BMP", 300, 20},
        {"bmp with the most negative height", Bmp(1, INT32_MIN), "", "BMP", 1, 2147483648LL},
        {"tga by its name", Tga(65535, 2), "screens/hud.TGA", "TGA", 65535, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageHeader header = ImageHeader::Parse(c.bytes.data(), c.bytes.size(), c.hint);
        // An unrecognised format ends the whole test here, so the cases after it are not run.
        ASSERT_NE(header.format, nullptr);
        EXPECT_STREQ(header.format, c.format);
        EXPECT_TRUE(header.sizeKnown);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
    }
}

// The limit itself is still allowed: 8192 passes and 8193 on either side is refused, however small
// the other side is. The BMP of height -9000 is judged by its magnitude; compared as a signed
// number it would slip under the limit.
TEST(ImageHeader, RefusesOnlyImagesLargerThanTheLimitOnASide) {
    const struct {
        Bytes bytes;
        bool tooLarge;
    } cases[] = {
        {Png(8192, 8192), false}, {Png(8193, 1), true}, {Png(1, 8193), true}, {Png(40000, 40000), true},
        {Jpeg(8192, 100), false}, {Jpeg(9000, 100), true}, {Bmp(100, -9000), true},
    };
    for (const auto& c : cases) {
        const ImageHeader header = ImageHeader::Parse(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(header.LargerThan(8192), c.tooLarge) << header.width << " x " << header.height;
    }
}

TEST(ImageHeader, IncompleteOrUnknownHeadersGiveNoSize) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* format; // null: not recognised
    };
    Bytes jpegWithoutFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}; // scan before any frame header
    // A segment length counts its own two bytes, so 0 is impossible. A parser that trusted it
    // would advance by nothing or land in the wrong place; here it has to give up without a size.
    Bytes jpegZeroLength = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 0xFF, 0xC0};
    Bytes pngWrongChunk = Png(10, 10);
    // Offset 12 is the chunk type, after the 8-byte signature and the 4-byte length. The size
    // bytes stay intact, so this case fails if Parse reads them without checking the type.
    std::memcpy(&pngWrongChunk[12], "IDAT", 4);
    const Case cases[] = {
        {"empty", {}, nullptr},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, nullptr},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG"},
        {"png whose first chunk is not IHDR", pngWrongChunk, "PNG"},
        {"jpeg scan before frame", jpegWithoutFrame, "JPEG"},
        {"jpeg segment of length zero", jpegZeroLength, "JPEG"},
        {"bmp magic only", {'B', 'M', 0, 0}, "BMP"},
        {"tga without its name", Tga(10, 10), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageHeader header = ImageHeader::Parse(c.bytes.data(), c.bytes.size());
        if (c.format)
            EXPECT_STREQ(header.format, c.format);
        else
            EXPECT_EQ(header.format, nullptr);
        EXPECT_FALSE(header.sizeKnown);
        // Any known size of at least one pixel would exceed a limit of 0, so this shows that an
        // unknown size never counts as too large.
        EXPECT_FALSE(header.LargerThan(0)) << "an unknown size is left to the image library";
    }
}

TEST(ImageHeader, EveryTruncationOfAValidHeaderIsReadSafely) {
    // Under the sanitizers this is where an overread would show.
    // A size is claimed only once every byte it comes from is there, and then it is the right one.
    for (const Bytes& full : {Png(640, 480), Jpeg(64, 32), Bmp(5, 6), Bmp(7, 8, 12), Tga(9, 10)}) {
        // The hint matters only for the TGA bytes; the other formats are recognised by their
        // signatures in spite of it.
        const ImageHeader complete = ImageHeader::Parse(full.data(), full.size(), "x.tga");
        ASSERT_TRUE(complete.sizeKnown);
        for (size_t length = 0; length < full.size(); ++length) {
            // The prefix is copied into a vector of its own so that its end is the end of an
            // allocation. Passing full.data() with a shorter length would let an overread land in
            // valid memory, unnoticed by the sanitizers.
            const Bytes prefix(full.begin(), full.begin() + static_cast<long>(length));
            const ImageHeader header = ImageHeader::Parse(prefix.data(), prefix.size(), "x.tga");
            if (header.sizeKnown) {
                EXPECT_EQ(header.width, complete.width) << length;
                EXPECT_EQ(header.height, complete.height) << length;
            }
        }
        // Ten bytes hold the size in none of these formats; even TGA, the earliest, has its width
        // at offset 12. Without this check, a Parse that claimed the right size too early would
        // pass the loop.
        EXPECT_FALSE(ImageHeader::Parse(full.data(), 10, "x.tga").sizeKnown);
    }
}

TEST(ImageHeader, ReadsFilesWrittenByTheImageLibrary) {
    TestFiles::TempFolder folder;
    // Unequal sides, so a swapped width and height would show.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 11, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(surface, nullptr, 0x336699);
    ASSERT_EQ(IMG_SavePNG(surface, folder.File("a.png").c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(surface, folder.File("a.jpg").c_str(), 90), 0);
    ASSERT_EQ(SDL_SaveBMP(surface, folder.File("a.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
    for (const char* name : {"a.png", "a.jpg", "a.bmp"}) {
        const ImageHeader header = ImageHeader::ReadFile(folder.File(name));
        EXPECT_TRUE(header.sizeKnown) << name;
        EXPECT_EQ(header.width, 37) << name;
        EXPECT_EQ(header.height, 11) << name;
    }
    // A file that cannot be read gives the same result as unrecognised content: a null format, not
    // an exception.
    EXPECT_EQ(ImageHeader::ReadFile(folder.File("missing.png")).format, nullptr);
}
