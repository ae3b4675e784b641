// Texture upload: the format table (bytes per pixel and the case-sensitive ".tga" / ".bmp"
// endings), read back texel by texel from the GL texture, for in-memory and decoded images.

#include "FatalErrorCatcher.h"
#include "GlTestSupport.h"
#include "TempFolder.h"

#include <SDL_image.h>

#include <array>

#include "resources/TextureResource.h"

using GlTest::EngineTest;

namespace {

using TextureResource = EngineTest;

// Creates textures from known bytes or from files saved a moment before, loads them, and compares
// what GL holds with the expected colours. Copy() makes the heap buffer that the in-memory
// constructor takes, ReadBack() fetches the uploaded texels as RGBA, and Texel() picks one out for
// comparison. A GL context must be current throughout, which the EngineTest fixture provides. The
// later tests follow a texture's life: repeated loads, the release of its CPU pixels, and deletion
// together with its GL object.
uint8_t* Copy(const std::vector<uint8_t>& bytes) {
    auto* buffer = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), buffer);
    return buffer;
}

GLint LevelParameter(GLuint texture, GLenum query) {
    // Starts at a value that none of the expected answers has, so a query that writes nothing
    // cannot pass for a result.
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, query, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// Level 0 as tightly packed RGBA bytes.
std::vector<uint8_t> ReadBack(Engine::TextureResource* texture) {
    // Four bytes per pixel whatever the texture's own format. The cast comes first so that the
    // product is computed in size_t.
    std::vector<uint8_t> rgba(static_cast<size_t>(texture->GetWidth()) * texture->GetHeight() * 4);
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureId());
    // Asks for rows without padding, to match the buffer's size. The setting stays in the context
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL fills in alpha 255 for a texture that has no alpha channel, which is why the RGB cases
    // expect 255 as their fourth value.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
}

// Pixels are counted row by row: index 5 reads bytes 20 to 23. The index must be below the pixel
// count, as nothing checks it.
std::array<int, 4> Texel(const std::vector<uint8_t>& rgba, size_t index) {
    return {rgba[index * 4], rgba[index * 4 + 1], rgba[index * 4 + 2], rgba[index * 4 + 3]};
}

} // namespace

TEST_F(TextureResource, TheFormatFollowsBytesPerPixelAndTheExactEndingOfTheName) {
    struct Case {
        const char* name;
        int bytesPerPixel;
        GLint internalFormat;
        std::array<int, 4> texel; // the pixel bytes 10, 20, 30(, 40) as GL reads them
    };
    // The pairs differ in one thing at a time. With four bytes, "layer.tga" has its bytes 10, 20,
    // 30, 40 taken as blue, green, red, alpha and reads back 30, 20, 10, 40, while ".TGA" leaves
    // the order alone. With three bytes, ".bmp" does the swapping and ".tga" does not.
    const Case cases[] = {
        {"layer.tga", 4, GL_RGBA, {30, 20, 10, 40}},  // blue first
        {"layer.TGA", 4, GL_RGBA, {10, 20, 30, 40}},  // the ending is case-sensitive
        {"screen.bmp", 4, GL_RGBA, {10, 20, 30, 40}}, // ".bmp" matters only without alpha
        {"screen.png", 4, GL_RGBA, {10, 20, 30, 40}},
        {"cache.bmp", 3, GL_RGB, {30, 20, 10, 255}},  // blue first
        {"cache.BMP", 3, GL_RGB, {10, 20, 30, 255}},
        {"undefined", 3, GL_RGB, {10, 20, 30, 255}},  // the generated splat texture
        {"photo.tga", 3, GL_RGB, {10, 20, 30, 255}},  // ".tga" matters only with alpha
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, since the texel checks don't name it
        // themselves.
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i) // 2 × 2 pixels
            for (int k = 0; k < c.bytesPerPixel; ++k)
                bytes.push_back(static_cast<uint8_t>(10 * (k + 1)));
        // The name is only a label here and no file is opened, yet its ending still decides the
        // channel order.
        auto* texture = new Engine::TextureResource(Copy(bytes), 2, 2, c.name, c.bytesPerPixel, true);
        texture->EnsureLoaded();
        ASSERT_NE(texture->textureId, 0u);
        EXPECT_EQ(LevelParameter(texture->textureId, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        const std::vector<uint8_t> rgba = ReadBack(texture);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(Texel(rgba, i), c.texel);
        delete texture;
    }
}

TEST_F(TextureResource, AnImageAndItsBmpCopyShowTheSameColours) {
    // The terrain's painted texture is made in memory (red first) and cached as a ".bmp", which
    // decodes blue first: both must reach the GPU as the same colours.
    TestFiles::TempFolder folder;
    // Red and blue differ in all four pixels, so a swap of the two channels would show anywhere in
    // the picture.
    const std::vector<uint8_t> bytes = {200, 100, 50, 1, 2, 3, 9, 8, 7, 60, 70, 80};
    auto* original = new Engine::TextureResource(Copy(bytes), 2, 2, "undefined", 3, true);
    original->EnsureLoaded();
    const std::string path = folder.File("splat.tex.bmp");
    // Saves from the CPU surface, which has to be still there after the upload.
    ASSERT_EQ(SDL_SaveBMP(original->surface, path.c_str()), 0) << SDL_GetError();
    auto* cached = new Engine::TextureResource(path, true);
    cached->EnsureLoaded();
    ASSERT_EQ(cached->BytesPerPixel(), 3);
    // The first pixel is 200, 100, 50, so its blue byte 50 comes first. The ".bmp" ending of the
    // path then makes the upload read it in that order.
    EXPECT_EQ(cached->Pixels()[0], 50) << "decoded BMPs are blue first";
    EXPECT_EQ(ReadBack(cached), ReadBack(original));
    delete cached;
    delete original;
}

TEST_F(TextureResource, TightlyPackedRowsOfAnOddWidthArriveUnshifted) {
    // Three RGB pixels make a 9-byte row: with GL's default 4-byte row alignment the second
    // row would be read from the wrong place.
    std::vector<uint8_t> bytes;
    // Pixel i is (40 * i, i, 7), at most 200, so every pixel is different. The second row starts
    // at byte 9; read with 4-byte alignment it would start at byte 12, and pixel 3 would show
    // pixel 4's colour, (160, 4, 7) instead of (120, 3, 7).
    for (int i = 0; i < 6; ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(i), 7});
    auto* texture = new Engine::TextureResource(Copy(bytes), 3, 2, "odd", 3, true);
    texture->EnsureLoaded();
    const std::vector<uint8_t> rgba = ReadBack(texture);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Texel(rgba, i), (std::array<int, 4>{static_cast<int>(i) * 40, static_cast<int>(i), 7, 255}));
    GLint alignment = 0;
    // This is state of the whole context: a changed value would carry over into unrelated uploads.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the default unpack alignment is restored";
    delete texture;
}

TEST_F(TextureResource, AGreyPngArrivesAsRgbWithTheGreyInEveryChannel) {
    TestFiles::TempFolder folder;
    // One byte per pixel, holding an index into the palette. The palette maps each index i to the
    // grey (i, i, i), so an index is also the brightness.
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 255};
    SDL_SetPaletteColors(grey->format->palette, palette, 0, 256);
    // Steps by pitch because SDL may pad its rows. Pixel (1, 1) gets 16 * 5 = 80, and the last one
    // 240.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<uint8_t*>(grey->pixels)[y * grey->pitch + x] = static_cast<uint8_t>(16 * (y * 4 + x));
    const std::string path = folder.File("height.png");
    ASSERT_EQ(IMG_SavePNG(grey, path.c_str()), 0);
    SDL_FreeSurface(grey);

    auto* texture = new Engine::TextureResource(path, true);
    texture->EnsureLoaded();
    // The single byte per pixel has become three by the time the image is loaded, so the upload
    // takes the RGB path.
    EXPECT_EQ(texture->BytesPerPixel(), 3);
    EXPECT_EQ(LevelParameter(texture->textureId, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    const std::vector<uint8_t> rgba = ReadBack(texture);
    for (size_t i = 0; i < 16; ++i) {
        const int value = static_cast<int>(16 * i);
        EXPECT_EQ(Texel(rgba, i), (std::array<int, 4>{value, value, value, 255}));
    }
    delete texture;
}

TEST_F(TextureResource, UploadsRepeatWithLinearFiltersAndWithoutMipmaps) {
    // Sixteen bytes of value 9: 2 × 2 pixels of four bytes each.
    auto* texture = new Engine::TextureResource(Copy(std::vector<uint8_t>(16, 9)), 2, 2, "plain", 4, true);
    texture->EnsureLoaded();
    glBindTexture(GL_TEXTURE_2D, texture->textureId);
    GLint value = 0;
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
        EXPECT_EQ(value, GL_REPEAT);
    }
    // GL's default minifying filter uses mipmaps. Left in place, it would make a texture without
    // them incomplete and unusable for sampling.
    for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_2D, filter, &value);
        EXPECT_EQ(value, GL_LINEAR);
    }
    // GL reports a width of 0 for a level that was never defined.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 0) << "no mipmap level exists";
    glBindTexture(GL_TEXTURE_2D, 0);
    delete texture;
}

TEST_F(TextureResource, AFileIsDecodedOnceAndEveryUploadMakesAFreshTexture) {
    TestFiles::TempFolder folder;
    auto* source = new Engine::TextureResource(Copy({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 2, 2, "source", 3, false);
    const std::string path = folder.File("twice.bmp");
    // Works without loading the source first: an in-memory texture has its surface from
    // construction.
    ASSERT_EQ(SDL_SaveBMP(source->surface, path.c_str()), 0);
    delete source;

    auto* texture = new Engine::TextureResource(path, true);
    // Load() is called directly here, as EnsureLoaded() is for a texture that may be loaded
    // already and this test needs the work repeated.
    texture->Load();
    SDL_Surface* decoded = texture->surface;
    const GLuint first = texture->textureId;
    std::filesystem::remove(path); // a second decode would now fail
    texture->Load();
    // The same surface pointer shows that the pixels decoded the first time were used again for
    // the second upload.
    EXPECT_EQ(texture->surface, decoded);
    EXPECT_NE(texture->textureId, first);
    EXPECT_TRUE(glIsTexture(texture->textureId));
    // Kept aside because the object can no longer be asked for its id once it is deleted.
    const GLuint last = texture->textureId;
    delete texture;
    EXPECT_FALSE(glIsTexture(last)) << "the texture's GL object goes with it";
}

TEST_F(TextureResource, ATextureWithoutGlTextureNeverTouchesTheGpu) {
    auto* texture = new Engine::TextureResource(Copy(std::vector<uint8_t>(12, 1)), 2, 2, "map.png", 3, false);
    texture->EnsureLoaded();
    // GL never hands out 0 as a texture name, so 0 means that none was made. The resource counts
    // as loaded all the same.
    EXPECT_EQ(texture->textureId, 0u);
    EXPECT_TRUE(texture->loaded);
    delete texture;
}

TEST_F(TextureResource, ReleasingTheCpuCopyKeepsTheSizeAndTheGpuTexture) {
    TestFiles::TempFolder folder;
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    auto* source = new Engine::TextureResource(Copy(bytes), 3, 2, "source", 3, false);
    const std::string path = folder.File("released.bmp");
    ASSERT_EQ(SDL_SaveBMP(source->surface, path.c_str()), 0);
    delete source;

    auto* fromFile = new Engine::TextureResource(path, true);
    // Same pixels and size as the file, but with no path to decode from. That decides what a later
    // load can do.
    auto* inMemory = new Engine::TextureResource(Copy(bytes), 3, 2, "painted", 3, true);
    for (Engine::TextureResource* texture : {fromFile, inMemory}) {
        texture->Load();
        // Has to be read before the release, to have something to compare the GPU's texels with
        // afterwards.
        const std::vector<uint8_t> uploaded = ReadBack(texture);
        texture->ReleaseCpuCopy();
        EXPECT_FALSE(texture->HasCpuCopy()) << texture->name;
        EXPECT_EQ(texture->GetWidth(), 3) << texture->name;
        EXPECT_EQ(texture->GetHeight(), 2) << texture->name;
        EXPECT_EQ(ReadBack(texture), uploaded) << texture->name << ": the GPU keeps its texels";
        texture->ReleaseCpuCopy(); // a second release changes nothing
        EXPECT_EQ(texture->GetWidth(), 3) << texture->name;
    }

    // A file-backed texture loaded again decodes its file again.
    const std::vector<uint8_t> before = ReadBack(fromFile);
    fromFile->Load();
    EXPECT_TRUE(fromFile->HasCpuCopy());
    EXPECT_EQ(ReadBack(fromFile), before);

    // An in-memory one has nothing to decode: loading it again is refused, naming it.
    {
        // Fatal errors become exceptions only inside this block; the deletes after it run under
        // the usual handling.
        TestFatal::ThrowOnFatal fatal;
        try {
            // The GPU texture is still there, but Load() would have to upload again and the pixels
            // for that are gone.
            inMemory->Load();
            ADD_FAILURE() << "an in-memory texture without pixels must not be uploaded";
        } catch (const TestFatal::FatalErrorThrown& error) {
            // The whole text is compared. It begins with "painted", the name given to the
            // constructor, which tells a maintainer which texture was meant.
            EXPECT_STREQ(error.what(), "painted: an in-memory texture loaded again after its pixels were released");
        }
    }
    delete fromFile;
    delete inMemory;
}
