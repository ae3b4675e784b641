#pragma once
// TerrainGrid: the CPU half of a terrain mesh: one vertex per height-map sample with smooth
// normals, and a single triangle strip with a restart index between rows, cut into blocks for
// culling. No GL: the height-map
// resource builds it in Load() and moves the lists into its mesh; benchmarks and tests call it
// directly.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "resources/Mesh.h"

namespace Engine {

class TerrainGrid {
public:
    std::vector<Vertex> vertices;  // row i (along z) outer, column j (along x) inner: index i × W + j
    std::vector<uint32_t> indices; // strip rows, each followed by restartIndex
    uint32_t restartIndex = 0;     // W × H, one past the last vertex
    std::vector<MeshBlock> blocks; // blockQuads × blockQuads quads each (fewer at the far edges)
    // Triangles of the blocks' far cuts, numbered after `indices` in the element buffer: a
    // block of an even number of quads each way gets one (MeshBlock::coarseCount), others none.
    std::vector<uint32_t> coarseIndices;

    // Quads on a side of a culling block: small enough that a camera skips most of the island,
    // large enough that a view draws a few dozen blocks, not thousands of ranges.
    static constexpr int kBlockQuads = 32;
    int blockQuads = kBlockQuads; // at least 1; set before Build()

    // Builds from a height map of width × height samples whose height byte of grid point (i, j)
    // is the first byte of sample (a = j, b = i): byte bytesPerPixel × (j × height + i).
    // `size` = (world x extent, height of byte 255, world z extent). Needs width, height >= 2.
    void Build(const uint8_t* pixels, int width, int height, int bytesPerPixel, const glm::vec3& size);

private:
    // Cuts the strip rows of `indices` into blocks: a block's range in strip row r starts at
    // its first column, an even place in the row, so it makes exactly the triangles (with
    // their winding) that the whole row makes there.
    void BuildBlocks(int width, int height, int quads);
    // Appends the far cut of the block of quads [row0, row1) × [col0, col1) to coarseIndices:
    // cells of 2 × 2 quads as two triangles, split like the strip's quads; the cells along the
    // block's border as fans around their middle vertex that take in every vertex of the
    // border, which a neighbouring block of either cut also has there.
    void AddCoarseBlock(int width, int row0, int row1, int col0, int col1, MeshBlock& block);
};

} // namespace Engine
