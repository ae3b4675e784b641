// The two palms. The level loader sinks each 4 units into the ground and gives it a
// trunk capsule up to about 59 and a 50 × 50 block for the crown, so both stand from
// a little below their origin to about 60, with a crown about 50 across at the top.
// Each comes twice: the full model for the player's surroundings, and a far one with the same
// outline from a fraction of the triangles, which the game draws beyond a few hundred units,
// where a palm is about a hundred pixels tall and its finer facets a pixel or two.
#include "Models.h"

#include "ModelTextures.h"
#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Datagen {

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec3 kUp(0, 1, 0);

// How finely a palm is cut. The far cut keeps every frond, coconut and the trunk's curve, so
// that its outline stays the near one's; it drops the notches between leaflets, the trunk's
// rings and the drums' lips.
struct PalmDetail {
    int trunkSegments; // rings along the feathery palm's trunk
    int trunkColumns;  // vertices around it, the seam twice
    int coconutRows, coconutColumns;
    int frondRows;     // along each frond
    bool notches;      // leaflet notches along the frond's edges
    int drums;         // the faceted palm's trunk drums
    int drumSides;
    bool drumLips;
    int bladeSegments; // along each of the faceted palm's fronds
};
constexpr PalmDetail kNearPalm{10, 9, 5, 7, 10, true, 9, 6, true, 6};
constexpr PalmDetail kFarPalm{3, 7, 3, 5, 5, false, 3, 5, false, 3};

// Leaf tile: the left half a living frond, the right half a dead one. Across each half
// (u) the leaflets slant away from the midrib; along v they run from stem to tip.
Image LeafTexture() {
    const int w = 256, h = 256;
    Image image(w, h, 3);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            bool dead = c >= w / 2;
            float u = (c % (w / 2)) / float(w / 2 - 1); // 0..1 across one frond
            float v = 1.0f - r / float(h - 1);          // 0 at the stem, 1 at the tip
            float across = std::fabs(u - 0.5f) * 2.0f;  // 0 on the midrib, 1 at the edge
            Rgb base = dead ? Mix(Rgb{150, 118, 70}, Rgb{112, 84, 50}, across)
                            : Mix(Rgb{70, 128, 44}, Rgb{40, 92, 30}, across);
            // Leaflet gaps: slanted dark lines.
            float stripe = 0.5f + 0.5f * std::sin(2.0f * kPi * (v * 22.0f - across * 2.5f));
            Rgb colour = Mix(base, Scale(base, 0.55f), std::pow(stripe, 6.0f));
            if (across < 0.06f) // the midrib
                colour = dead ? Rgb{170, 140, 90} : Rgb{168, 170, 84};
            if (!dead && across > 0.8f) // sun-scorched edges
                colour = Mix(colour, Rgb{150, 140, 70}, (across - 0.8f) * 2.5f);
            colour = Scale(colour, 1.0f + 0.1f * Fbm(u, v, 6, 2, 51 + dead));
            image.Set(r, c, colour);
        }
    }
    return image;
}

// One feathery frond: a drooping midrib, a V-shaped blade whose edge alternates in
// width so the outline reads as separate leaflets.
void AddFrond(Part& part, const glm::vec3& root, float azimuth, float lift, float length, float droop,
              float width, bool dead, const PalmDetail& detail) {
    const int rows = detail.frondRows, columns = 3;
    glm::vec3 out(std::cos(azimuth), 0.0f, std::sin(azimuth));
    glm::vec3 side = glm::normalize(glm::cross(kUp, out));
    std::vector<glm::vec3> rib(rows);
    rib[0] = root;
    float step = length / (rows - 1);
    for (int i = 1; i < rows; ++i) {
        float s = (i - 0.5f) / (rows - 1);
        float angle = lift - (lift + droop) * std::pow(s, 1.4f);
        rib[i] = rib[i - 1] + (out * std::cos(angle) + kUp * std::sin(angle)) * step;
    }
    auto at = [&](int i, int j) {
        float s = i / float(rows - 1);
        float o = float(j - 1); // −1 .. 1 across
        float w = width * std::sin(kPi * std::min(1.0f, std::pow(s, 0.7f) * 1.02f));
        if (detail.notches && i % 2 == 1 && j != 1)
            w *= 0.55f; // notches between leaflets
        else if (!detail.notches && j != 1)
            w *= 0.78f; // the notches' average width: the same leaf area seen from afar
        float fold = dead ? 0.7f : 0.38f; // blades hang down from the midrib
        return rib[i] + side * (o * w) - kUp * (std::fabs(o) * w * fold);
    };
    float u0 = dead ? 0.5f : 0.0f;
    auto uv = [&](int i, int j) { return glm::vec2(u0 + 0.5f * (j / 2.0f), i / float(rows - 1)); };
    AddSheet(part, rows, columns, at, uv);
}

void AddSphere(Part& part, const glm::vec3& centre, float radius, float uScale, const PalmDetail& detail) {
    const int rows = detail.coconutRows, columns = detail.coconutColumns;
    auto at = [&](int i, int j) {
        float lat = kPi * (i / float(rows - 1) - 0.5f), lon = 2.0f * kPi * j / (columns - 1);
        return centre + radius * glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    };
    auto uv = [&](int i, int j) { return glm::vec2(uScale * j / (columns - 1), i / float(rows - 1)); };
    AddGrid(part, rows, columns, at, uv, true, 1.0f);
}

// Flat-shaded triangle with its own vertices, coloured by one palette swatch.
void FlatTriangle(Part& part, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec2& uv,
                  const glm::vec3& towards) {
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-8f)
        return;
    n = glm::normalize(n);
    if (glm::dot(n, towards) < 0.0f)
        n = -n;
    part.Triangle(part.Add(a, n, uv), part.Add(b, n, uv), part.Add(c, n, uv));
}

// A 4 × 4 grid of flat colours for the faceted palm; a face samples one swatch's middle.
Image PaletteTexture() {
    const Rgb swatches[16] = {
        {120, 86, 54}, {98, 70, 44}, {142, 108, 70}, {80, 58, 38},    // trunk
        {86, 150, 56}, {64, 124, 44}, {112, 170, 66}, {48, 100, 38},  // fronds
        {150, 112, 48}, {120, 90, 40}, {170, 160, 80}, {60, 80, 40},  // coconuts, dry tips
        {200, 180, 120}, {160, 150, 110}, {90, 90, 80}, {40, 40, 40}, // spare
    };
    Image image(64, 64, 3);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            image.Set(r, c, swatches[(r / 16) * 4 + c / 16]);
    return image;
}

glm::vec2 Swatch(int index) {
    // Row 0 of the image is the top (v = 1 in the file).
    return glm::vec2((index % 4 + 0.5f) / 4.0f, 1.0f - (index / 4 + 0.5f) / 4.0f);
}

} // namespace

namespace {

Model BuildFeatheryPalm(const PalmDetail& detail) {
    Model model;
    model.AddMaterial("palm_bark", "palm_bark.png", 0.05f, 8.0f);
    model.AddMaterial("palm_leaves", "palm_leaves.png", 0.15f, 24.0f);
    model.AddTexture("palm_bark.png", BarkTexture(128, 256, {156, 126, 92}, {92, 70, 50}, 6, 61));
    model.AddTexture("palm_leaves.png", LeafTexture());

    // The trunk leans and bends once, like a palm grown towards the sea wind.
    auto centre = [](float t) {
        return glm::vec3(7.0f * std::pow(t, 1.7f), -3.0f + 59.0f * t, 2.2f * std::sin(kPi * t) - 2.6f * t * t);
    };
    const int segments = detail.trunkSegments, rows = 2 * segments + 1, columns = detail.trunkColumns;
    Part& trunk = model.AddPart("trunk", "palm_bark");
    auto at = [&](int i, int j) {
        float t = i / float(rows - 1);
        glm::vec3 tangent = centre(std::min(t + 0.01f, 1.0f)) - centre(std::max(t - 0.01f, 0.0f));
        glm::vec3 side, up;
        Perpendiculars(tangent, side, up);
        // Each segment swells at its top, where the old leaf bases were.
        float radius = 2.5f - 1.0f * t + 1.3f * std::exp(-t * 22.0f);
        radius *= (i % 2 == 1) ? 1.09f : 0.96f;
        float a = 2.0f * kPi * j / (columns - 1);
        return centre(t) + radius * (side * std::cos(a) + up * std::sin(a));
    };
    auto uv = [&](int i, int j) { return glm::vec2(2.0f * j / (columns - 1), i / float(rows - 1) * 3.0f); };
    AddGrid(trunk, rows, columns, at, uv, true, 1.0f);
    glm::vec3 top = centre(1.0f);
    // Coconuts hang under the crown; they share the bark's browns.
    for (int k = 0; k < 3; ++k) {
        float a = k * 2.1f + 0.4f;
        AddSphere(trunk, top + glm::vec3(1.7f * std::cos(a), -1.8f - 0.4f * (k % 2), 1.7f * std::sin(a)), 1.15f,
                  1.0f, detail);
    }

    Part& fronds = model.AddPart("fronds", "palm_leaves");
    Random random(0x9A1Au);
    const int count = 9;
    for (int k = 0; k < count; ++k) {
        float azimuth = 2.0f * kPi * k / count + random.Range(-0.2f, 0.2f);
        float lift = random.Range(0.35f, 0.75f);
        AddFrond(fronds, top + glm::vec3(0, 0.4f, 0), azimuth, lift, random.Range(27.0f, 31.0f),
                 random.Range(0.9f, 1.2f), random.Range(3.6f, 4.4f), false, detail);
    }
    // Two old fronds hang down along the trunk.
    AddFrond(fronds, top - glm::vec3(0, 0.8f, 0), 0.9f, -0.6f, 14.0f, 0.8f, 2.4f, true, detail);
    AddFrond(fronds, top - glm::vec3(0, 0.8f, 0), 3.6f, -0.7f, 13.0f, 0.7f, 2.2f, true, detail);
    return model;
}

Model BuildFacetedPalm(const PalmDetail& detail) {
    Model model;
    model.AddMaterial("palette", "palm_palette.png", 0.05f, 8.0f);
    model.AddTexture("palm_palette.png", PaletteTexture());

    // A faceted trunk of stacked six-sided drums, each a little wider at its top.
    auto centre = [](float t) {
        return glm::vec3(-7.0f * t * t, -2.0f + 58.0f * t, 4.5f * std::pow(t, 1.5f));
    };
    Part& trunk = model.AddPart("trunk", "palette");
    const int drums = detail.drums, sides = detail.drumSides;
    for (int d = 0; d < drums; ++d) {
        float t0 = d / float(drums), t1 = (d + 1) / float(drums);
        // Without the lips a drum's top flares no wider than the trunk below the next one.
        float r0 = 2.3f - 0.9f * t0, r1 = 2.3f - 0.9f * t1 + (detail.drumLips ? 0.45f : 0.2f);
        glm::vec3 c0 = centre(t0), c1 = centre(t1);
        float twist = 0.25f * d * (9 / drums); // the near cut's turn per drum, spread over fewer
        for (int s = 0; s < sides; ++s) {
            float a0 = twist + 2.0f * kPi * s / sides, a1 = twist + 2.0f * kPi * (s + 1) / sides;
            glm::vec3 p00 = c0 + r0 * glm::vec3(std::cos(a0), 0, std::sin(a0));
            glm::vec3 p01 = c0 + r0 * glm::vec3(std::cos(a1), 0, std::sin(a1));
            glm::vec3 p10 = c1 + r1 * glm::vec3(std::cos(a0), 0, std::sin(a0));
            glm::vec3 p11 = c1 + r1 * glm::vec3(std::cos(a1), 0, std::sin(a1));
            glm::vec3 outward = 0.25f * (p00 + p01 + p10 + p11) - 0.5f * (c0 + c1);
            glm::vec2 colour = Swatch((d + s) % 2 == 0 ? 0 : (d % 3 == 0 ? 3 : 1));
            FlatTriangle(trunk, p00, p01, p11, colour, outward);
            FlatTriangle(trunk, p00, p11, p10, colour, outward);
            if (!detail.drumLips)
                continue;
            // The drum's overhanging lip, seen from below.
            glm::vec3 q0 = c1 + (r1 - 0.45f) * glm::vec3(std::cos(a0), 0, std::sin(a0));
            glm::vec3 q1 = c1 + (r1 - 0.45f) * glm::vec3(std::cos(a1), 0, std::sin(a1));
            FlatTriangle(trunk, p10, p11, q1, Swatch(3), -kUp);
            FlatTriangle(trunk, p10, q1, q0, Swatch(3), -kUp);
        }
    }
    glm::vec3 top = centre(1.0f);
    Part& leaves = model.AddPart("leaves", "palette");
    // Coconuts: small faceted balls.
    std::vector<glm::vec3> ball;
    std::vector<glm::uvec3> faces;
    Icosphere(0, ball, faces);
    for (int k = 0; k < 3; ++k) {
        float a = 0.6f + k * 2.1f;
        glm::vec3 c = top + glm::vec3(1.4f * std::cos(a), -1.4f, 1.4f * std::sin(a));
        for (const glm::uvec3& f : faces)
            FlatTriangle(leaves, c + 1.1f * ball[f.x], c + 1.1f * ball[f.y], c + 1.1f * ball[f.z], Swatch(8),
                         ball[f.x] + ball[f.y] + ball[f.z]);
    }
    // Seven broad fronds, each a folded blade of flat facets, both sides drawn.
    Random random(0x10B0u);
    const int count = 7;
    for (int k = 0; k < count; ++k) {
        float azimuth = 2.0f * kPi * k / count + 0.3f + random.Range(-0.15f, 0.15f);
        glm::vec3 out(std::cos(azimuth), 0, std::sin(azimuth)), side = glm::normalize(glm::cross(kUp, out));
        float lift = random.Range(0.45f, 0.7f), length = random.Range(24.0f, 28.0f);
        const int n = detail.bladeSegments;
        std::vector<glm::vec3> rib(n + 1);
        rib[0] = top + glm::vec3(0, 0.6f, 0);
        for (int i = 1; i <= n; ++i) {
            float s = (i - 0.5f) / n, angle = lift - (lift + 0.9f) * s * s;
            rib[i] = rib[i - 1] + (out * std::cos(angle) + kUp * std::sin(angle)) * (length / n);
        }
        // The blade's width along it, from stem to tip, sampled at the cut's segments.
        const float widthsAlong[7] = {0.4f, 3.2f, 4.4f, 4.6f, 3.9f, 2.4f, 0.0f};
        std::vector<float> widths(n + 1);
        for (int i = 0; i <= n; ++i) {
            float at = 6.0f * i / n;
            int below = std::min(static_cast<int>(at), 5);
            widths[i] = widthsAlong[below] + (widthsAlong[below + 1] - widthsAlong[below]) * (at - below);
        }
        glm::vec2 colour = Swatch(4 + k % 4);
        for (int i = 0; i < n; ++i) {
            for (int sign = -1; sign <= 1; sign += 2) {
                glm::vec3 e0 = rib[i] + side * (sign * widths[i]) - kUp * (0.45f * widths[i]);
                glm::vec3 e1 = rib[i + 1] + side * (sign * widths[i + 1]) - kUp * (0.45f * widths[i + 1]);
                for (float face : {1.0f, -1.0f}) {
                    FlatTriangle(leaves, rib[i], rib[i + 1], e1, colour, kUp * face);
                    FlatTriangle(leaves, rib[i], e1, e0, colour, kUp * face);
                }
            }
        }
    }
    return model;
}

} // namespace

Model BuildPalm() { return BuildFeatheryPalm(kNearPalm); }
Model BuildFarPalm() { return BuildFeatheryPalm(kFarPalm); }
Model BuildLowPolyPalm() { return BuildFacetedPalm(kNearPalm); }
Model BuildFarLowPolyPalm() { return BuildFacetedPalm(kFarPalm); }

} // namespace Datagen
