// The terrain's Load() with a real GL context, in a temporary working directory: the painted
// splat texture is cached as "<height map>.tex.bmp" and read back on the next load; a
// ".tex.png" wins; a damaged cache is reported, painted anew and rewritten; a killed run's
// temporary file is removed; a failed write is only reported. For an installed game the
// painting goes to the player's cache folder instead, keyed by the level.

#include "FatalErrorCatcher.h"
#include "GlTestSupport.h"
#include "TerrainTestFiles.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/DataFolder.h"
#include "resources/HeightMapResource.h"
#include "resources/Mesh.h"
#include "resources/TextureResource.h"

using namespace GlTest;
using Engine::HeightMapResource;
using Engine::TextureResource;

namespace {

// Builds small terrains from images written on the spot and checks where the splat picture of each
// load came from. The fixture writes a height map and three layer images, LoadTerrain() puts new
// resources over them and loads them, and the tests read the splat texture's name: "undefined"
// after a painting, the cache file's path after a read. Files on disk carry the state from one
// load to the next, so the order of loads, damage and removals inside a test matters. The second
// fixture redirects the writing places for the whole process and has to put them back.
const std::string kHeightMap = "textures/heightmap.png";
const std::string kBmpCache = "textures/heightmap.png.tex.bmp";
const std::string kPngCache = "textures/heightmap.png.tex.png";
constexpr int kSplat = 16;

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Every test starts in a working directory of its own. The relative paths above resolve inside it,
// so no cache is left over from another test.
class TerrainCache : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    // Replaced by each MakeTerrain() call, in the order sand, grass, stone. After a second load it
    // holds the second terrain's layers, no longer the first's.
    std::vector<TextureResource*> lastLayers; // the layers of the last terrain made

    void SetUp() override {
        EngineTest::SetUp();
        // Must exist before the images are written, since their paths are relative to the working
        // directory.
        dir = new TemporaryWorkDir();
        // Heights over all four bands of the island, and three layers of distinct colours.
        WriteImage(kHeightMap, 8, 8, 3, [](int x, int y) {
            // Rises from 0 at the first pixel to (7 * 8 + 7) * 4 = 252 at the last, so it fits a
            // byte without wrapping and no two pixels share a height.
            const uint8_t h = static_cast<uint8_t>((y * 8 + x) * 4);
            return glm::u8vec4(h, h, h, 255);
        });
        // Written with three channels, so the alpha of 255 does not reach the file. A layer with
        // four bytes per pixel would be refused.
        WriteImage("textures/sand.png", 4, 4, 3,
                   [](int x, int y) { return glm::u8vec4(200, 180 + x, 100 + y, 255); });
        WriteImage("textures/grass.png", 4, 4, 3,
                   [](int x, int y) { return glm::u8vec4(40 + y, 160, 40 + x, 255); });
        WriteImage("textures/stone.png", 4, 4, 3,
                   [](int x, int y) { return glm::u8vec4(120 + x, 120 + y, 130, 255); });
    }
    void TearDown() override {
        delete dir;
        EngineTest::TearDown();
    }

    // A fresh terrain over fresh textures, as a new start of the game would make it.
    HeightMapResource* MakeTerrain(int splatSize = kSplat,
                                   const std::string& sandFile = "textures/sand.png") {
        // The false means no GL texture for the height map: here only its pixels are wanted.
        auto* heights = new TextureResource(kHeightMap, false);
        heights->EnsureLoaded();
        auto* terrain = new HeightMapResource(heights, glm::vec3(64, 128, 64), splatSize, splatSize);
        lastLayers = {new TextureResource(sandFile, true), new TextureResource("textures/grass.png", true),
                      new TextureResource("textures/stone.png", true)};
        // The ranges overlap from 0.4 to 0.5 and from 0.6 to 0.75, so the painting holds blends as
        // well as plain layers.
        terrain->AddTexture(lastLayers[0], 0.0, 0.5);
        terrain->AddTexture(lastLayers[1], 0.4, 0.75);
        terrain->AddTexture(lastLayers[2], 0.6, 1.0);
        return terrain;
    }

    // Runs the whole path: a cache that can be used is read, otherwise the splat is painted and
    // written. Nothing is shared with an earlier terrain except the files on disk.
    HeightMapResource* LoadTerrain(int splatSize = kSplat) {
        HeightMapResource* terrain = MakeTerrain(splatSize);
        terrain->EnsureLoaded();
        return terrain;
    }

    // True only for a file that decodes and has the expected square size. A missing or broken file
    // makes IMG_Load return null, which SDL_FreeSurface accepts.
    bool CacheDecodes(const std::string& path, int size) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        const bool ok = surface && surface->w == size && surface->h == size;
        SDL_FreeSurface(surface);
        return ok;
    }
};

} // namespace

TEST_F(TerrainCache, TheFirstLoadPaintsAndWritesTheBmpAndTheNextLoadReadsItInsteadOfPainting) {
    // With a cache already there the first load would read it, and the checks for a painting would
    // mean nothing.
    ASSERT_FALSE(FileExists(kBmpCache));
    HeightMapResource* first = LoadTerrain();
    ASSERT_NE(first->splatTexture, nullptr);
    EXPECT_EQ(first->splatTexture->name, "undefined") << "painted in memory";
    EXPECT_TRUE(CacheDecodes(kBmpCache, kSplat));
    // The bitmap is first written under this name; none of it may remain after a successful write.
    EXPECT_FALSE(FileExists(kBmpCache + ".tmp"));

    // The mesh is complete and on the GPU, textured with the splat.
    ASSERT_EQ(first->meshes.size(), 1u);
    Engine::Mesh* mesh = first->meshes[0];
    EXPECT_EQ(mesh, first->mesh);
    EXPECT_EQ(mesh->drawMode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    // One vertex for each pixel of the 8 × 8 height map. They are numbered 0 to 63, so the restart
    // index 64 can't be mistaken for a vertex.
    EXPECT_EQ(mesh->vertices.size(), 64u);
    EXPECT_EQ(mesh->restartIndex, 64u);
    // Eight rows of vertices give 7 strips between them. Each strip takes 2 * 8 = 16 indices and
    // one restart index, 17 in all, which makes 119.
    EXPECT_EQ(mesh->indices.size(), 7u * 17u);
    EXPECT_NE(mesh->vao, 0u);
    ASSERT_EQ(mesh->diffuseTexture.size(), 1u);
    EXPECT_EQ(mesh->diffuseTexture[0], static_cast<TextureRenderable*>(first->splatTexture));
    EXPECT_EQ(mesh->boundsMax.x, 64.0f);
    EXPECT_EQ(mesh->boundsMax.z, 64.0f);
    // Only the GPU reads the painting after its upload: the CPU's copy is gone.
    EXPECT_FALSE(first->splatTexture->HasCpuCopy());
    // The size must still be known although the pixels it described have been released.
    EXPECT_EQ(first->splatTexture->GetWidth(), kSplat);

    HeightMapResource* second = LoadTerrain();
    EXPECT_FALSE(second->splatTexture->HasCpuCopy()) << "read from the cache, uploaded, released";
    EXPECT_EQ(second->splatTexture->name, kBmpCache);
    // LoadTerrain() has just refilled the list, so these are the second terrain's layers. Decoding
    // them is work that a cache hit must spare.
    for (TextureResource* layer : lastLayers)
        EXPECT_FALSE(layer->loaded) << layer->name << " was not needed: nothing was painted";

    // The painted RGB bytes and the BMP's blue-first bytes end up as the same colours on the GPU.
    const std::vector<uint8_t> painted = ReadTextureRgb(first->splatTexture->textureId, kSplat, kSplat);
    EXPECT_EQ(ReadTextureRgb(second->splatTexture->textureId, kSplat, kSplat), painted);
    // Not a uniform picture: all three layers and their blends are in it.
    EXPECT_NE(std::vector<uint8_t>(painted.begin(), painted.begin() + 3),
              std::vector<uint8_t>(painted.end() - 3, painted.end()));
}

TEST_F(TerrainCache, APngCacheWinsOverTheBmp) {
    LoadTerrain();
    ASSERT_TRUE(FileExists(kBmpCache));
    // Magenta is none of the layers' colours, so finding it on the GPU shows that the PNG's pixels
    // were used and not merely its name.
    WriteImage(kPngCache, kSplat, kSplat, 3, [](int, int) { return glm::u8vec4(255, 0, 255, 255); });

    HeightMapResource* terrain = LoadTerrain();
    EXPECT_EQ(terrain->splatTexture->name, kPngCache);
    const std::vector<uint8_t> rgb = ReadTextureRgb(terrain->splatTexture->textureId, kSplat, kSplat);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{255, 0, 255}));
}

TEST_F(TerrainCache, ADamagedCacheIsReportedPaintedAnewAndRewritten) {
    LoadTerrain();
    // Taken while the cache is whole. It sets the half-way cut below and is the size each
    // rewritten file must reach again.
    const auto fullSize = std::filesystem::file_size(kBmpCache);
    struct Damage {
        const char* name;
        std::function<void()> apply;
    };
    // The lambdas only run when apply() is called, so each one damages the file as the previous
    // round left it: freshly rewritten and whole.
    const Damage damages[] = {
        {"cut in half, as by a run killed while writing",
         [&] { std::filesystem::resize_file(kBmpCache, fullSize / 2); }},
        {"cut after its first bytes", [&] { std::filesystem::resize_file(kBmpCache, 10); }},
        {"empty", [&] { std::filesystem::resize_file(kBmpCache, 0); }},
        {"not an image", [&] { std::ofstream(kBmpCache, std::ios::binary | std::ios::trunc) << "kestrova"; }},
    };
    for (const Damage& damage : damages) {
        damage.apply();
        // Proves that the damage took effect. A file that still decoded would be read as usual,
        // and the round would test nothing.
        ASSERT_FALSE(CacheDecodes(kBmpCache, kSplat)) << damage.name;
        // Only the load lies between capture and fetch, so the text searched below comes from this
        // round alone.
        testing::internal::CaptureStdout();
        HeightMapResource* terrain = LoadTerrain();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(terrain->splatTexture->name, "undefined") << damage.name;
        EXPECT_NE(output.find("Terrain cache " + kBmpCache + " cannot be used"), std::string::npos)
            << damage.name << ": " << output;
        EXPECT_TRUE(CacheDecodes(kBmpCache, kSplat)) << damage.name << ": the cache is written again";
        EXPECT_EQ(std::filesystem::file_size(kBmpCache), fullSize) << damage.name;
    }

    // A damaged ".tex.png" is passed over for a good ".tex.bmp".
    std::ofstream(kPngCache, std::ios::binary) << "\x89PNG broken";
    // The last round of the loop left a whole bitmap behind, so there is a good cache to fall back
    // on once the PNG has been reported.
    testing::internal::CaptureStdout();
    HeightMapResource* terrain = LoadTerrain();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(terrain->splatTexture->name, kBmpCache);
    EXPECT_NE(output.find("Terrain cache " + kPngCache + " cannot be used"), std::string::npos) << output;
}

TEST_F(TerrainCache, AKilledRunsTemporaryFileIsRemovedAndAFailedWriteIsOnlyReported) {
    // No bitmap exists yet, so this load paints and writes through the very name the leftover
    // occupies.
    std::ofstream(kBmpCache + ".tmp", std::ios::binary) << "half a bitmap";
    LoadTerrain();
    EXPECT_FALSE(FileExists(kBmpCache + ".tmp"));
    EXPECT_TRUE(CacheDecodes(kBmpCache, kSplat));

    // A folder where the temporary file must go: the write fails (as with a full disk).
    std::filesystem::remove(kBmpCache);
    // The inner "blocker" folder keeps the ".tmp" folder from being empty, so a plain remove
    // cannot clear it out of the way as it did the leftover file above.
    std::filesystem::create_directories(kBmpCache + ".tmp/blocker");
    testing::internal::CaptureStdout();
    HeightMapResource* terrain = LoadTerrain();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(terrain->splatTexture->name, "undefined") << "the painting is used all the same";
    EXPECT_NE(terrain->splatTexture->GetTextureId(), 0u);
    EXPECT_FALSE(FileExists(kBmpCache));
    EXPECT_NE(output.find("Terrain cache " + kBmpCache + " not written"), std::string::npos) << output;
}

TEST_F(TerrainCache, TheWaterWithoutLayersStillWritesItsCache) {
    WriteImage("textures/water.png", 4, 4, 3, [](int, int) { return glm::u8vec4(3, 3, 3, 255); });
    // Unlike the island's height map, this one is made with a GL texture and not loaded
    // beforehand: loading the terrain has to load it too.
    auto* heights = new TextureResource("textures/water.png", true);
    // No AddTexture() call follows, so the painting has no layers to blend. It is still made and
    // cached at its own size, 10 × 10.
    auto* water = new HeightMapResource(heights, glm::vec3(2048, 60, 2048), 10, 10);
    water->EnsureLoaded();
    EXPECT_TRUE(heights->loaded);
    EXPECT_NE(heights->GetTextureId(), 0u) << "the water's height map has a GL texture";
    EXPECT_TRUE(CacheDecodes("textures/water.png.tex.bmp", 10));
    // The grey value 3 is scaled by the terrain's height of 60: 60 * 3 / 255 is about 0.71.
    EXPECT_FLOAT_EQ(water->mesh->vertices[0].position.y, 60.0f * 3 / 255.0f);
}

TEST_F(TerrainCache, ALayerWithAlphaIsRefusedNamingItsFile) {
    // Turns a fatal error into an exception for the length of this test, so that the refusal can
    // be caught and its text read.
    TestFatal::ThrowOnFatal fatal;
    WriteImage("textures/sand-alpha.png", 4, 4, 4, [](int, int) { return glm::u8vec4(200, 180, 100, 128); });
    HeightMapResource* terrain = MakeTerrain(kSplat, "textures/sand-alpha.png");
    try {
        terrain->Load();
        FAIL() << "a layer with four bytes per pixel must be refused";
    } catch (const TestFatal::FatalErrorThrown& error) {
        EXPECT_NE(std::string(error.what()).find("textures/sand-alpha.png"), std::string::npos)
            << error.what();
    }
    // The refusal has to come before any writing, or the next start would find a painting made
    // from a refused layer.
    EXPECT_FALSE(FileExists(kBmpCache));
}

TEST_F(TerrainCache, ALargePaintingReportsItsProgressInTenths) {
    testing::internal::CaptureStdout();
    LoadTerrain(1024);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Painting the terrain texture (1024 x 1024)"), std::string::npos) << output;
    // Looks for each of the ten messages from 10% to 100% on its own; their order is not checked.
    for (int percent = 10; percent <= 100; percent += 10)
        EXPECT_NE(output.find("terrain texture " + std::to_string(percent) + "%"), std::string::npos)
            << output;

    // Small paintings (the sea's 10 × 10) stay quiet.
    std::filesystem::remove(kBmpCache);
    testing::internal::CaptureStdout();
    LoadTerrain(kSplat);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("terrain texture"), std::string::npos);
}

namespace {

// An installed game (or a read-only working directory): the painting goes to the player's
// cache folder, in a folder of its level's own.
class InstalledTerrainCache : public TerrainCache {
protected:
    // The writing places in force before the test. They are global, so without restoring them
    // later tests would write to this test's folder.
    Engine::WritePlaces saved;
    std::filesystem::path cacheHome;

    void SetUp() override {
        // Has to run first: it enters the temporary working directory, from which the cache
        // folder's path is built.
        TerrainCache::SetUp();
        saved = Engine::CurrentWritePlaces();
        cacheHome = std::filesystem::current_path() / "home-cache/kestrova";
        Engine::WritePlaces installed;
        // These two switches send the painting away from the data folder; the user cache set next
        // is where it must go instead.
        installed.dataIsWorkingDirectory = false;
        installed.intoData = false;
        installed.user.cache = cacheHome;
        Engine::SetWritePlaces(installed);
    }
    void TearDown() override {
        Engine::SetWritePlaces(saved);
        TerrainCache::TearDown();
    }

    // Every painting in the player's cache.
    std::vector<std::string> CachedPaintings() {
        std::vector<std::string> found;
        if (std::filesystem::exists(cacheHome / "terrain"))
            for (const auto& level : std::filesystem::directory_iterator(cacheHome / "terrain"))
                if (std::filesystem::exists(level.path() / "heightmap.png.tex.bmp"))
                    found.push_back((level.path() / "heightmap.png.tex.bmp").string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

} // namespace

TEST_F(InstalledTerrainCache, GoesToThePlayersCacheKeyedByTheLevelAndIsReadBackFromThere) {
    LoadTerrain();
    EXPECT_FALSE(FileExists(kBmpCache)) << "nothing is written beside the height map";
    const std::vector<std::string> first = CachedPaintings();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(CacheDecodes(first[0], kSplat));

    testing::internal::CaptureStdout();
    HeightMapResource* again = LoadTerrain();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("terrain texture"), std::string::npos);
    // The name equals the path found on disk, so the picture came from that file and not from a
    // new painting.
    EXPECT_EQ(again->splatTexture->name, first[0]) << "read from the player's cache";

    // Another island (other heights) never finds this one's painting: it paints its own.
    WriteImage(kHeightMap, 8, 8, 3, [](int x, int y) {
        // The same ramp upside down, from 255 to 3. File name and image size stay the same, so
        // only the contents can tell the two islands apart.
        const uint8_t h = static_cast<uint8_t>(255 - (y * 8 + x) * 4);
        return glm::u8vec4(h, h, h, 255);
    });
    HeightMapResource* other = LoadTerrain();
    EXPECT_EQ(other->splatTexture->name, "undefined") << "painted";
    // The new painting lies beside the first one and does not replace it.
    EXPECT_EQ(CachedPaintings().size(), 2u);
    // So does the same island with another layer image.
    WriteImage("textures/sand.png", 4, 4, 3, [](int, int) { return glm::u8vec4(1, 2, 3, 255); });
    // The heights are those of the load before; only the sand differs. The key must therefore
    // cover the layer images as well.
    EXPECT_EQ(LoadTerrain()->splatTexture->name, "undefined");
    EXPECT_EQ(CachedPaintings().size(), 3u);
}

TEST_F(InstalledTerrainCache, AnOldPaintingBesideTheMapIsNotTheGamesButAHandMadePngStillWins) {
    // Uses the name that a game running from its data folder would read. Here it must be ignored,
    // and the painting goes to the player's cache.
    std::ofstream(kBmpCache, std::ios::binary) << "an old painting of another island";
    HeightMapResource* terrain = LoadTerrain();
    EXPECT_EQ(terrain->splatTexture->name, "undefined") << "painted, not read from beside the map";
    EXPECT_EQ(CachedPaintings().size(), 1u);

    WriteImage(kPngCache, kSplat, kSplat, 3, [](int, int) { return glm::u8vec4(9, 9, 9, 255); });
    // By now the player's cache holds a painting for this very level, and the PNG beside the map
    // still comes first.
    EXPECT_EQ(LoadTerrain()->splatTexture->name, kPngCache);
}

TEST_F(InstalledTerrainCache, AnUnwritableCacheFolderIsOneLineAndTheGamePlaysOn) {
    // A file where the cache folder should be: it cannot be made.
    std::filesystem::create_directories(cacheHome.parent_path());
    std::ofstream(cacheHome, std::ios::binary) << "not a folder";
    testing::internal::CaptureStdout();
    HeightMapResource* terrain = LoadTerrain();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(terrain->splatTexture->name, "undefined") << "the painting is used all the same";
    EXPECT_NE(terrain->splatTexture->GetTextureId(), 0u);
    // The message names the place below the cache folder that could not be used, so a player can
    // find it.
    EXPECT_NE(output.find("Terrain cache " + (cacheHome / "terrain").string()), std::string::npos) << output;
    size_t lines = 0;
    // Each search starts one character after the previous match, so every occurrence is counted
    // once and the loop ends at npos.
    for (size_t at = output.find("Terrain cache"); at != std::string::npos; at = output.find("Terrain cache", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << output;
}
