#include "resources/TerrainGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace Engine {

namespace {
// A square root, then a multiplication by 1 / length, all in single precision: the stored
// normals must not depend on how a compiler or library would choose to normalise.
glm::vec3 Normalise(const glm::vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return v * (1.0f / length);
}

glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return glm::vec3(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}
} // namespace

void TerrainGrid::Build(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                        const glm::vec3& size) {
    assert(pixels != nullptr && width >= 2 && height >= 2 && bytesPerPixel >= 1);
    // Every vertex index and the restart index W × H must fit the 32-bit index type.
    assert(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) < 0xFFFFFFFFull);
    const int W = width, H = height;
    const size_t stride = static_cast<size_t>(bytesPerPixel) * H; // bytes from column j to j + 1

    // Every coordinate depends on one index or on the height byte alone, so the double
    // arithmetic of the unit grid is done once per column, row and byte value, not per vertex.
    // The painting is addressed like the height map: its rows follow the first sample index (x,
    // column j of the grid), its columns the second (z, row i), each texel painted for the sample
    // it falls in. A texture's t runs down its rows and s along them, so each vertex takes the
    // middle of the painted cell of its own sample: the colour seen is the one painted for the
    // height there.
    std::vector<float> unitX(W), posX(W), texT(W);
    for (int j = 0; j < W; ++j) {
        const double u = static_cast<double>(j) / (W - 1);
        unitX[j] = static_cast<float>(u);
        posX[j] = static_cast<float>(static_cast<double>(size.x) * u);
        texT[j] = static_cast<float>((j + 0.5) / W);
    }
    std::vector<float> unitZ(H), posZ(H), texS(H);
    for (int i = 0; i < H; ++i) {
        const double v = static_cast<double>(i) / (H - 1);
        unitZ[i] = static_cast<float>(v);
        posZ[i] = static_cast<float>(static_cast<double>(size.z) * v);
        texS[i] = static_cast<float>((i + 0.5) / H);
    }
    float unitY[256], posY[256];
    for (int b = 0; b < 256; ++b) {
        const double h = b / 255.0;
        unitY[b] = static_cast<float>(h);
        posY[b] = static_cast<float>(static_cast<double>(size.y) * h);
    }

    // Rolling rows: the height bytes of grid rows i and i + 1, and the face normals of quad
    // rows i - 1 and i, which are all a vertex row needs. Full-grid temporaries would cost
    // hundreds of megabytes of traffic for a 1024 × 1024 map.
    std::vector<uint8_t> rowBytes(W), nextBytes(W);
    std::vector<glm::vec3> prevN1(W - 1), prevN2(W - 1), curN1(W - 1), curN2(W - 1);
    auto gatherRow = [&](int i, std::vector<uint8_t>& out) {
        const uint8_t* sample = pixels + static_cast<size_t>(bytesPerPixel) * i;
        for (int j = 0; j < W; ++j, sample += stride)
            out[j] = *sample;
    };

    vertices.clear();
    vertices.reserve(static_cast<size_t>(W) * H);
    gatherRow(0, rowBytes);
    for (int i = 0; i < H; ++i) {
        const bool hasQuadRowBelow = i <= H - 2; // quads (i, j) exist
        const bool hasQuadRowAbove = i >= 1;     // quads (i - 1, j) exist
        if (hasQuadRowBelow) {
            gatherRow(i + 1, nextBytes);
            const float z0 = unitZ[i], z1 = unitZ[i + 1];
            for (int j = 0; j <= W - 2; ++j) {
                const glm::vec3 p00(unitX[j], unitY[rowBytes[j]], z0);
                const glm::vec3 p10(unitX[j], unitY[nextBytes[j]], z1);
                const glm::vec3 p11(unitX[j + 1], unitY[nextBytes[j + 1]], z1);
                const glm::vec3 p01(unitX[j + 1], unitY[rowBytes[j + 1]], z0);
                curN1[j] = Normalise(Cross(p00 - p10, p10 - p11));
                curN2[j] = Normalise(Cross(p11 - p01, p01 - p00));
            }
        }

        const float z = posZ[i], ts = texS[i];
        for (int j = 0; j < W; ++j) {
            // The triangles around the vertex, summed in a fixed order so that every build
            // gives the same bits.
            glm::vec3 sum(0.0f);
            if (hasQuadRowAbove) {
                if (j >= 1) {
                    sum += prevN1[j - 1];
                    sum += prevN2[j - 1];
                }
                if (j <= W - 2)
                    sum += prevN1[j];
            }
            if (hasQuadRowBelow) {
                if (j <= W - 2) {
                    sum += curN1[j];
                    sum += curN2[j];
                }
                if (j >= 1)
                    sum += curN2[j - 1];
            }
            Vertex vertex;
            vertex.position = glm::vec3(posX[j], posY[rowBytes[j]], z);
            vertex.normal = Normalise(sum);
            vertex.texCoords = glm::vec2(ts, texT[j]);
            vertex.tangent = glm::vec3(0.0f);
            vertex.bitangent = glm::vec3(0.0f);
            vertices.push_back(vertex);
        }
        std::swap(prevN1, curN1);
        std::swap(prevN2, curN2);
        std::swap(rowBytes, nextBytes);
    }

    // One strip over the whole grid: each row of quads is a zig-zag from row r + 1 to row r,
    // and the restart index cuts the strip before the next row, so one draw call suffices.
    restartIndex = static_cast<uint32_t>(W) * static_cast<uint32_t>(H);
    indices.clear();
    indices.reserve(static_cast<size_t>(H - 1) * (2 * static_cast<size_t>(W) + 1));
    for (int r = 0; r <= H - 2; ++r) {
        const uint32_t top = static_cast<uint32_t>(r) * W, bottom = top + W;
        for (int c = 0; c < W; ++c) {
            indices.push_back(bottom + c);
            indices.push_back(top + c);
        }
        indices.push_back(restartIndex);
    }
    BuildBlocks(W, H, std::max(blockQuads, 1));
}

void TerrainGrid::BuildBlocks(int W, int H, int quads) {
    const size_t rowIndices = 2 * static_cast<size_t>(W) + 1; // a strip row and its restart
    blocks.clear();
    coarseIndices.clear();
    for (int row0 = 0; row0 <= H - 2; row0 += quads) {
        const int row1 = std::min(row0 + quads, H - 1); // last vertex row of the block
        for (int col0 = 0; col0 <= W - 2; col0 += quads) {
            const int col1 = std::min(col0 + quads, W - 1);
            MeshBlock block;
            block.boundsMin = block.boundsMax = vertices[static_cast<size_t>(row0) * W + col0].position;
            for (int i = row0; i <= row1; ++i) {
                for (int j = col0; j <= col1; ++j) {
                    const glm::vec3& p = vertices[static_cast<size_t>(i) * W + j].position;
                    block.boundsMin = glm::min(block.boundsMin, p);
                    block.boundsMax = glm::max(block.boundsMax, p);
                }
            }
            for (int r = row0; r < row1; ++r) {
                const size_t first = static_cast<size_t>(r) * rowIndices + 2 * static_cast<size_t>(col0);
                block.counts.push_back(static_cast<GLsizei>(2 * (col1 - col0 + 1)));
                block.offsets.push_back(reinterpret_cast<const void*>(first * sizeof(uint32_t)));
            }
            if ((row1 - row0) % 2 == 0 && (col1 - col0) % 2 == 0 && row1 - row0 >= 4 && col1 - col0 >= 4)
                AddCoarseBlock(W, row0, row1, col0, col1, block);
            blocks.push_back(std::move(block));
        }
    }
}

void TerrainGrid::AddCoarseBlock(int W, int row0, int row1, int col0, int col1, MeshBlock& block) {
    const size_t first = coarseIndices.size();
    auto at = [W](int i, int j) { return static_cast<uint32_t>(i) * static_cast<uint32_t>(W) + static_cast<uint32_t>(j); };
    for (int r = row0; r < row1; r += 2) {
        for (int c = col0; c < col1; c += 2) {
            const bool top = r == row0, bottom = r + 2 == row1, left = c == col0, right = c + 2 == col1;
            if (!top && !bottom && !left && !right) {
                // As the strip splits a quad, from (r, c) to (r + 1, c + 1), at twice the size.
                coarseIndices.insert(coarseIndices.end(), {at(r + 2, c), at(r, c), at(r + 2, c + 2)});
                coarseIndices.insert(coarseIndices.end(), {at(r + 2, c + 2), at(r, c), at(r, c + 2)});
                continue;
            }
            // Around the cell in the strip's winding, with the middle of each border side.
            uint32_t ring[8];
            int n = 0;
            ring[n++] = at(r + 2, c);
            if (left)
                ring[n++] = at(r + 1, c);
            ring[n++] = at(r, c);
            if (top)
                ring[n++] = at(r, c + 1);
            ring[n++] = at(r, c + 2);
            if (right)
                ring[n++] = at(r + 1, c + 2);
            ring[n++] = at(r + 2, c + 2);
            if (bottom)
                ring[n++] = at(r + 2, c + 1);
            const uint32_t middle = at(r + 1, c + 1);
            for (int k = 0; k < n; ++k)
                coarseIndices.insert(coarseIndices.end(), {ring[k], ring[(k + 1) % n], middle});
        }
    }
    block.coarseCount = static_cast<GLsizei>(coarseIndices.size() - first);
    block.coarseOffset = reinterpret_cast<const void*>((indices.size() + first) * sizeof(uint32_t));
}

} // namespace Engine
