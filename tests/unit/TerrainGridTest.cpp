// The terrain grid on the CPU: vertex order, the strip with its restart index, texture
// coordinates, positions scaled by the world size, smooth normals summed from the faces around
// each vertex, and the blocks' far cuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/SplatPainter.h"
#include "resources/TerrainGrid.h"

using Engine::TerrainGrid;

namespace {

// A height map in the shared addressing: the byte of grid point (i, j) is the first byte of
// sample (a = j, b = i), at bpp × (j × H + i). The other bytes of a sample are filled with
// noise that the grid must ignore.
std::vector<uint8_t> HeightMap(int width, int height, int bpp, const std::vector<std::vector<int>>& rows) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * bpp, 0xA5);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            bytes[static_cast<size_t>(bpp) * (static_cast<size_t>(j) * height + i)] =
                static_cast<uint8_t>(rows[i][j]);
    return bytes;
}

// The face and vertex normals as the design states them, written out plainly: every quad's two
// triangles from its float corners, then per vertex the listed neighbours in the listed order.
std::vector<glm::vec3> ExpectedNormals(const std::vector<std::vector<int>>& rows) {
    const int H = static_cast<int>(rows.size()), W = static_cast<int>(rows[0].size());
    auto corner = [&](int i, int j) {
        return glm::vec3(static_cast<float>(static_cast<double>(j) / (W - 1)),
                         static_cast<float>(rows[i][j] / 255.0),
                         static_cast<float>(static_cast<double>(i) / (H - 1)));
    };
    auto normalise = [](glm::vec3 v) { return v / std::sqrt(glm::dot(v, v)); };
    std::vector<std::vector<glm::vec3>> n1(H - 1, std::vector<glm::vec3>(W - 1)), n2 = n1;
    for (int i = 0; i < H - 1; ++i) {
        for (int j = 0; j < W - 1; ++j) {
            const glm::vec3 p00 = corner(i, j), p10 = corner(i + 1, j), p11 = corner(i + 1, j + 1),
                            p01 = corner(i, j + 1);
            n1[i][j] = normalise(glm::cross(p00 - p10, p10 - p11));
            n2[i][j] = normalise(glm::cross(p11 - p01, p01 - p00));
        }
    }
    std::vector<glm::vec3> normals;
    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < W; ++j) {
            glm::vec3 sum(0.0f);
            if (i >= 1 && j >= 1)
                sum += n1[i - 1][j - 1] + n2[i - 1][j - 1];
            if (i >= 1 && j <= W - 2)
                sum += n1[i - 1][j];
            if (i <= H - 2 && j <= W - 2)
                sum += n1[i][j] + n2[i][j];
            if (i <= H - 2 && j >= 1)
                sum += n2[i][j - 1];
            normals.push_back(normalise(sum));
        }
    }
    return normals;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what, int index) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what << " of vertex " << index;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what << " of vertex " << index;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what << " of vertex " << index;
}

} // namespace

TEST(TerrainGrid, ATwoByTwoMapIsOneStripRowOfFourVerticesEndedByTheRestartIndex) {
    const std::vector<std::vector<int>> rows = {{0, 51}, {102, 255}};
    const std::vector<uint8_t> map = HeightMap(2, 2, 1, rows);
    TerrainGrid grid;
    grid.Build(map.data(), 2, 2, 1, glm::vec3(2048, 128, 2048));

    ASSERT_EQ(grid.vertices.size(), 4u);
    EXPECT_EQ(grid.indices, (std::vector<uint32_t>{2, 0, 3, 1, 4}));
    EXPECT_EQ(grid.restartIndex, 4u);

    // Both triangles of the single quad feed the corners they share; the other two corners
    // each see one triangle.
    const std::vector<glm::vec3> expected = ExpectedNormals(rows);
    for (int v = 0; v < 4; ++v)
        ExpectNear(grid.vertices[v].normal, expected[v], "normal", v);
    EXPECT_GT(glm::length(grid.vertices[1].normal - grid.vertices[2].normal), 1e-3f)
        << "the two triangles of a twisted quad have different normals";
}

TEST(TerrainGrid, AFlatMapHasUpNormalsAndMirroredTextureCoordinates) {
    const int W = 4, H = 3;
    const std::vector<std::vector<int>> rows(H, std::vector<int>(W, 77));
    const std::vector<uint8_t> map = HeightMap(W, H, 3, rows);
    TerrainGrid grid;
    grid.Build(map.data(), W, H, 3, glm::vec3(300, 128, 200));

    ASSERT_EQ(grid.vertices.size(), static_cast<size_t>(W * H));
    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < W; ++j) {
            const Engine::Vertex& v = grid.vertices[static_cast<size_t>(i) * W + j];
            const double u = static_cast<double>(j) / (W - 1), w = static_cast<double>(i) / (H - 1);
            EXPECT_EQ(v.normal, glm::vec3(0, 1, 0)) << "vertex (" << i << ", " << j << ")";
            EXPECT_EQ(v.texCoords, glm::vec2(static_cast<float>((i + 0.5) / H), static_cast<float>((j + 0.5) / W)));
            EXPECT_EQ(v.position,
                      glm::vec3(static_cast<float>(300.0 * u), static_cast<float>(128.0 * 77 / 255.0),
                                static_cast<float>(200.0 * w)));
            EXPECT_EQ(v.tangent, glm::vec3(0.0f));
            EXPECT_EQ(v.bitangent, glm::vec3(0.0f));
        }
    }
    EXPECT_EQ(grid.vertices[0].texCoords, glm::vec2(1.0f / 6, 1.0f / 8));
    EXPECT_EQ(grid.vertices.back().texCoords, glm::vec2(5.0f / 6, 7.0f / 8));
}

// The colour seen at every vertex is the one the painter painted for that vertex's own height:
// the painting's texel at the vertex's texture coordinates (rows along t, as a texture is
// uploaded) is the texel painted for its height sample. A map whose heights climb along x and
// fall along z, unlike either mirror or turn of itself, shows any swap of the axes.
TEST(TerrainGrid, EachVertexShowsTheColourPaintedForItsOwnHeight) {
    const int W = 16, H = 12, kSplat = 96;
    std::vector<std::vector<int>> rows(H, std::vector<int>(W));
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j)
            rows[i][j] = std::clamp(110 + 12 * j - 9 * i, 0, 255);
    const std::vector<uint8_t> map = HeightMap(W, H, 1, rows);
    TerrainGrid grid;
    grid.Build(map.data(), W, H, 1, glm::vec3(2048, 128, 2048));

    // Three one-texel layers of pure colours over the game's height bands.
    const uint8_t sand[3] = {255, 0, 0}, grass[3] = {0, 255, 0}, stone[3] = {0, 0, 255};
    Engine::SplatPainter painter;
    painter.heightPixels = map.data();
    painter.heightWidth = W;
    painter.heightHeight = H;
    painter.layers = {{sand, 1, 1, 0.0f, 0.5f}, {grass, 1, 1, 0.4f, 0.75f}, {stone, 1, 1, 0.6f, 1.0f}};
    painter.splatWidth = painter.splatHeight = kSplat;
    painter.threadCount = 1;
    std::vector<uint8_t> painting(3 * kSplat * kSplat);
    painter.Paint(painting.data());
    // One texel per sample: texel (a, b) is what the painter gives sample (a, b).
    Engine::SplatPainter perSample = painter;
    perSample.splatWidth = W;
    perSample.splatHeight = H;
    std::vector<uint8_t> own(3 * W * H);
    perSample.Paint(own.data());

    int colours = 0;
    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < W; ++j) {
            const glm::vec2 st = grid.vertices[static_cast<size_t>(i) * W + j].texCoords;
            const int r = static_cast<int>(st.y * kSplat), c = static_cast<int>(st.x * kSplat);
            ASSERT_TRUE(r >= 0 && r < kSplat && c >= 0 && c < kSplat);
            const uint8_t* seen = &painting[3 * (static_cast<size_t>(r) * kSplat + c)];
            const uint8_t* painted = &own[3 * (static_cast<size_t>(j) * H + i)];
            EXPECT_TRUE(std::equal(seen, seen + 3, painted)) << "vertex (" << i << ", " << j << ")";
            colours += painted[0] == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(colours, 0);
    EXPECT_LT(colours, W * H) << "a map of one colour shows no swap";
}

TEST(TerrainGrid, ASlopedThreeByThreeMapGetsTheNormalsOfItsSurroundingFaces) {
    // Uneven on purpose: every vertex sees a different set of slopes.
    const std::vector<std::vector<int>> rows = {{0, 40, 90}, {30, 120, 60}, {200, 10, 255}};
    const std::vector<uint8_t> map = HeightMap(3, 3, 4, rows);
    TerrainGrid grid;
    grid.Build(map.data(), 3, 3, 4, glm::vec3(2048, 128, 2048));

    const std::vector<glm::vec3> expected = ExpectedNormals(rows);
    ASSERT_EQ(grid.vertices.size(), expected.size());
    for (size_t v = 0; v < expected.size(); ++v) {
        ExpectNear(grid.vertices[v].normal, expected[v], "normal", static_cast<int>(v));
        EXPECT_NEAR(glm::length(grid.vertices[v].normal), 1.0f, 1e-6);
        EXPECT_GT(grid.vertices[v].normal.y, 0.0f);
    }
    // Normals stay on the unit grid: a slope of 1/255 per unit of u is nearly flat there even
    // though the drawn terrain, scaled by the world size, is much steeper.
    EXPECT_NEAR(grid.vertices[4].position.y, 128.0f * 120 / 255.0f, 1e-4);
}

TEST(TerrainGrid, ANonSquareMapReadsRowsAlongZAndColumnsAlongX) {
    // Rows differ from columns, so swapping i and j anywhere changes the result.
    const int W = 5, H = 3;
    std::vector<std::vector<int>> rows(H, std::vector<int>(W));
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j)
            rows[i][j] = 10 * i + j;
    const std::vector<uint8_t> map = HeightMap(W, H, 1, rows);
    TerrainGrid grid;
    grid.Build(map.data(), W, H, 1, glm::vec3(400, 255, 100));

    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < W; ++j) {
            const glm::vec3& p = grid.vertices[static_cast<size_t>(i) * W + j].position;
            EXPECT_FLOAT_EQ(p.x, 100.0f * j);
            EXPECT_FLOAT_EQ(p.y, static_cast<float>(10 * i + j));
            EXPECT_FLOAT_EQ(p.z, 50.0f * i);
        }
    }
    const std::vector<glm::vec3> expected = ExpectedNormals(rows);
    for (size_t v = 0; v < expected.size(); ++v)
        ExpectNear(grid.vertices[v].normal, expected[v], "normal", static_cast<int>(v));

    // (H - 1) strip rows of 2W indices, each closed by the restart index W × H.
    ASSERT_EQ(grid.indices.size(), static_cast<size_t>((H - 1) * (2 * W + 1)));
    EXPECT_EQ(grid.restartIndex, 15u);
    const std::vector<uint32_t> firstRow = {5, 0, 6, 1, 7, 2, 8, 3, 9, 4, 15};
    EXPECT_EQ(std::vector<uint32_t>(grid.indices.begin(), grid.indices.begin() + 11), firstRow);
    const std::vector<uint32_t> secondRow = {10, 5, 11, 6, 12, 7, 13, 8, 14, 9, 15};
    EXPECT_EQ(std::vector<uint32_t>(grid.indices.begin() + 11, grid.indices.end()), secondRow);
}

TEST(TerrainGrid, BuildingTwiceReplacesTheLists) {
    const std::vector<uint8_t> map = HeightMap(2, 2, 1, {{1, 2}, {3, 4}});
    TerrainGrid grid;
    grid.Build(map.data(), 2, 2, 1, glm::vec3(1));
    grid.Build(map.data(), 2, 2, 1, glm::vec3(1));
    EXPECT_EQ(grid.vertices.size(), 4u);
    EXPECT_EQ(grid.indices.size(), 5u);
}

namespace {
// The triangles a strip draws, each as its three vertex indices in drawing order (odd
// triangles of a strip swap their first two, as GL does to keep the winding); a restart index
// starts a new strip.
using Triangle = std::array<uint32_t, 3>;
std::vector<Triangle> StripTriangles(const uint32_t* indices, size_t count, uint32_t restart) {
    std::vector<Triangle> triangles;
    size_t start = 0;
    for (size_t k = 0; k <= count; ++k) {
        if (k < count && indices[k] != restart)
            continue;
        for (size_t t = start; t + 2 < k; ++t) {
            const size_t n = t - start;
            triangles.push_back(n % 2 == 0 ? Triangle{indices[t], indices[t + 1], indices[t + 2]}
                                           : Triangle{indices[t + 1], indices[t], indices[t + 2]});
        }
        start = k + 1;
    }
    return triangles;
}
} // namespace

// Culling draws a grid block by block: together the blocks must draw exactly the triangles of
// the whole strip, each once and with its winding, or cracks and doubled pixels would show.
TEST(TerrainGrid, BlocksDrawEveryTriangleOfTheStripOnceWithItsWindingAndBoundTheirVertices) {
    struct Case {
        int width, height;
        size_t blocks;
        int quads = TerrainGrid::kBlockQuads;
    };
    const int q = TerrainGrid::kBlockQuads;
    for (const Case& c : {Case{2, 2, 1}, Case{q + 1, q + 1, 1}, Case{q + 2, 5, 2}, Case{2 * q + 5, q + 3, 6},
                          Case{70, 3 * q + 1, 9}, Case{20, 10, 6, 8}, Case{5, 4, 12, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", blocks of " +
                     std::to_string(c.quads));
        std::vector<std::vector<int>> rows(c.height, std::vector<int>(c.width));
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j)
                rows[i][j] = (7 * i + 13 * j) % 256;
        const std::vector<uint8_t> map = HeightMap(c.width, c.height, 1, rows);
        TerrainGrid grid;
        grid.blockQuads = c.quads;
        grid.Build(map.data(), c.width, c.height, 1, glm::vec3(300, 128, 200));
        ASSERT_EQ(grid.blocks.size(), c.blocks);

        std::vector<Triangle> whole = StripTriangles(grid.indices.data(), grid.indices.size(), grid.restartIndex);
        std::vector<Triangle> fromBlocks;
        for (const Engine::MeshBlock& block : grid.blocks) {
            ASSERT_EQ(block.counts.size(), block.offsets.size());
            for (size_t r = 0; r < block.counts.size(); ++r) {
                const size_t first = reinterpret_cast<uintptr_t>(block.offsets[r]) / sizeof(uint32_t);
                const size_t count = static_cast<size_t>(block.counts[r]);
                ASSERT_LE(first + count, grid.indices.size());
                const std::vector<Triangle> part = StripTriangles(&grid.indices[first], count, grid.restartIndex);
                // A range never holds the restart index: it would cut the block's strip row.
                EXPECT_EQ(part.size(), count - 2);
                for (const Triangle& t : part) {
                    for (uint32_t v : t) {
                        const glm::vec3& p = grid.vertices[v].position;
                        for (int axis = 0; axis < 3; ++axis) {
                            EXPECT_GE(p[axis], block.boundsMin[axis]);
                            EXPECT_LE(p[axis], block.boundsMax[axis]);
                        }
                    }
                }
                fromBlocks.insert(fromBlocks.end(), part.begin(), part.end());
            }
        }
        std::sort(whole.begin(), whole.end());
        std::sort(fromBlocks.begin(), fromBlocks.end());
        EXPECT_EQ(fromBlocks, whole);
    }
}

namespace {

// The far cut of each block, checked against the block it stands in for: it covers exactly the
// block (the same area, each triangle turned as the strip's), it is closed inside (every inner
// edge shared by two triangles) and its border is made of exactly the border segments the full
// block has, so it meets a neighbour of either cut without a crack.
void ExpectFarCutsStandInForTheirBlocks(const TerrainGrid& grid, int W) {
    using Edge = std::pair<uint32_t, uint32_t>;
    auto xz = [&](uint32_t v) { return glm::vec2(grid.vertices[v].position.x, grid.vertices[v].position.z); };
    auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec2 u = xz(b) - xz(a), w = xz(c) - xz(a);
        return u.x * w.y - u.y * w.x; // twice the signed area
    };
    // The strip's first triangle gives the turn every triangle of the island has.
    const float stripTurn = turn(grid.indices[0], grid.indices[1], grid.indices[2]);
    const size_t firstCoarse = grid.indices.size();
    for (size_t b = 0; b < grid.blocks.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const Engine::MeshBlock& block = grid.blocks[b];
        if (block.coarseCount == 0)
            continue;
        const size_t first = reinterpret_cast<size_t>(block.coarseOffset) / sizeof(uint32_t) - firstCoarse;
        ASSERT_LE(first + static_cast<size_t>(block.coarseCount), grid.coarseIndices.size());
        ASSERT_EQ(block.coarseCount % 3, 0);
        // The block's vertex rows and columns, from its strip ranges.
        const uint32_t topLeft = grid.indices[reinterpret_cast<size_t>(block.offsets.front()) / sizeof(uint32_t) + 1];
        const int row0 = static_cast<int>(topLeft) / W, col0 = static_cast<int>(topLeft) % W;
        const int row1 = row0 + static_cast<int>(block.counts.size()), col1 = col0 + block.counts.front() / 2 - 1;
        // Whether an edge runs along one of the block's four sides.
        auto alongBorder = [&](const Edge& edge) {
            const int ia = static_cast<int>(edge.first) / W, ja = static_cast<int>(edge.first) % W;
            const int ib = static_cast<int>(edge.second) / W, jb = static_cast<int>(edge.second) % W;
            return (ia == ib && (ia == row0 || ia == row1)) || (ja == jb && (ja == col0 || ja == col1));
        };
        std::map<Edge, int> uses;
        double area = 0.0;
        for (size_t t = first; t < first + static_cast<size_t>(block.coarseCount); t += 3) {
            const uint32_t* v = &grid.coarseIndices[t];
            const float signedArea = turn(v[0], v[1], v[2]);
            EXPECT_GT(signedArea * stripTurn, 0.0f) << "triangle " << (t - first) / 3 << " is turned the other way";
            area += std::abs(signedArea) / 2.0;
            for (int k = 0; k < 3; ++k) {
                const int i = static_cast<int>(v[k]) / W, j = static_cast<int>(v[k]) % W;
                EXPECT_TRUE(i >= row0 && i <= row1 && j >= col0 && j <= col1) << "a vertex outside the block";
                ++uses[std::minmax(v[k], v[(k + 1) % 3])];
            }
        }
        const glm::vec2 corner0 = xz(static_cast<uint32_t>(row0 * W + col0)), corner1 = xz(static_cast<uint32_t>(row1 * W + col1));
        const double blockArea = std::abs((corner1.x - corner0.x) * (corner1.y - corner0.y));
        EXPECT_NEAR(area, blockArea, 1e-6 * blockArea);
        std::set<Edge> border, expectedBorder;
        for (const auto& [edge, count] : uses) {
            if (alongBorder(edge)) {
                EXPECT_EQ(count, 1) << "a border edge used twice";
                border.insert(edge);
            } else {
                EXPECT_EQ(count, 2) << "an inner edge " << edge.first << "-" << edge.second << " is open";
            }
        }
        auto at = [W](int i, int j) { return static_cast<uint32_t>(i * W + j); };
        for (int j = col0; j < col1; ++j) {
            expectedBorder.insert(std::minmax(at(row0, j), at(row0, j + 1)));
            expectedBorder.insert(std::minmax(at(row1, j), at(row1, j + 1)));
        }
        for (int i = row0; i < row1; ++i) {
            expectedBorder.insert(std::minmax(at(i, col0), at(i + 1, col0)));
            expectedBorder.insert(std::minmax(at(i, col1), at(i + 1, col1)));
        }
        EXPECT_EQ(border, expectedBorder);
    }
}

std::vector<std::vector<int>> Hills(int size) {
    std::vector<std::vector<int>> rows(size, std::vector<int>(size));
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            rows[i][j] = (i * 37 + j * 91 + i * j * 13) % 256;
    return rows;
}

} // namespace

TEST(TerrainGrid, EachEvenBlockHasAFarCutThatCoversItAndMeetsItsNeighboursWithoutACrack) {
    struct Case {
        const char* what;
        int size, blockQuads;
        size_t blocksWithCut, blocks;
    };
    const Case cases[] = {
        {"3 x 3 blocks of 4 quads", 13, 4, 9, 9},
        {"the last row and column of blocks have an odd number of quads", 12, 4, 4, 9},
        {"blocks of 2 quads are too small to cut", 13, 2, 0, 36},
        {"the game's block size", 33, TerrainGrid::kBlockQuads, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = HeightMap(c.size, c.size, 1, Hills(c.size));
        TerrainGrid grid;
        grid.blockQuads = c.blockQuads;
        grid.Build(bytes.data(), c.size, c.size, 1, {2048.0f, 128.0f, 2048.0f});
        ASSERT_EQ(grid.blocks.size(), c.blocks);
        const size_t withCut = static_cast<size_t>(
            std::count_if(grid.blocks.begin(), grid.blocks.end(), [](const Engine::MeshBlock& b) { return b.coarseCount > 0; }));
        EXPECT_EQ(withCut, c.blocksWithCut);
        ExpectFarCutsStandInForTheirBlocks(grid, c.size);
    }
    // What the cut is for: the game's blocks draw at most 40 % of their triangles from it.
    const auto bytes = HeightMap(33, 33, 1, Hills(33));
    TerrainGrid grid;
    grid.Build(bytes.data(), 33, 33, 1, {2048.0f, 128.0f, 2048.0f});
    ASSERT_EQ(grid.blocks.size(), 1u);
    EXPECT_LE(static_cast<size_t>(grid.blocks[0].coarseCount / 3) * 10, 2u * 32u * 32u * 4u);
}
