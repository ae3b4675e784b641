// The search helicopter: a body and two rotors in three files. The level loader hangs
// the main rotor at (−2.5, 9.68, 9.35) and the tail rotor at (−0.14, 5.21, −34.84) in
// the body's frame and spins them about y and x, so each rotor is modelled centred on
// its hub, and the body's mast and tail fin meet those two points. The body flies along
// its local +z.
#include "Models.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec3 kMainHub(-2.5f, 9.67598f, 9.34674f);
const glm::vec3 kTailHub(-0.1404f, 5.2074f, -34.8371f);

// Dark blue-grey paint with a warm stripe, panel seams and rivets. u runs around the
// fuselage (0 and 0.5 are its sides), v along it.
Image PaintTexture() {
    const int size = 512;
    Image image(size, size, 3);
    const Rgb paint{72, 84, 100}, stripe{214, 132, 48}, seam{36, 40, 48};
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float u = c / float(size), v = 1.0f - r / float(size);
            Rgb colour = Scale(paint, 1.0f + 0.08f * Fbm(u, v, 6, 3, 71));
            // Fading towards the belly (u around 0.75) where the exhaust soot settles.
            float belly = std::exp(-(u - 0.75f) * (u - 0.75f) * 40.0f);
            colour = Mix(colour, Rgb{30, 32, 36}, belly * 0.5f);
            float side = std::min(std::fabs(u - 0.02f), std::fabs(u - 0.48f));
            side = std::min(side, std::fabs(u - 1.02f));
            if (side < 0.016f)
                colour = stripe;
            else if (side < 0.021f)
                colour = Rgb{236, 230, 220};
            float seamV = std::fabs(v * 5.0f - std::round(v * 5.0f));
            float seamU = std::fabs(u * 8.0f - std::round(u * 8.0f));
            if (seamV < 0.02f || seamU < 0.012f)
                colour = Mix(colour, seam, 0.7f);
            else if (seamV < 0.05f && std::fmod(u * 96.0f, 1.0f) < 0.3f)
                colour = Scale(colour, 1.25f); // rivet heads beside the seams
            image.Set(r, c, colour);
        }
    }
    return image;
}

// Tinted canopy glass with a soft sky reflection and window frames.
Image GlassTexture() {
    const int size = 256;
    Image image(size, size, 3);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float u = c / float(size), v = 1.0f - r / float(size);
            Rgb colour = Mix(Rgb{24, 40, 60}, Rgb{90, 120, 150}, std::pow(0.5f + 0.5f * std::sin(u * 12.0f + v * 3.0f), 3.0f));
            float streak = std::exp(-std::pow((u * 2.0f + v - 0.8f) * 6.0f, 2.0f));
            colour = Mix(colour, Rgb{200, 170, 150}, streak * 0.4f);
            if (std::fabs(v * 4.0f - std::round(v * 4.0f)) < 0.04f || std::fabs(u * 8.0f - std::round(u * 8.0f)) < 0.05f)
                colour = Rgb{36, 40, 46}; // frame
            image.Set(r, c, colour);
        }
    }
    return image;
}

// Worn dark metal for skids, struts, rotors.
Image MetalTexture() {
    const int size = 128;
    Image image(size, size, 3);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float u = c / float(size), v = r / float(size);
            float brushed = Fbm(u * 0.1f, v, 16, 3, 81);
            Rgb colour = Scale(Rgb{70, 72, 76}, 1.0f + 0.18f * brushed + 0.1f * Fbm(u, v, 4, 3, 82));
            if (r < 10) // a painted tip band for the blades
                colour = Rgb{220, 200, 60};
            image.Set(r, c, colour);
        }
    }
    return image;
}

// A fuselage station: cross-section at z, a rounded rectangle (superellipse) around
// (x, y) with half-width w, half-heights up and down.
struct Station {
    float z, x, y, w, top, bottom;
};

glm::vec3 SectionPoint(const Station& s, float angle) {
    const float exponent = 2.0f / 3.2f; // 3.2: squarish with round corners
    float c = std::cos(angle), si = std::sin(angle);
    float px = std::copysign(std::pow(std::fabs(c), exponent), c) * s.w;
    float py = std::copysign(std::pow(std::fabs(si), exponent), si) * (si > 0 ? s.top : s.bottom);
    return glm::vec3(s.x + px, s.y + py, s.z);
}

Station Interpolate(const std::vector<Station>& stations, float t) {
    // t in [0, stations − 1]: smooth (Catmull-Rom) between stations.
    int i = std::clamp(static_cast<int>(std::floor(t)), 0, static_cast<int>(stations.size()) - 2);
    float f = t - i;
    auto get = [&](int k) { return stations[std::clamp(k, 0, static_cast<int>(stations.size()) - 1)]; };
    Station p0 = get(i - 1), p1 = get(i), p2 = get(i + 1), p3 = get(i + 2);
    auto cr = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * f + (2 * a - 5 * b + 4 * c - d) * f * f + (-a + 3 * b - 3 * c + d) * f * f * f);
    };
    return {cr(p0.z, p1.z, p2.z, p3.z), cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y),
            std::max(0.05f, cr(p0.w, p1.w, p2.w, p3.w)), std::max(0.05f, cr(p0.top, p1.top, p2.top, p3.top)),
            std::max(0.05f, cr(p0.bottom, p1.bottom, p2.bottom, p3.bottom))};
}

// A tube between two points (struts, skids, the mast).
void AddTube(Part& part, const std::vector<glm::vec3>& path, float radius, int sides) {
    int rows = static_cast<int>(path.size());
    auto at = [&](int i, int j) {
        glm::vec3 d = path[std::min(i + 1, rows - 1)] - path[std::max(i - 1, 0)];
        glm::vec3 side, up;
        Perpendiculars(d, side, up);
        float a = 2.0f * kPi * j / sides;
        return path[i] + radius * (side * std::cos(a) + up * std::sin(a));
    };
    auto uv = [&](int i, int j) { return glm::vec2(j / float(sides), 0.2f + 0.6f * i / float(rows - 1)); };
    AddGrid(part, rows, sides + 1, at, uv, true, 1.0f);
}

} // namespace

Model BuildHelicopterBody() {
    Model model;
    model.AddMaterial("heli_paint", "heli_paint.png", 0.4f, 32.0f);
    model.AddMaterial("heli_glass", "heli_glass.png", 0.9f, 96.0f);
    model.AddMaterial("heli_metal", "heli_metal.png", 0.5f, 48.0f);
    model.AddTexture("heli_paint.png", PaintTexture());
    model.AddTexture("heli_glass.png", GlassTexture());
    model.AddTexture("heli_metal.png", MetalTexture());

    // Nose at z = 12.5, cabin, then the boom tapering to its end under the tail rotor.
    // The cabin is centred under the mast (x = −2.5); the boom drifts to the fin's line.
    const std::vector<Station> stations = {
        {12.6f, -2.5f, 3.1f, 0.3f, 0.3f, 0.3f},   {11.6f, -2.5f, 3.3f, 2.3f, 2.2f, 1.9f},
        {9.0f, -2.5f, 3.8f, 3.6f, 3.7f, 2.7f},    {4.5f, -2.5f, 4.1f, 4.2f, 4.3f, 3.0f},
        {-0.5f, -2.5f, 4.2f, 4.1f, 4.3f, 3.0f},   {-4.8f, -2.4f, 4.7f, 3.4f, 3.8f, 2.4f},
        {-9.0f, -2.2f, 5.5f, 1.9f, 2.3f, 1.4f},   {-14.0f, -1.9f, 5.9f, 1.2f, 1.35f, 1.05f},
        {-30.0f, -1.0f, 6.2f, 0.8f, 0.9f, 0.75f}, {-36.3f, -0.8f, 6.3f, 0.55f, 0.6f, 0.55f},
    };
    const int rows = 40, columns = 20;
    std::vector<Station> loft(rows);
    for (int i = 0; i < rows; ++i)
        loft[i] = Interpolate(stations, (stations.size() - 1) * i / float(rows - 1));
    auto angleOf = [&](int j) { return 2.0f * kPi * j / columns; };
    auto at = [&](int i, int j) { return SectionPoint(loft[i], angleOf(j)); };

    // One smooth shell; each quad goes to the glass or the paint by where it lies, with
    // the canopy wrapping the cabin's upper front and the bubble nose.
    Part& paint = model.AddPart("fuselage", "heli_paint");
    Part& glass = model.AddPart("canopy", "heli_glass");
    auto normal = [&](int i, int j) {
        glm::vec3 a = at(std::min(i + 1, rows - 1), j) - at(std::max(i - 1, 0), j);
        glm::vec3 b = at(i, (j + 1) % columns) - at(i, (j + columns - 1) % columns);
        glm::vec3 n = glm::cross(b, a);
        glm::vec3 outward = at(i, j) - glm::vec3(loft[i].x, loft[i].y, loft[i].z);
        if (glm::dot(n, outward) < 0.0f)
            n = -n;
        return glm::length(n) > 1e-8f ? glm::normalize(n) : glm::vec3(0, 0, 1);
    };
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            int j1 = j + 1;
            float z = 0.5f * (loft[i].z + loft[i + 1].z);
            float s = std::sin(angleOf(j) + kPi / columns);
            bool isGlass = (z > 3.0f && s > -0.1f) || (z > 9.6f && s > -0.75f);
            Part& p = isGlass ? glass : paint;
            auto vertex = [&](int ii, int jj) {
                glm::vec2 uv = isGlass ? glm::vec2(jj / float(columns) * 2.0f, (loft[ii].z - 3.0f) / 10.0f)
                                       : glm::vec2(jj / float(columns), (loft[ii].z + 37.0f) / 50.0f);
                return p.Add(at(ii, jj % columns), normal(ii, jj % columns), uv);
            };
            p.Quad(vertex(i, j), vertex(i, j1), vertex(i + 1, j1), vertex(i + 1, j));
        }
    }
    // Close the boom's end.
    std::vector<glm::vec3> ring;
    for (int j = 0; j < columns; ++j)
        ring.push_back(at(rows - 1, j));
    AddCap(paint, ring, glm::vec3(loft[rows - 1].x, loft[rows - 1].y, loft[rows - 1].z), glm::vec3(0, 0, -1),
           [](const glm::vec3& p) { return glm::vec2(p.x * 0.1f, p.y * 0.1f); });

    // Engine housing on the cabin roof, under the mast.
    {
        const std::vector<Station> hump = {
            {10.5f, -2.5f, 7.0f, 0.4f, 0.4f, 0.4f}, {9.5f, -2.5f, 7.3f, 1.9f, 1.3f, 1.0f},
            {2.0f, -2.5f, 7.5f, 2.3f, 1.4f, 1.0f},  {-5.5f, -2.4f, 7.0f, 1.6f, 0.9f, 1.0f},
            {-7.0f, -2.3f, 6.9f, 0.3f, 0.3f, 0.3f},
        };
        const int hr = 20;
        auto hAt = [&](int i, int j) {
            return SectionPoint(Interpolate(hump, (hump.size() - 1) * i / float(hr - 1)), 2.0f * kPi * j / columns);
        };
        AddGrid(paint, hr, columns + 1, hAt, [&](int i, int j) { return glm::vec2(j / float(columns), i / float(hr)); },
                true, 1.0f);
    }
    // Tail fin over the boom's end and a small horizontal stabiliser.
    {
        glm::vec3 fin[8];
        const float x0 = -1.05f, x1 = -0.55f;
        const glm::vec3 base0(0, 5.9f, -30.5f), base1(0, 5.9f, -36.4f), tip0(0, 13.0f, -34.5f), tip1(0, 13.0f, -37.0f);
        const glm::vec3 pts[4] = {base1, base0, tip1, tip0}; // (−z, +z) × (low, high)
        for (int k = 0; k < 8; ++k) {
            glm::vec3 p = pts[((k >> 1) & 1) * 2 + ((k >> 2) & 1)];
            fin[k] = glm::vec3((k & 1) ? x1 : x0, p.y, p.z);
        }
        AddBlock(paint, fin, 0.3f);
        AddBox(paint, glm::vec3(-1.0f, 6.3f, -29.0f), glm::vec3(3.6f, 0.15f, 1.2f), 0.3f);
    }

    Part& metal = model.AddPart("gear", "heli_metal");
    // Skids with turned-up toes, each on two struts.
    for (float side : {-1.0f, 1.0f}) {
        float x = -2.5f + side * 3.8f;
        std::vector<glm::vec3> skid;
        for (int k = 0; k <= 12; ++k) {
            float z = -7.5f + 19.0f * k / 12.0f;
            float toe = z > 8.0f ? (z - 8.0f) * (z - 8.0f) * 0.25f : 0.0f;
            skid.push_back(glm::vec3(x, -1.4f + toe, z));
        }
        AddTube(metal, skid, 0.32f, 8);
        for (float z : {-4.0f, 6.0f})
            AddTube(metal, {glm::vec3(x, -1.4f, z), glm::vec3(x - side * 1.6f, 0.0f, z), glm::vec3(x - side * 2.6f, 1.6f, z)},
                    0.22f, 6);
    }
    // Mast from the engine housing up to the rotor hub.
    AddTube(metal, {glm::vec3(kMainHub.x, 8.2f, kMainHub.z), glm::vec3(kMainHub.x, kMainHub.y - 0.2f, kMainHub.z)},
            0.45f, 10);
    // Tail-rotor shaft from the fin to the hub.
    AddTube(metal, {glm::vec3(-0.6f, kTailHub.y, kTailHub.z), glm::vec3(kTailHub.x - 0.25f, kTailHub.y, kTailHub.z)},
            0.3f, 8);
    return model;
}

namespace {

// A rotor blade as a thin, slightly twisted block from the hub outwards along `along`,
// lying in the plane spanned by `along` and `chord`, with `normal` its thin direction.
void AddBlade(Part& part, const glm::vec3& along, const glm::vec3& chord, const glm::vec3& normal, float from,
              float to, float width, float thickness, float twist) {
    const int pieces = 4;
    for (int k = 0; k < pieces; ++k) {
        float r0 = from + (to - from) * k / pieces, r1 = from + (to - from) * (k + 1) / pieces;
        glm::vec3 corners[8];
        for (int c = 0; c < 8; ++c) {
            float r = (c & 1) ? r1 : r0;
            float tw = twist * (1.0f - r / to);
            glm::vec3 ch = chord * std::cos(tw) + normal * std::sin(tw);
            glm::vec3 nn = normal * std::cos(tw) - chord * std::sin(tw);
            corners[c] = along * r + ch * ((c & 2) ? width : -width) * 0.5f + nn * ((c & 4) ? thickness : -thickness) * 0.5f;
        }
        AddBlock(part, corners, 0.25f);
    }
}

} // namespace

Model BuildMainRotor() {
    Model model;
    model.AddMaterial("heli_metal", "heli_metal.png", 0.5f, 48.0f);
    model.AddTexture("heli_metal.png", MetalTexture());
    Part& rotor = model.AddPart("main_rotor", "heli_metal");
    for (int k = 0; k < 4; ++k) {
        float a = kPi * 0.5f * k + 0.2f;
        glm::vec3 along(std::cos(a), 0, std::sin(a)), chord(-std::sin(a), 0, std::cos(a));
        AddBlade(rotor, along, chord, glm::vec3(0, 1, 0), 0.7f, 21.5f, 1.3f, 0.16f, 0.12f);
    }
    AddTube(rotor, {glm::vec3(0, -0.35f, 0), glm::vec3(0, 0.35f, 0)}, 1.0f, 12);
    std::vector<glm::vec3> top;
    for (int j = 0; j < 12; ++j)
        top.push_back(glm::vec3(std::cos(2 * kPi * j / 12), 0.35f, std::sin(2 * kPi * j / 12)));
    AddCap(rotor, top, glm::vec3(0, 0.6f, 0), glm::vec3(0, 1, 0), [](const glm::vec3& p) { return glm::vec2(p.x, p.z) * 0.2f + 0.5f; });
    return model;
}

Model BuildSideRotor() {
    Model model;
    model.AddMaterial("heli_metal", "heli_metal.png", 0.5f, 48.0f);
    model.AddTexture("heli_metal.png", MetalTexture());
    Part& rotor = model.AddPart("side_rotor", "heli_metal");
    for (int k = 0; k < 2; ++k) {
        float a = kPi * k + 0.3f;
        glm::vec3 along(0, std::cos(a), std::sin(a)), chord(0, -std::sin(a), std::cos(a));
        AddBlade(rotor, along, chord, glm::vec3(1, 0, 0), 0.3f, 4.3f, 0.7f, 0.12f, 0.2f);
    }
    AddTube(rotor, {glm::vec3(-0.25f, 0, 0), glm::vec3(0.3f, 0, 0)}, 0.45f, 10);
    return model;
}

} // namespace Datagen
