// Fuzz target: any small height map (2 to 64 samples a side, 1 to 4 bytes per pixel) through
// the CPU terrain builder and the splat painter with the island's three layers. The grid must
// come out complete and well formed, every normal a finite unit vector pointing up, and the
// painter must write the whole splat texture and nothing beyond it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "resources/SplatPainter.h"
#include "resources/TerrainGrid.h"

namespace {
// Small layer images of awkward sizes, so texel lookups wrap at every possible place.
struct LayerImage {
    int width, height;
    std::vector<uint8_t> pixels;
    LayerImage(int width, int height, uint8_t tint) : width(width), height(height), pixels(3 * width * height) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(tint + 37 * i);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Input input(data, size);
    const int width = input.Next(2, 64), height = input.Next(2, 64);
    const int bytesPerPixel = input.Next(1, 4);
    const int splatWidth = input.Next(1, 64), splatHeight = input.Next(1, 64);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytesPerPixel);
    input.Fill(pixels.data(), pixels.size());

    Engine::TerrainGrid grid;
    grid.Build(pixels.data(), width, height, bytesPerPixel, {2048.0f, 128.0f, 2048.0f});
    const size_t vertexCount = static_cast<size_t>(width) * height;
    if (grid.vertices.size() != vertexCount || grid.restartIndex != vertexCount)
        Fuzz::Violated("the grid does not have one vertex per sample");
    if (grid.indices.size() != static_cast<size_t>(height - 1) * (2 * width + 1))
        Fuzz::Violated("the strip does not have two indices per column and a restart per row");
    for (uint32_t index : grid.indices)
        if (index > grid.restartIndex)
            Fuzz::Violated("an index points past the vertices");
    for (const Engine::Vertex& vertex : grid.vertices) {
        const glm::vec3 n = vertex.normal;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Every triangle of a height grid faces up, so their sum can never vanish.
        if (!std::isfinite(length) || std::fabs(length - 1.0f) > 1e-3f || !(n.y > 0.0f))
            Fuzz::Violated("a vertex normal is not an upward unit vector");
        if (!(vertex.position.y >= 0.0f && vertex.position.y <= 128.0f))
            Fuzz::Violated("a vertex lies outside the terrain's height range");
    }

    static const LayerImage sand(5, 3, 10), grass(7, 4, 90), stone(3, 11, 170);
    Engine::SplatPainter painter;
    painter.heightPixels = pixels.data();
    painter.heightWidth = width;
    painter.heightHeight = height;
    painter.heightBytesPerPixel = bytesPerPixel;
    // The island's layers: each range overlaps the next, where the painter blends.
    painter.layers = {{sand.pixels.data(), sand.width, sand.height, 0.0f, 0.5f},
                      {grass.pixels.data(), grass.width, grass.height, 0.4f, 0.75f},
                      {stone.pixels.data(), stone.width, stone.height, 0.6f, 1.0f}};
    painter.splatWidth = splatWidth;
    painter.splatHeight = splatHeight;
    // Exactly the texture's size on the heap: a write past it is a sanitizer finding.
    std::vector<uint8_t> splat(3 * static_cast<size_t>(splatWidth) * splatHeight);
    painter.Paint(splat.data());
    return 0;
}
