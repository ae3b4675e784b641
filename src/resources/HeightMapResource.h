#pragma once
// HeightMapResource: a terrain built from a height-map image: one triangle-strip mesh with a
// vertex per sample and smooth normals, and a splat texture painted from layer images by
// height, cached beside the height map. Also answers ground-height queries in world units.

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/RenderableResource.h"

namespace Engine {

class TextureResource;

struct TextureLayer {
    TextureResource* texture; // 3 bytes per pixel (not owned)
    float minHeight;          // normalised: byte 0 is 0, byte 255 is 1
    float maxHeight;
};

class HeightMapResource : public RenderableResource {
public:
    TextureResource* heightMap;        // (not owned)
    Mesh* mesh = nullptr;              // the terrain mesh; also meshes[0] after Load() (owned)
    std::vector<TextureLayer> layers;  // priority and blending order
    glm::vec3 size;                    // world x extent, height of byte 255, world z extent
    const uint8_t* pixels = nullptr;   // the height map's pixel bytes (not owned)
    int splatWidth;                    // texels
    int splatHeight;
    TextureResource* splatTexture = nullptr; // painted or read from the cache by Load() (not owned)
    int blockQuads;                          // quads on a side of the mesh's culling blocks; set before Load()
    // Set before Load(): the mesh also gets the maps of the ground's fine detail near the eye
    // (GroundDetailMaps), made from the height map and the layers. The sea's mesh has none.
    bool groundDetail = false;

    HeightMapResource(TextureResource* heightMap, const glm::vec3& size, int splatWidth, int splatHeight);
    ~HeightMapResource() override;

    void AddTexture(TextureResource* texture, double minHeight, double maxHeight);
    void Load() override;
    // World height at integer world coordinates; -1 outside the terrain (upper bounds exclusive).
    double GetHeightAt(int x, int z) const;
    // World height of the drawn ground at (x, z): the height of the mesh's triangle there,
    // which is also where the collision tiles lie; -1 outside [0, size.x] × [0, size.z].
    float GetSurfaceHeight(float x, float z) const;

    // The splat texture from its cache (beside the height map, or the player's cache folder
    // for an installed game: install/DataFolder.h), or painted and cached; CPU only
    // (its GL texture is created when it is loaded). Load() uses it; so does the tool that
    // prepares the cache for the end-to-end tests.
    TextureResource* ChooseSplatTexture();

    // The level's content key of the painting (see TerrainCacheFile, install/DataFolder.h).
    std::string CacheKey() const;

private:
    TextureResource* PaintSplatTexture(const std::string& cachePath);
};

} // namespace Engine
