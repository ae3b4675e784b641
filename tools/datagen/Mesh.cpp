/*
 * Builds triangle geometry for generated models and writes it out as Wavefront text with a
 * material file and textures. The shape functions append to a Part the caller owns: grids, blocks
 * and caps hand it points and normals, and the part returns indices from which triangles are
 * formed. Winding is settled in one place, by comparing a triangle with its vertices' normals, so
 * shape code must get the normals right but may list corners in either direction. Icosphere and
 * Perpendiculars touch no part and only compute points and directions for callers. A Model gathers
 * parts, materials and textures, and its Write must come last, since it saves just what has been
 * added by then.
 */
#include "Mesh.h"

#include "Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace Datagen {

namespace {

// Vectors shorter than 1e-8 yield the fallback, since dividing by a length near zero would put NaN
// or infinity into the model.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-8f ? v / len : fallback;
}

// Fixed formatting, so the same numbers always print the same characters.
std::string Num(float v) {
    char buffer[32];
    // The limit is half of the last printed digit: -0.000004 would round to zero yet keep its
    // minus sign.
    if (std::fabs(v) < 0.000005f)
        v = 0.0f; // no "-0.00000"
    std::snprintf(buffer, sizeof buffer, "%.5f", v);
    return buffer;
}

} // namespace

// The returned index counts within this part only; Write turns it into a file-wide one. Equal
// vertices are not merged, so faces can share a position and still have their own normals and UVs.
uint32_t Part::Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    vertices.push_back({position, SafeNormalize(normal, glm::vec3(0, 1, 0)), uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// The cross product gives the side the order a, b, c faces; if it opposes the sum of the three
// normals, b and c trade places. For (0,0,0), (1,0,0), (0,0,1) with normals +y the cross product
// is (0,-1,0), so the triangle is stored as a, c, b. The indices must already exist in this part.
void Part::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
    glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::length(face) < 1e-10f)
        return; // degenerate: nothing to draw
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f)
        std::swap(b, c);
    triangles.push_back({a, b, c});
}

Part& Model::AddPart(const std::string& name, const std::string& material) {
    parts.emplace_back(name, material);
    return parts.back();
}

void Model::AddMaterial(const std::string& name, const std::string& texture, float specular, float shininess) {
    materials.push_back({name, texture, glm::vec3(specular), shininess});
}

void Model::AddTexture(const std::string& file, Image image) { textures.emplace_back(file, std::move(image)); }

size_t Model::TriangleCount() const {
    size_t n = 0;
    for (const Part& p : parts)
        n += p.triangles.size();
    return n;
}

// A folder that can't be made ends the work at once. After that, each save stands to the left of
// `&& ok`, so it still runs when an earlier one has failed, and one failure is enough to return
// false.
bool Model::Write(const std::string& folder, const std::string& objName) const {
    if (!MakeFolders(folder))
        return false;
    bool ok = true;
    for (const auto& texture : textures)
        ok = SaveImage(texture.second, folder + "/" + texture.first) != WriteResult::Failed && ok;

    // "palm.obj" gives "palm"; a name without a dot is kept whole, because substr accepts npos as
    // a length.
    std::string base = objName.substr(0, objName.rfind('.'));
    std::ostringstream mtl;
    mtl << "# Kestrova model materials, generated\n";
    for (const Material& m : materials) {
        mtl << "\nnewmtl " << m.name << "\n";
        mtl << "Ka 0.20000 0.20000 0.20000\nKd 1.00000 1.00000 1.00000\n";
        mtl << "Ks " << Num(m.specular.x) << " " << Num(m.specular.y) << " " << Num(m.specular.z) << "\n";
        mtl << "Ns " << Num(m.shininess) << "\nd 1.00000\nillum 2\n";
        mtl << "map_Kd " << m.texture << "\n";
    }
    ok = WriteTextFile(folder + "/" + base + ".mtl", mtl.str()) != WriteResult::Failed && ok;

    std::ostringstream obj;
    obj << "# Kestrova model, generated\nmtllib " << base << ".mtl\n";
    size_t offset = 1; // Wavefront indices count from 1 across the whole file
    for (const Part& p : parts) {
        obj << "\no " << p.name << "\n";
        for (const Vertex& v : p.vertices)
            obj << "v " << Num(v.position.x) << " " << Num(v.position.y) << " " << Num(v.position.z) << "\n";
        for (const Vertex& v : p.vertices)
            obj << "vt " << Num(v.uv.x) << " " << Num(v.uv.y) << "\n";
        for (const Vertex& v : p.vertices)
            obj << "vn " << Num(v.normal.x) << " " << Num(v.normal.y) << " " << Num(v.normal.z) << "\n";
        obj << "usemtl " << p.material << "\ns off\n";
        for (const glm::uvec3& t : p.triangles) {
            obj << "f";
            for (int k = 0; k < 3; ++k) {
                // One number serves position, UV and normal because the three lists are written in
                // the same vertex order. If the first part has 24 vertices, index 0 of the second
                // becomes 25.
                size_t i = t[k] + offset;
                obj << " " << i << "/" << i << "/" << i;
            }
            obj << "\n";
        }
        offset += p.vertices.size();
    }
    ok = WriteTextFile(folder + "/" + objName, obj.str()) != WriteResult::Failed && ok;
    return ok;
}

void AddGrid(Part& part, int rows, int columns, const std::function<glm::vec3(int, int)>& at,
             const std::function<glm::vec2(int, int)>& uv, bool closed, float outward) {
    // Positions are computed once up front, as each normal also reads its neighbours.
    std::vector<glm::vec3> p(static_cast<size_t>(rows) * columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            p[static_cast<size_t>(i) * columns + j] = at(i, j);
    // Rows clamp at the ends, so border normals use a one-sided difference. With 9 columns on a
    // closed grid, column 8 repeats 0, so -1 maps to 7 and 9 maps to 1; both seam vertices then
    // get the same normal.
    auto P = [&](int i, int j) {
        i = std::clamp(i, 0, rows - 1);
        if (closed) {
            // The last column repeats the first: step over it when wrapping.
            if (j < 0)
                j = columns - 2;
            else if (j > columns - 1)
                j = 1;
        }
        j = std::clamp(j, 0, columns - 1);
        return p[static_cast<size_t>(i) * columns + j];
    };
    auto normalAt = [&](int i, int j) {
        glm::vec3 alongRow = P(i, j + 1) - P(i, j - 1);
        glm::vec3 alongColumn = P(i + 1, j) - P(i - 1, j);
        if (glm::length(alongRow) < 1e-6f) // a collapsed ring (a tip): borrow the neighbour's
            alongRow = P(i + (i + 1 < rows ? 1 : -1), j + 1) - P(i + (i + 1 < rows ? 1 : -1), j - 1);
        return SafeNormalize(glm::cross(alongColumn, alongRow) * (closed ? 1.0f : outward), glm::vec3(0, outward, 0));
    };
    // A closed grid (a tube) decides its side by geometry: on the whole, its normals must
    // point away from each ring's middle (outward > 0) or towards it.
    float flip = 1.0f;
    if (closed) {
        float agreement = 0.0f;
        for (int i = 0; i < rows; ++i) {
            glm::vec3 middle(0.0f);
            // The repeated seam column is left out, so that no point weighs twice in the middle or
            // in the vote.
            for (int j = 0; j + 1 < columns; ++j)
                middle += P(i, j) / float(columns - 1);
            for (int j = 0; j + 1 < columns; ++j)
                agreement += glm::dot(normalAt(i, j), P(i, j) - middle);
        }
        flip = agreement < 0.0f ? -1.0f : 1.0f;
    }
    // The part may already hold other shapes, so grid indices start after them.
    uint32_t first = static_cast<uint32_t>(part.vertices.size());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            part.Add(P(i, j), normalAt(i, j) * flip, uv(i, j));
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            // With 4 columns, cell (1, 2) uses first + 6, 7, 11 and 10. At a collapsed ring, one
            // of the cell's two triangles has no area and Triangle drops it.
            uint32_t a = first + i * columns + j, b = a + 1, c = a + columns + 1, d = a + columns;
            part.Quad(a, b, c, d);
        }
    }
}

// Each side needs its own vertices, as a vertex carries one normal and that normal decides the
// winding. Both callbacks run for each copy, so they must give the same results both times.
void AddSheet(Part& part, int rows, int columns, const std::function<glm::vec3(int, int)>& at,
              const std::function<glm::vec2(int, int)>& uv) {
    AddGrid(part, rows, columns, at, uv, false, 1.0f);
    AddGrid(part, rows, columns, at, uv, false, -1.0f);
}

void AddBlock(Part& part, const glm::vec3 corners[8], float uvScale) {
    glm::vec3 centre(0.0f);
    for (int k = 0; k < 8; ++k)
        centre += corners[k] / 8.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // b1 and b2 are the index bits of the other two axes. For axis 0, side 1, the corners are
        // 1, 3, 7, 5, a walk around the face's edge rather than across it.
        int b1 = 1 << ((axis + 1) % 3), b2 = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            int base = side ? (1 << axis) : 0;
            int idx[4] = {base, base | b1, base | b1 | b2, base | b2};
            glm::vec3 face = glm::cross(corners[idx[1]] - corners[idx[0]], corners[idx[3]] - corners[idx[0]]);
            glm::vec3 middle = (corners[idx[0]] + corners[idx[1]] + corners[idx[2]] + corners[idx[3]]) / 4.0f;
            // Pointing away from the block's centre is a sound test for outward only while the
            // block is convex.
            if (glm::dot(face, middle - centre) < 0.0f)
                face = -face;
            const glm::vec2 uvs[4] = {{0, 0}, {uvScale, 0}, {uvScale, uvScale}, {0, uvScale}};
            uint32_t v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = part.Add(corners[idx[k]], face, uvs[k]);
            part.Quad(v[0], v[1], v[2], v[3]);
        }
    }
}

void AddBox(Part& part, const glm::vec3& centre, const glm::vec3& half, float uvScale) {
    glm::vec3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = centre + glm::vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y,
                                        (k & 4) ? half.z : -half.z);
    AddBlock(part, corners, uvScale);
}

// The modulo joins the last rim point to the first, so the ring need not repeat its start. All
// vertices share `normal`, so even a raised centre is shaded as if flat.
void AddCap(Part& part, const std::vector<glm::vec3>& ring, const glm::vec3& centre, const glm::vec3& normal,
            const std::function<glm::vec2(const glm::vec3&)>& uv) {
    uint32_t middle = part.Add(centre, normal, uv(centre));
    std::vector<uint32_t> rim;
    for (const glm::vec3& p : ring)
        rim.push_back(part.Add(p, normal, uv(p)));
    for (size_t k = 0; k < rim.size(); ++k)
        part.Triangle(middle, rim[k], rim[(k + 1) % rim.size()]);
}

// Starts from 12 points and 20 faces, replacing whatever the vectors held. Each level splits a
// face into four: two levels give 320 faces and 162 points.
void Icosphere(int levels, std::vector<glm::vec3>& points, std::vector<glm::uvec3>& faces) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& p : points)
        p = glm::normalize(p);
    faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
             {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        auto middle = [&](uint32_t a, uint32_t b) {
            // Sorting the pair lets the two faces on an edge find the same midpoint, whichever way
            // they run along it; otherwise the sphere would have duplicate points.
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            points.push_back(glm::normalize(points[a] + points[b]));
            uint32_t index = static_cast<uint32_t>(points.size() - 1);
            middles[key] = index;
            return index;
        };
        std::vector<glm::uvec3> finer;
        for (const glm::uvec3& f : faces) {
            uint32_t ab = middle(f.x, f.y), bc = middle(f.y, f.z), ca = middle(f.z, f.x);
            finer.push_back({f.x, ab, ca});
            finer.push_back({f.y, bc, ab});
            finer.push_back({f.z, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
}

// The direction must not be zero. The helper changes to x when the direction is within about 26
// degrees of vertical, where a cross product with y would shrink towards zero. `up` is already
// unit length, being the product of two perpendicular unit vectors.
void Perpendiculars(const glm::vec3& direction, glm::vec3& side, glm::vec3& up) {
    glm::vec3 d = glm::normalize(direction);
    glm::vec3 helper = std::fabs(d.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    side = glm::normalize(glm::cross(d, helper));
    up = glm::cross(side, d);
}

} // namespace Datagen
