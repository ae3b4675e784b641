// Broken data files, one real game start each, on a small island that starts in seconds. Every
// broken input either stops the game with a message naming the file and exit status 1, or is
// reported and the game plays on and ends with status 0 on Escape; never a crash, a hang or a
// sanitizer report. Broken configuration files are covered by StartupE2ETest.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

constexpr const char* kIslandCache = "textures/heightmap.png.tex.bmp";
constexpr const char* kSmallCache = "textures/heightmap.png.tex.png";
// The island's painted texture as the game writes it: a BMP header and 4096 × 4096 × 3 bytes.
constexpr uintmax_t kIslandCacheBytes = 54 + 4096ull * 4096 * 3;

// The start, the collecting place and four logs around the start, so that one of them is in
// view whichever way the player looks (a mesh is checked when it is about to be drawn).
uint32_t SmallLevelObject(int a, int b) {
    if (a == 16 && b == 16)
        return kStart;
    if ((a == 16 && (b == 14 || b == 18)) || (b == 16 && (a == 14 || a == 18)))
        return kWood;
    if (a == 12 && b == 20)
        return kCollectingPlace;
    return 0;
}

void PrepareSmallLevel(WorkDir& dir) {
    dir.CopyGameData();
    dir.WriteConfig(320, 240);
    dir.WriteSmallTerrain();
    dir.WriteRgbPng("textures/objectmap.png", 32, 32, SmallLevelObject);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What every run must be free of, whatever its outcome: a sanitizer's exit status is 1 as well.
void ExpectNoSanitizerReport(const std::string& out) {
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(out.find(marker), std::string::npos) << marker << "\n" << out;
}

enum class Outcome {
    Stops, // status 1 before or soon after the window opens
    Plays, // frames run; Escape ends the game with status 0
};

// Starts the game and checks the outcome and that each of `messages` was printed.
void ExpectOutcome(const XServer& x, const WorkDir& dir, Outcome outcome, const std::vector<std::string>& messages) {
    GameProcess game(x, dir);
    if (outcome == Outcome::Stops) {
        EXPECT_EQ(game.WaitForExit(180s), 1) << game.Output();
    } else {
        ASSERT_TRUE(game.WaitUntilPlaying(180s)) << game.Output();
        EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
    }
    const std::string out = game.Output();
    for (const std::string& message : messages)
        EXPECT_NE(out.find(message), std::string::npos) << "expected \"" << message << "\" in:\n" << out;
    ExpectNoSanitizerReport(out);
}

// ---- Every image the game reads at start, broken in each of five ways ----------------------

enum class Damage { Missing, Empty, Truncated, NotAnImage, HugeHeader };

struct BrokenImage {
    std::string path;
    Damage damage;
    bool layer; // a terrain layer: read only when the terrain is painted, so no cache may exist
};

void PrintTo(const BrokenImage& image, std::ostream* out) { *out << image.path; }

std::string CaseName(const BrokenImage& image) {
    static const char* const kDamageNames[] = {"missing", "empty", "truncated", "notAnImage", "hugeHeader"};
    std::string name = image.path.substr(image.path.rfind('/') + 1) + "_" +
                       kDamageNames[static_cast<int>(image.damage)];
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<BrokenImage> AllBrokenImages() {
    struct Image {
        const char* path;
        bool layer;
    };
    const Image images[] = {
        {"textures/heightmap.png", false},    {"textures/objectmap.png", false}, {"textures/sandtext.jpg", true},
        {"textures/grasstext.jpg", true},     {"textures/stonetext.jpg", true},  {"textures/water.png", false},
        {"textures/normalMap.png", false},    {"textures/dudvmap.jpg", false},   {"textures/intro1.png", false},
        {"objects/skybox/sky_top.jpg", false}, // one of the sky box's six: the same path for all
        {"objects/wood/log_bark.png", false},  // a model's texture: an OBJ whose texture is broken
    };
    std::vector<BrokenImage> cases;
    for (const Image& image : images)
        for (Damage damage : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::NotAnImage, Damage::HugeHeader})
            cases.push_back({image.path, damage, image.layer});
    return cases;
}

// A 45-byte PNG: signature, an IHDR chunk (with its CRC) claiming 40000 × 40000 RGB pixels,
// IEND. Decoding it would allocate 4.7 GB before finding that there is no pixel data.
const std::string kHugePng("\x89PNG\r\n\x1a\n"
                           "\x00\x00\x00\x0dIHDR\x00\x00\x9c\x40\x00\x00\x9c\x40\x08\x02\x00\x00\x00\xde\x6e\x99\x52"
                           "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                           45);

class ImageDamage : public ::testing::TestWithParam<BrokenImage> {};

TEST_P(ImageDamage, StopsTheGameWithTheFileAndTheReason) {
    const BrokenImage& image = GetParam();
    XServer x;
    WorkDir dir;
    PrepareSmallLevel(dir);
    if (image.layer)
        fs::remove(dir.Path() / kSmallCache);
    const fs::path file = dir.Path() / image.path;
    std::string reason;
    switch (image.damage) {
    case Damage::Missing:
        fs::remove(file);
        reason = "Couldn't open " + image.path;
        break;
    case Damage::Empty:
        dir.Write(image.path, "");
        reason = "the file is empty";
        break;
    case Damage::Truncated: {
        // As a copy cut short: the first half of the real file.
        const std::string bytes = ReadFile(file);
        ASSERT_GT(bytes.size(), 100u);
        dir.Write(image.path, bytes.substr(0, bytes.size() / 2));
        break;
    }
    case Damage::NotAnImage:
        dir.Write(image.path, "These are words, not a picture.\n");
        reason = "not a PNG, JPEG, BMP or TGA image";
        break;
    case Damage::HugeHeader:
        dir.Write(image.path, kHugePng);
        reason = "PNG header claims 40000 x 40000 pixels";
        break;
    }
    ExpectOutcome(x, dir, Outcome::Stops,
                  {"Image file " + image.path + ": " + reason, "\nEngine Error: Could not load image\n"});
}

INSTANTIATE_TEST_SUITE_P(E2E, ImageDamage, ::testing::ValuesIn(AllBrokenImages()),
                         [](const ::testing::TestParamInfo<BrokenImage>& info) { return CaseName(info.param); });

// ---- Other broken data: maps, colours, models, shaders, the terrain cache ------------------

struct BadData {
    const char* name;
    std::function<void(WorkDir&)> damage; // applied to the small level
    Outcome outcome;
    std::vector<std::string> messages;
    std::function<void(const WorkDir&)> afterwards = nullptr; // further checks once the game ended
};

void PrintTo(const BadData& data, std::ostream* out) { *out << data.name; }

// An 8-bit image: paletted (IMG_SavePNG keeps the palette) with the given colours per sample.
void WritePalettedPng(WorkDir& dir, const std::string& relative, int width, int height,
                      const std::function<uint32_t(int, int)>& colour) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    std::vector<SDL_Color> palette;
    for (int a = 0; a < height; ++a) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(a) * surface->pitch;
        for (int b = 0; b < width; ++b) {
            const uint32_t rgb = colour(a, b);
            const SDL_Color c{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 255};
            size_t index = 0;
            while (index < palette.size() &&
                   (palette[index].r != c.r || palette[index].g != c.g || palette[index].b != c.b))
                ++index;
            if (index == palette.size())
                palette.push_back(c);
            row[b] = static_cast<uint8_t>(index);
        }
    }
    SDL_SetPaletteColors(surface->format->palette, palette.data(), 0, static_cast<int>(palette.size()));
    const fs::path file = dir.Path() / relative;
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

// A grey PNG (one channel), converted by ImageMagick from a plain grey map.
void WriteGreyPng(WorkDir& dir, const std::string& relative, int width, int height,
                  const std::function<uint8_t(int, int)>& grey) {
    std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int a = 0; a < height; ++a)
        for (int b = 0; b < width; ++b)
            pgm += static_cast<char>(grey(a, b));
    dir.Write("grey.pgm", pgm);
    const std::vector<std::string> command{"convert", (dir.Path() / "grey.pgm").string(), "-depth", "8",
                                           "-define", "png:color-type=0", (dir.Path() / relative).string()};
    ASSERT_EQ(RunProgram(command, 60s), 0) << "convert to " << relative;
    fs::remove(dir.Path() / "grey.pgm");
}

// An RGBA PNG: a layer image with an alpha channel.
void WriteRgbaPng(WorkDir& dir, const std::string& relative, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 180, 120, 128));
    const fs::path file = dir.Path() / relative;
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

// A real 24-bit BMP as the game writes its cache, cut in half as by a full disk.
void WriteTruncatedBmp(WorkDir& dir, const std::string& relative) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 90, 140, 60));
    const fs::path file = dir.Path() / relative;
    ASSERT_EQ(SDL_SaveBMP(surface, file.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
    fs::resize_file(file, fs::file_size(file) / 2);
}

void Truncate(WorkDir& dir, const std::string& relative, double keep) {
    const fs::path file = dir.Path() / relative;
    fs::resize_file(file, static_cast<uintmax_t>(static_cast<double>(fs::file_size(file)) * keep));
}

const std::string kNotGlsl = "#version 330 core\nvoid main() { this is not a shader; }\n";

std::vector<BadData> AllBadData() {
    return {
        {"heightMapNotAMultipleOf8",
         [](WorkDir& dir) { dir.WriteRgbPng("textures/heightmap.png", 60, 64, [](int, int) { return 0x404040u; }); },
         Outcome::Stops,
         {"Engine Error: textures/heightmap.png: the height map is 60 x 64 pixels; both sides must be multiples of 8"}},
        {"objectMapWithAnUnknownColour",
         [](WorkDir& dir) {
             dir.WriteRgbPng("textures/objectmap.png", 32, 32, [](int a, int b) -> uint32_t {
                 return a == 5 && b == 7 ? 0x800000u : SmallLevelObject(a, b);
             });
         },
         Outcome::Stops,
         {"Object map textures/objectmap.png: pixel (5, 7) has colour (128, 0, 0)",
          "\nEngine Error: Unknown object placed\n"}},
        // Grey and paletted images are widened to RGB: their colours, not their raw bytes, count.
        {"greyObjectMap",
         [](WorkDir& dir) {
             WriteGreyPng(dir, "textures/objectmap.png", 32, 32, [](int a, int b) { return a == 3 && b == 9 ? 128 : 0; });
         },
         Outcome::Stops,
         {"Object map textures/objectmap.png: pixel (3, 9) has colour (128, 128, 128)",
          "\nEngine Error: Unknown object placed\n"}},
        {"palettedObjectMapWithAnUnknownColour",
         [](WorkDir& dir) {
             WritePalettedPng(dir, "textures/objectmap.png", 32, 32, [](int a, int b) -> uint32_t {
                 return a == 20 && b == 2 ? 0x285078u : SmallLevelObject(a, b);
             });
         },
         Outcome::Stops,
         {"Object map textures/objectmap.png: pixel (20, 2) has colour (40, 80, 120)",
          "\nEngine Error: Unknown object placed\n"}},
        {"palettedObjectMapPlacesItsObjects",
         [](WorkDir& dir) { WritePalettedPng(dir, "textures/objectmap.png", 32, 32, SmallLevelObject); },
         Outcome::Plays,
         {"Load Model objects/wood/wood.obj\n", "Load Model objects/arrow/arrow.obj\n"}},
        {"greyTerrainLayerIsPainted",
         [](WorkDir& dir) {
             fs::remove(dir.Path() / kSmallCache);
             WriteGreyPng(dir, "textures/sandtext.jpg", 64, 48, [](int a, int b) { return (a * 7 + b * 3) % 256; });
         },
         Outcome::Plays,
         {"Painting the terrain texture (4096 x 4096)"},
         [](const WorkDir& dir) { EXPECT_EQ(fs::file_size(dir.Path() / kIslandCache), kIslandCacheBytes); }},
        {"terrainLayerWithAlpha",
         [](WorkDir& dir) {
             fs::remove(dir.Path() / kSmallCache);
             WriteRgbaPng(dir, "textures/grasstext.jpg", 32, 32);
         },
         Outcome::Stops,
         {"Engine Error: Terrain layer textures/grasstext.jpg has 4 bytes per pixel"}},
        {"palettedModelTexture",
         [](WorkDir& dir) {
             WritePalettedPng(dir, "objects/wood/log_bark.png", 16, 32,
                              [](int a, int) -> uint32_t { return a % 4 ? 0x6b4a2bu : 0x3d2a18u; });
         },
         Outcome::Plays,
         {"Load Texture objects/wood/log_bark.png\n"}},
        // Models: a broken OBJ is reported and draws nothing; the game goes on.
        {"objMissing", [](WorkDir& dir) { fs::remove(dir.Path() / "objects/wood/wood.obj"); }, Outcome::Plays,
         {"Load Model objects/wood/wood.obj\n", "ERROR::ASSIMP:: Unable to open file \"objects/wood/wood.obj\""}},
        {"objTruncated", [](WorkDir& dir) { Truncate(dir, "objects/wood/wood.obj", 0.7); }, Outcome::Plays,
         {"Load Model objects/wood/wood.obj\n", "ERROR::ASSIMP:: "}},
        {"objWithoutItsMtl", [](WorkDir& dir) { fs::remove(dir.Path() / "objects/wood/wood.mtl"); }, Outcome::Plays,
         {"Model objects/wood/wood.obj: mesh", "has 0 diffuse and 0 specular textures", "it is not drawn"}},
        // Shaders: a missing file stops the game; one that does not compile is logged and the
        // game runs on, drawing nothing with that program.
        {"depthShaderMissing", [](WorkDir& dir) { fs::remove(dir.Path() / "materials/depth_material.frag"); },
         Outcome::Stops,
         {"Impossible to open materials/depth_material.frag. Are you in the right directory?\n"}},
        {"sceneFragmentShaderNotCompiling",
         [](WorkDir& dir) { dir.Write("materials/default_material.frag", kNotGlsl); }, Outcome::Plays,
         {"Compiling shader : materials/default_material.frag\n", "error"}},
        {"depthVertexShaderNotCompiling",
         [](WorkDir& dir) { dir.Write("materials/depth_material.vert", kNotGlsl); }, Outcome::Plays,
         {"Compiling shader : materials/depth_material.vert\n", "error"}},
        // The terrain cache: a damaged one is reported and painted anew; one that cannot be
        // written leaves the game running with the painting of this start.
        {"truncatedTerrainCache",
         [](WorkDir& dir) {
             fs::remove(dir.Path() / kSmallCache);
             WriteTruncatedBmp(dir, kIslandCache);
         },
         Outcome::Plays,
         {std::string("Terrain cache ") + kIslandCache + " cannot be used (", "Painting the terrain texture"},
         [](const WorkDir& dir) { EXPECT_EQ(fs::file_size(dir.Path() / kIslandCache), kIslandCacheBytes); }},
        // A read-only textures folder sends the painting to the player's cache folder
        // (InstallE2ETest sees it land there); the game, run as "nobody" here, may not write
        // the test's home either, and says so in one line.
        {"readOnlyTexturesFolder",
         [](WorkDir& dir) {
             fs::remove(dir.Path() / kSmallCache);
             dir.MakeReadOnly("textures");
         },
         Outcome::Plays,
         {"Painting the terrain texture", "/kestrova/terrain/", "heightmap.png.tex.bmp not written ("},
         [](const WorkDir& dir) {
             EXPECT_FALSE(fs::exists(dir.Path() / kIslandCache));
             EXPECT_FALSE(fs::exists(dir.Path() / (std::string(kIslandCache) + ".tmp")));
         }},
    };
}

class BrokenData : public ::testing::TestWithParam<BadData> {};

TEST_P(BrokenData, IsReportedAndEndsAsDocumented) {
    XServer x;
    WorkDir dir;
    PrepareSmallLevel(dir);
    GetParam().damage(dir);
    ExpectOutcome(x, dir, GetParam().outcome, GetParam().messages);
    if (GetParam().afterwards)
        GetParam().afterwards(dir);
}

INSTANTIATE_TEST_SUITE_P(E2E, BrokenData, ::testing::ValuesIn(AllBadData()),
                         [](const ::testing::TestParamInfo<BadData>& info) { return std::string(info.param.name); });

} // namespace
