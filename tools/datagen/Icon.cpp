// The game's icon for the desktop's menu: a palm on a sandy island in a dusk sea with the sun
// low behind it, on a rounded square, drawn at each size of the hicolor icon theme. Every
// pixel is sampled 4 × 4 times from the same shapes, so each size is drawn for its own
// pixels (no scaled-down big icon) and the edges are smooth.
#include "Generators.h"

#include "Image.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace Datagen {

namespace {

struct Point {
    float x, y; // 0..1 across the icon, y downwards
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Distance from p to the segment a–b.
float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A point of the quadratic Bézier curve a–control–b at t.
Point Bezier(Point a, Point control, Point b, float t) {
    const float s = 1.0f - t;
    return {s * s * a.x + 2 * s * t * control.x + t * t * b.x, s * s * a.y + 2 * s * t * control.y + t * t * b.y};
}

// Whether p lies within `width(t)` of the curve a–control–b (as 12 segments).
bool NearCurve(Point p, Point a, Point control, Point b, float startWidth, float endWidth) {
    constexpr int kSegments = 12;
    Point previous = a;
    for (int i = 1; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments;
        const Point next = Bezier(a, control, b, t);
        const float width = startWidth + (endWidth - startWidth) * (t - 0.5f / kSegments);
        if (SegmentDistance(p, previous, next) < width)
            return true;
        previous = next;
    }
    return false;
}

// Inside the rounded square that holds the picture.
bool InsideTile(Point p) {
    constexpr float kMargin = 0.03f, kRadius = 0.2f;
    const float qx = std::max(std::abs(p.x - 0.5f) - (0.5f - kMargin - kRadius), 0.0f);
    const float qy = std::max(std::abs(p.y - 0.5f) - (0.5f - kMargin - kRadius), 0.0f);
    return Length(qx, qy) < kRadius;
}

// The colour at p, or false outside the tile.
bool Colour(Point p, Rgb& colour) {
    if (!InsideTile(p))
        return false;
    constexpr float kHorizon = 0.62f;
    const Rgb skyTop{38, 46, 112}, skyLow{244, 146, 82};
    const Rgb sun{255, 214, 128}, seaNear{18, 48, 84}, seaFar{48, 92, 132};
    const Rgb sand{226, 196, 124}, trunk{92, 62, 36}, leaves{44, 118, 52}, leavesDark{30, 86, 40};

    if (p.y < kHorizon) {
        colour = Mix(skyTop, skyLow, std::pow(p.y / kHorizon, 1.4f));
        if (Length(p.x - 0.7f, p.y - 0.5f) < 0.14f)
            colour = sun;
    } else {
        colour = Mix(seaFar, seaNear, (p.y - kHorizon) / (1.0f - kHorizon));
        // The sun's path on the water.
        if (std::abs(p.x - 0.7f) < 0.09f * (1.0f - (p.y - kHorizon) * 1.5f) && std::fmod(p.y * 40.0f, 2.0f) < 1.0f)
            colour = Mix(colour, sun, 0.6f);
    }
    // The island: the top of an ellipse standing out of the sea.
    const float ix = (p.x - 0.42f) / 0.34f, iy = (p.y - 0.78f) / 0.14f;
    if (ix * ix + iy * iy < 1.0f && p.y < 0.8f)
        colour = sand;
    // The palm: a leaning trunk, then fronds drooping from its crown.
    const Point foot{0.36f, 0.74f}, crown{0.5f, 0.3f};
    if (NearCurve(p, foot, {0.38f, 0.48f}, crown, 0.034f, 0.02f))
        colour = trunk;
    const Point tips[] = {{0.2f, 0.36f}, {0.3f, 0.22f}, {0.52f, 0.14f}, {0.74f, 0.24f}, {0.82f, 0.42f}};
    const Point bends[] = {{0.3f, 0.22f}, {0.4f, 0.16f}, {0.54f, 0.18f}, {0.66f, 0.18f}, {0.74f, 0.28f}};
    for (int i = 0; i < 5; ++i)
        if (NearCurve(p, crown, bends[i], tips[i], 0.045f, 0.008f))
            colour = (i % 2) ? leavesDark : leaves;
    return true;
}

Image DrawIcon(int size) {
    constexpr int kSamples = 4; // per axis
    Image icon(size, size, 4);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            Rgb sum;
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{(column + (sx + 0.5f) / kSamples) / size, (row + (sy + 0.5f) / kSamples) / size};
                    Rgb colour;
                    if (Colour(p, colour)) {
                        sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
                        ++inside;
                    }
                }
            if (inside == 0) {
                icon.Set(row, column, Rgb{}, 0.0f);
                continue;
            }
            // The colour of the covered samples; coverage is the alpha.
            icon.Set(row, column, Scale(sum, 1.0f / inside), 255.0f * inside / (kSamples * kSamples));
        }
    return icon;
}

} // namespace

bool WriteIcons(const std::string& folder) {
    bool ok = true;
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        const std::string apps = folder + "/hicolor/" + side + "x" + side + "/apps";
        if (!MakeFolders(apps)) {
            ok = false;
            continue;
        }
        ok = SavePng(DrawIcon(size), apps + "/kestrova.png") != WriteResult::Failed && ok;
    }
    return ok;
}

} // namespace Datagen
