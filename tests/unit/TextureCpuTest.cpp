// Textures on the CPU side: the pixel addressing every reader shares, Crop, and loading image
// files (format conversion of grey images, the fatal path for broken or oversized files).
// Nothing here creates a GL texture, so no context is needed.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "FatalErrorCatcher.h"
#include "TempFolder.h"
#include "resources/TextureResource.h"

using Engine::TextureResource;

namespace {

using TestFatal::FatalErrorThrown;
using TestFatal::ThrowOnFatal;

// A width × height image whose sample (a, b) holds bytes (a, b, a + b[, 200]).
TextureResource* Numbered(int width, int height, int bytesPerPixel, const std::string& name = "numbered") {
    auto* pixels = new uint8_t[static_cast<size_t>(width) * height * bytesPerPixel];
    for (int a = 0; a < width; ++a) {
        for (int b = 0; b < height; ++b) {
            // Stepping `a` skips a whole run of `height` samples and stepping `b` moves to the
            // neighbouring one. In a 5 × 3 image with 3 bytes, sample (4, 2) starts at 3 × (4 × 3
            // + 2) = 42, the last sample of the 45 bytes. Widening to size_t first keeps the
            // product out of int arithmetic.
            uint8_t* p = pixels + static_cast<size_t>(bytesPerPixel) * (static_cast<size_t>(a) * height + b);
            // The two coordinates go into separate channels, so a reader that swaps them gets
            // visibly different bytes.
            p[0] = static_cast<uint8_t>(a);
            p[1] = static_cast<uint8_t>(b);
            p[2] = static_cast<uint8_t>(a + b);
            // With 3 bytes, p[3] would be the next sample's first byte, and past the end of the
            // array for the last sample.
            if (bytesPerPixel == 4)
                p[3] = 200;
        }
    }
    return new TextureResource(pixels, width, height, name, bytesPerPixel, false);
}

// Takes over the surface and frees it, so callers must not touch it afterwards. The check is an
// EXPECT because ASSERT macros cannot be used in a function that returns a value.
std::string SavePng(const TestFiles::TempFolder& folder, const std::string& name, SDL_Surface* surface) {
    const std::string path = folder.File(name);
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

// Pixels count through the palette in reading order and wrap at `count`: 256 × 1 with 256 colours
// gives pixel x the index x.
SDL_Surface* Paletted(int width, int height, const SDL_Color* colours, int count) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(surface->format->palette, colours, 0, count);
    // Rows are stepped by pitch, not width, because SDL may pad a row; a 3-pixel row can take 4
    // bytes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint8_t*>(surface->pixels)[y * surface->pitch + x] = static_cast<uint8_t>((y * width + x) % count);
    return surface;
}

} // namespace

// Width and height differ on purpose: in a square image, multiplying by the wrong one would give
// the same offset.
TEST(TextureResource, AnInMemoryImageIsAddressedByTheSharedSampleRule) {
    for (int bpp : {3, 4}) {
        TextureResource* texture = Numbered(5, 3, bpp);
        EXPECT_EQ(texture->GetWidth(), 5);
        EXPECT_EQ(texture->GetHeight(), 3);
        EXPECT_EQ(texture->BytesPerPixel(), bpp);
        EXPECT_EQ(texture->textureId, 0u);
        EXPECT_FALSE(texture->loaded);
        // Sample (a, b) at bpp × (a × height + b): the first byte is the first channel (red).
        EXPECT_EQ(texture->Sample(4, 2), texture->Pixels() + bpp * (4 * 3 + 2));
        EXPECT_EQ(texture->Sample(4, 2)[0], 4);
        EXPECT_EQ(texture->Sample(4, 2)[1], 2);
        EXPECT_EQ(texture->surface->format->Rmask, 0x000000FFu);
        EXPECT_EQ(texture->surface->format->Amask, bpp == 4 ? 0xFF000000u : 0u);
        texture->EnsureLoaded(); // no GL texture requested: nothing to do
        EXPECT_EQ(texture->textureId, 0u);
        delete texture;
    }
}

TEST(TextureResource, CropCopiesABlockOfSamplesKeepingTheAddressing) {
    struct Case {
        int x, y, width, height;
    };
    for (int bpp : {3, 4}) {
        TextureResource* source = Numbered(6, 4, bpp, "textures/heightmap.png");
        // The cases cover the whole image, an inner block, the very last sample, and a crop that
        // shortens only the second axis, where the copied runs are no longer adjacent in the
        // source.
        for (const Case& c : {Case{0, 0, 6, 4}, Case{1, 2, 2, 2}, Case{5, 3, 1, 1}, Case{0, 1, 6, 3}}) {
            SCOPED_TRACE(testing::Message() << bpp << " bytes, crop " << c.x << "," << c.y << " " << c.width << "x"
                                            << c.height);
            TextureResource* crop = source->Crop(c.x, c.y, c.width, c.height);
            EXPECT_EQ(crop->GetWidth(), c.width);
            EXPECT_EQ(crop->GetHeight(), c.height);
            EXPECT_EQ(crop->BytesPerPixel(), bpp);
            EXPECT_EQ(crop->name, source->name);
            EXPECT_FALSE(crop->createGLTexture);
            EXPECT_FALSE(crop->loaded);
            // Samples are compared by coordinates because the offsets differ. For the crop at (1,
            // 2) of size 2 × 2, its sample (1, 1) has index 1 × 2 + 1 = 3, while the source's (2,
            // 3) has index 2 × 4 + 3 = 11.
            for (int a = 0; a < c.width; ++a)
                for (int b = 0; b < c.height; ++b)
                    EXPECT_EQ(std::memcmp(crop->Sample(a, b), source->Sample(c.x + a, c.y + b), bpp), 0);
            delete crop;
        }
        // The whole image comes back byte for byte.
        TextureResource* whole = source->Crop(0, 0, 6, 4);
        EXPECT_EQ(std::memcmp(whole->Pixels(), source->Pixels(), static_cast<size_t>(6 * 4 * bpp)), 0);
        delete whole;
        delete source;
    }
}

// The patterns match the text of the assertions inside Crop, so renaming a variable there breaks
// this test. Each crop passes the limit of 4 by one: 2 + 3 on the first axis, 3 + 2 on the second.
TEST(TextureResource, ACropReachingOutsideTheImageIsAProgrammingError) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out in this build";
#else
    TextureResource* source = Numbered(4, 4, 3);
    // The statement runs in a child process, so `source` is still intact here for the second check
    // and the delete.
    EXPECT_DEATH(source->Crop(2, 0, 3, 1), "posx < GetWidth\\(\\)");
    EXPECT_DEATH(source->Crop(0, 3, 1, 2), "posy < oldHeight");
    delete source;
#endif
}

TEST(TextureResource, GreyAndPalettedImagesBecomeRgbAndOthersStayAsDecoded) {
    TestFiles::TempFolder folder;
    SDL_Color grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 255};
    const SDL_Color colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {10, 20, 30, 255}};
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 1, 2, 3, 4));

    // Grey: the height map's first byte is its grey value.
    auto* height = new TextureResource(SavePng(folder, "grey.png", Paletted(256, 1, grey, 256)), false);
    height->EnsureLoaded();
    EXPECT_EQ(height->BytesPerPixel(), 3);
    // Steps of 51 hit both ends of the grey range, since 5 × 51 = 255. With the first index 0 the
    // height term drops out, so `b` simply counts pixels along the single row.
    for (int b = 0; b < 256; b += 51) {
        const uint8_t* p = height->Sample(0, b);
        EXPECT_EQ(p[0], b);
        EXPECT_EQ(p[1], b);
        EXPECT_EQ(p[2], b);
    }
    delete height;

    auto* palette = new TextureResource(SavePng(folder, "palette.png", Paletted(3, 1, colours, 3)), false);
    palette->EnsureLoaded();
    EXPECT_EQ(palette->BytesPerPixel(), 3);
    // Palette entry 2 is the one checked because its three channels all differ, which exposes a
    // swapped channel order.
    EXPECT_EQ(palette->Sample(0, 2)[0], 10);
    EXPECT_EQ(palette->Sample(0, 2)[1], 20);
    EXPECT_EQ(palette->Sample(0, 2)[2], 30);
    delete palette;

    auto* alpha = new TextureResource(SavePng(folder, "rgba.png", rgba), false);
    alpha->EnsureLoaded();
    EXPECT_EQ(alpha->BytesPerPixel(), 4);
    // The surface was filled with one colour, so any sample would do; the 4 in the last byte shows
    // that alpha survived the load.
    EXPECT_EQ(alpha->Sample(1, 1)[0], 1);
    EXPECT_EQ(alpha->Sample(1, 1)[3], 4);
    delete alpha;
}

TEST(TextureResource, ABrokenImageIsFatalAfterALineNamingTheFileAndTheReason) {
    ThrowOnFatal fatal;
    TestFiles::TempFolder folder;
    struct Case {
        const char* name;
        std::string path;
    };
    std::string truncated = "\x89PNG\r\n\x1a\n";
    // The length is given explicitly because the literal contains zero bytes; without it the
    // string would end at the first one.
    truncated += std::string("\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x02", 18);
    // A valid header, then a text chunk claiming 128 MB in a 57-byte file: libpng would skip
    // past the end and go on reading the same stale chunk header for ever.
    const std::string endless("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x03\x08\x02\0\0\0\xd9\x4a\x22\xe8"
                              "\x08\0\0\x20tEXtComment\0kestrova",
                              57);
    // The "missing" case only asks for a path and writes nothing there; the others put a real file
    // in the folder.
    const Case cases[] = {
        {"missing", folder.File("missing.png")},
        {"empty", folder.Write("empty.png", "")},
        {"garbage", folder.Write("garbage.jpg", "this is not a picture at all")},
        {"truncated", folder.Write("truncated.png", truncated)},
        {"a chunk longer than the file", folder.Write("endless.png", endless)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A GL texture is requested here although no context exists, so the load has to fail
        // before it gets as far as GL.
        auto* texture = new TextureResource(c.path, true);
        // The capture has to be ended on both paths before the next round starts another one,
        // since gtest allows one at a time. That is why the missing-error case uses ADD_FAILURE,
        // which carries on, and not FAIL, which would return.
        testing::internal::CaptureStdout();
        try {
            texture->EnsureLoaded();
            ADD_FAILURE() << "expected a fatal error";
        } catch (const FatalErrorThrown& error) {
            EXPECT_STREQ(error.what(), "Could not load image");
        }
        const std::string output = testing::internal::GetCapturedStdout();
        const size_t named = output.find("Image file " + c.path + ": ");
        ASSERT_NE(named, std::string::npos) << output;
        // "Image file " and ": " add 13 characters to the path, so the reason starts at offset
        // size + 13. A newline beyond size + 14 means the reason has at least two characters.
        EXPECT_GT(output.find('\n', named), named + c.path.size() + 14) << "a reason follows the name: " << output;
        // Searching from `named` also fixes the order: the line with the file name comes first,
        // the engine's error line after it.
        EXPECT_NE(output.find("\nEngine Error: Could not load image\n", named), std::string::npos) << output;
        EXPECT_EQ(texture->surface, nullptr);
        delete texture;
    }
}

TEST(TextureResource, AnImageClaimingMoreThan8192PixelsOnASideIsRefusedBeforeDecoding) {
    ThrowOnFatal fatal;
    TestFiles::TempFolder folder;
    // A valid signature and header claiming 40000 × 40000: decoding it would allocate 4.7 GB.
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0dIHDR\0\0\x9c\x40\0\0\x9c\x40\x08\x02\0\0\0", 21);
    // Four zero bytes again need an explicit length; as a plain literal they would append nothing.
    png += std::string("\0\0\0\0", 4);
    const std::string path = folder.Write("huge.png", png);
    auto* texture = new TextureResource(path, true);
    testing::internal::CaptureStdout();
    EXPECT_THROW(texture->EnsureLoaded(), FatalErrorThrown);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(path), std::string::npos) << output;
    // The file holds no pixel data and could not be decoded anyway, so a fatal error alone would
    // prove little. The claimed size and the limit in the output show that the size check was the
    // one that refused it.
    EXPECT_NE(output.find("40000 x 40000"), std::string::npos) << output;
    EXPECT_NE(output.find("8192"), std::string::npos) << output;
    EXPECT_NE(output.find("Engine Error: Could not load image"), std::string::npos) << output;
    delete texture;
}
