// The small props: the boulder, the bundle of logs and the collecting place's arrow.
#include "Models.h"

#include "ModelTextures.h"
#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Cut timber: growth rings around a dark heart, radial checks, sawn grain.
Image EndGrainTexture() {
    const int size = 128;
    Image image(size, size, 3);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float x = (c + 0.5f) / size * 2.0f - 1.0f, y = (r + 0.5f) / size * 2.0f - 1.0f;
            float d = std::sqrt(x * x + y * y), a = std::atan2(y, x);
            float wobble = 0.03f * std::sin(a * 5.0f) + 0.02f * Fbm(x * 0.5f + 0.5f, y * 0.5f + 0.5f, 4, 2, 91);
            float ring = 0.5f + 0.5f * std::sin((d + wobble) * 70.0f);
            Rgb colour = Mix(Rgb{214, 176, 120}, Rgb{168, 122, 74}, std::pow(ring, 3.0f));
            colour = Mix(colour, Rgb{132, 88, 50}, std::clamp(0.35f - d, 0.0f, 0.35f) * 2.0f); // heartwood
            if (d > 0.9f)
                colour = Mix(colour, Rgb{86, 62, 40}, std::min((d - 0.9f) * 12.0f, 1.0f)); // bark rim
            float check = std::fabs(std::sin(a * 3.0f + 0.7f));
            if (check < 0.03f && d > 0.2f && d < 0.85f)
                colour = Scale(colour, 0.5f); // drying cracks
            image.Set(r, c, colour);
        }
    }
    return image;
}

Image RopeTexture() {
    const int size = 64;
    Image image(size, size, 3);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            float twist = 0.5f + 0.5f * std::sin(2.0f * kPi * (c / float(size) * 3.0f + r / float(size) * 6.0f));
            image.Set(r, c, Mix(Rgb{120, 100, 66}, Rgb{196, 172, 120}, twist));
        }
    }
    return image;
}

// The arrow glows: it is drawn added onto the scene at a quarter strength.
Image ArrowTexture() {
    const int w = 64, h = 256;
    Image image(w, h, 3);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            float v = 1.0f - r / float(h - 1); // 0 at the tip, 1 at the top of the shaft
            Rgb colour = Mix(Rgb{255, 240, 120}, Rgb{255, 130, 30}, v);
            float band = std::fmod(v * 8.0f, 1.0f);
            if (band < 0.12f)
                colour = Mix(colour, Rgb{255, 255, 230}, 0.7f);
            float edge = std::fabs(c / float(w - 1) - 0.5f) * 2.0f;
            colour = Scale(colour, 1.0f - 0.25f * edge * edge);
            image.Set(r, c, colour);
        }
    }
    return image;
}

} // namespace

Model BuildRock() {
    Model model;
    model.AddMaterial("rock", "rock.png", 0.08f, 10.0f);
    model.AddTexture("rock.png", RockTexture(256, 101));
    std::vector<glm::vec3> points;
    std::vector<glm::uvec3> faces;
    Icosphere(2, points, faces);
    // A squat boulder: an ellipsoid pushed about by noise, its underside flattened
    // where it settles into the ground, its top worn by a few broad facets.
    for (glm::vec3& p : points) {
        float bump = 0.20f * Fbm3(p.x * 1.3f + 5.0f, p.y * 1.3f, p.z * 1.3f, 3, 102) +
                     0.05f * Fbm3(p.x * 5.0f, p.y * 5.0f + 3.0f, p.z * 5.0f, 2, 103);
        // As tall above its placement point as the game's collision box (1.5 × scale).
        glm::vec3 q = p * (1.0f + bump) * glm::vec3(1.5f, 1.35f, 1.35f);
        if (q.y < -0.6f)
            q.y = -0.6f + (q.y + 0.6f) * 0.35f;
        // Facets: pull points onto a few planes, like split faces of stone.
        for (int k = 0; k < 5; ++k) {
            float a = k * 1.256f + 0.3f;
            glm::vec3 n = glm::normalize(glm::vec3(std::cos(a), 0.55f + 0.15f * k, std::sin(a)));
            float limit = 1.05f + 0.08f * k;
            float over = glm::dot(q, n) - limit;
            if (over > 0.0f)
                q -= n * over * 0.85f;
        }
        p = q;
    }
    // Smooth normals, then each triangle gets its own vertices so the texture can be
    // laid by the face's main direction (no stretched seams around the sides).
    std::vector<glm::vec3> smooth(points.size(), glm::vec3(0.0f));
    for (const glm::uvec3& f : faces) {
        glm::vec3 n = glm::cross(points[f.y] - points[f.x], points[f.z] - points[f.x]);
        smooth[f.x] += n;
        smooth[f.y] += n;
        smooth[f.z] += n;
    }
    Part& rock = model.AddPart("rock", "rock");
    for (const glm::uvec3& f : faces) {
        glm::vec3 face = glm::normalize(glm::cross(points[f.y] - points[f.x], points[f.z] - points[f.x]));
        glm::vec3 a = glm::abs(face);
        uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = points[f[k]];
            glm::vec2 uv = a.y >= a.x && a.y >= a.z ? glm::vec2(p.x, p.z) : (a.x >= a.z ? glm::vec2(p.z, p.y) : glm::vec2(p.x, p.y));
            // Half face, half smooth: soft bulges with crisp edges.
            glm::vec3 n = glm::normalize(0.45f * face + 0.55f * glm::normalize(smooth[f[k]]));
            v[k] = rock.Add(p, n, uv * 0.33f);
        }
        rock.Triangle(v[0], v[1], v[2]);
    }
    return model;
}

Model BuildWood() {
    Model model;
    model.AddMaterial("log_bark", "log_bark.png", 0.03f, 6.0f);
    model.AddMaterial("log_ends", "log_ends.png", 0.05f, 8.0f);
    model.AddMaterial("log_rope", "log_rope.png", 0.05f, 8.0f);
    model.AddTexture("log_bark.png", BarkTexture(128, 256, {122, 96, 68}, {66, 50, 36}, 0, 111));
    model.AddTexture("log_ends.png", EndGrainTexture());
    model.AddTexture("log_rope.png", RopeTexture());
    Part& bark = model.AddPart("logs", "log_bark");
    Part& ends = model.AddPart("log_ends", "log_ends");
    Part& rope = model.AddPart("rope", "log_rope");

    // Four logs side by side across z, lying along x, centred on the origin like the
    // game's 90 × 4 × 20 box; each a little crooked and of its own length.
    Random random(0x700Du);
    const float centresZ[4] = {-7.45f, -2.5f, 2.5f, 7.45f};
    const int rows = 10, sides = 12;
    for (int k = 0; k < 4; ++k) {
        float radius = random.Range(2.3f, 2.55f);
        float x0 = -45.0f + random.Range(0.0f, 2.5f), x1 = 45.0f - random.Range(0.0f, 2.5f);
        float bendY = random.Range(-0.3f, 0.3f), bendZ = random.Range(-0.25f, 0.25f);
        float z0 = centresZ[k];
        auto axis = [&](float t) {
            float bow = std::sin(kPi * t);
            return glm::vec3(x0 + (x1 - x0) * t, bendY * bow, z0 + bendZ * bow);
        };
        auto ringRadius = [&](int i, int j) {
            float t = i / float(rows - 1);
            return radius * (1.0f + 0.05f * Fbm3(t * 6.0f, j * 0.7f, k * 3.0f, 2, 112) - 0.04f * t);
        };
        auto at = [&](int i, int j) {
            float t = i / float(rows - 1), a = 2.0f * kPi * j / sides;
            return axis(t) + ringRadius(i, j % sides) * glm::vec3(0.0f, std::sin(a), std::cos(a));
        };
        auto uv = [&](int i, int j) { return glm::vec2(j / float(sides), (x1 - x0) / 30.0f * i / float(rows - 1)); };
        AddGrid(bark, rows, sides + 1, at, uv, true, 1.0f);
        for (int end = 0; end < 2; ++end) {
            int i = end ? rows - 1 : 0;
            std::vector<glm::vec3> ring;
            for (int j = 0; j < sides; ++j)
                ring.push_back(at(i, j));
            glm::vec3 centre = axis(end ? 1.0f : 0.0f);
            float r = ringRadius(i, 0);
            AddCap(ends, ring, centre, glm::vec3(end ? 1.0f : -1.0f, 0.0f, 0.0f), [&](const glm::vec3& p) {
                return glm::vec2(0.5f + 0.5f * (p.z - centre.z) / r, 0.5f + 0.5f * (p.y - centre.y) / r);
            });
        }
    }
    // Two rope bands hold the bundle together.
    for (float x : {-26.0f, 27.0f}) {
        const int points = 16, ropeSides = 5;
        auto around = [&](int i) {
            // A rounded rectangle in the y-z plane hugging the outer logs.
            float a = 2.0f * kPi * i / points;
            float c = std::cos(a), s = std::sin(a);
            float z = std::copysign(std::pow(std::fabs(c), 0.35f), c) * 10.0f;
            float y = std::copysign(std::pow(std::fabs(s), 0.6f), s) * 2.65f;
            return glm::vec3(x, y, z);
        };
        auto at = [&](int i, int j) {
            glm::vec3 p = around(i % points), d = around((i + 1) % points) - around((i + points - 1) % points);
            glm::vec3 outward = glm::normalize(glm::cross(d, glm::vec3(1, 0, 0)));
            if (glm::dot(outward, glm::vec3(0, p.y, p.z)) < 0.0f)
                outward = -outward;
            float a = 2.0f * kPi * j / ropeSides;
            return p + 0.3f * (outward * std::cos(a) + glm::vec3(1, 0, 0) * std::sin(a));
        };
        AddGrid(rope, points + 1, ropeSides + 1, at,
                [&](int i, int j) { return glm::vec2(j / float(ropeSides), i * 0.25f); }, true, 1.0f);
    }
    return model;
}

Model BuildArrow() {
    Model model;
    model.AddMaterial("arrow", "arrow.png", 0.6f, 32.0f);
    model.AddTexture("arrow.png", ArrowTexture());
    Part& arrow = model.AddPart("arrow", "arrow");
    // Two flat arrows crossed at right angles, so the marker keeps its shape while it
    // spins. Outline in (across, up): tip at the bottom (y = −0.5), head to y = 4, shaft to 10.5.
    const glm::vec2 outline[7] = {{0.0f, -0.5f}, {3.4f, 4.0f}, {1.2f, 4.0f}, {1.2f, 10.5f},
                                  {-1.2f, 10.5f}, {-1.2f, 4.0f}, {-3.4f, 4.0f}};
    const float half = 0.45f; // half thickness
    for (int k = 0; k < 2; ++k) {
        glm::vec3 across = k == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        glm::vec3 depth = k == 0 ? glm::vec3(0, 0, 1) : glm::vec3(-1, 0, 0);
        auto point = [&](int i, float side) {
            return across * outline[i].x + glm::vec3(0, outline[i].y, 0) + depth * (side * half);
        };
        auto uvOf = [&](int i) { return glm::vec2(0.5f + outline[i].x / 6.8f, (outline[i].y + 0.5f) / 11.0f); };
        // Front and back faces: the head triangle and the shaft rectangle.
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n = depth * side;
            uint32_t v[7];
            for (int i = 0; i < 7; ++i)
                v[i] = arrow.Add(point(i, side), n, uvOf(i));
            arrow.Triangle(v[0], v[1], v[6]);
            arrow.Quad(v[2], v[3], v[4], v[5]);
        }
        // The rim: one flat quad per outline edge.
        for (int i = 0; i < 7; ++i) {
            int j = (i + 1) % 7;
            // The outline runs counter-clockwise, so (dy, −dx) points out of it.
            glm::vec2 e = outline[j] - outline[i];
            glm::vec3 n = glm::normalize(across * e.y + glm::vec3(0, -e.x, 0));
            uint32_t a = arrow.Add(point(i, -1), n, uvOf(i)), b = arrow.Add(point(j, -1), n, uvOf(j));
            uint32_t c = arrow.Add(point(j, 1), n, uvOf(j)), d = arrow.Add(point(i, 1), n, uvOf(i));
            arrow.Quad(a, b, c, d);
        }
    }
    return model;
}

} // namespace Datagen
