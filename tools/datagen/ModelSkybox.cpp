// The sky box: an inward-facing cube from −1 to 1, one mesh and one texture per face,
// drawn unlit around the player. Every texel is coloured by the direction it is seen
// in from the middle, so the six faces meet without seams: a dusk with a warm glow low
// over the sea where the sun went down, deep blue overhead with the first stars, and a
// dark haze below the horizon, which starts in the tone of the distant sea.
#include "Models.h"

#include "Noise.h"
#include "Random.h"

#include <algorithm>
#include <cmath>

namespace Datagen {

namespace {

constexpr int kFace = 512;
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(0.94f, 0.035f, 0.34f)); // low over the eastern sea

Rgb SkyColour(const glm::vec3& direction, float dither) {
    glm::vec3 d = glm::normalize(direction);
    float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2958f; // degrees
    float towardsSun = std::max(0.0f, glm::dot(glm::normalize(glm::vec3(d.x, 0.0f, d.z) + glm::vec3(0, 1e-4f, 0)),
                                               glm::normalize(glm::vec3(kSunDirection.x, 0.0f, kSunDirection.z))));
    float warmth = std::pow(towardsSun, 3.0f);

    // The gradient by elevation, warmer on the sun's side.
    const Rgb horizonWarm{255, 150, 80}, horizonCool{214, 118, 126}, mauve{150, 84, 124}, violet{62, 56, 118},
        deep{24, 34, 86}, zenith{9, 14, 44}, below{10, 12, 24};
    Rgb horizon = Mix(horizonCool, horizonWarm, warmth);
    Rgb colour;
    if (elevation >= 0.0f) {
        float e = elevation;
        if (e < 8.0f)
            colour = Mix(horizon, Mix(mauve, horizon, warmth * 0.5f), e / 8.0f);
        else if (e < 24.0f)
            colour = Mix(Mix(mauve, horizon, warmth * 0.5f), violet, (e - 8.0f) / 16.0f);
        else if (e < 50.0f)
            colour = Mix(violet, deep, (e - 24.0f) / 26.0f);
        else
            colour = Mix(deep, zenith, std::min((e - 50.0f) / 40.0f, 1.0f));
    } else {
        // Just below the horizon the sky box shows where the sea mesh ends (beyond the view
        // distance): there it takes the tone of the distant sea mirroring the dusk, so that no
        // dark band separates the water from the sky; further down it fades into the haze.
        float e = -elevation;
        Rgb distantSea = Scale(Mix(horizon, violet, 0.42f), 0.92f);
        if (e < 4.0f)
            colour = distantSea;
        else
            colour = e < 16.0f ? Mix(distantSea, below, (e - 4.0f) / 12.0f) : below;
    }

    // The sun's glow and the last sliver of its disc.
    float sun = std::max(0.0f, glm::dot(d, kSunDirection));
    float aboveHorizon = elevation >= 0.0f ? 1.0f : std::exp(elevation / 2.5f); // the sea hides the glow below
    colour = Mix(colour, Rgb{255, 170, 90}, 0.55f * std::pow(sun, 10.0f) * aboveHorizon);
    colour = Mix(colour, Rgb{255, 236, 190}, std::min(1.0f, std::pow(sun, 900.0f) * 1.5f));

    // Thin cloud streaks above the horizon, lit pink from below.
    if (elevation > 1.0f && elevation < 30.0f) {
        float streak = Fbm3(d.x * 2.5f + 10.0f, d.y * 22.0f, d.z * 2.5f, 4, 121);
        float band = std::clamp((elevation - 1.0f) / 4.0f, 0.0f, 1.0f) * std::clamp((30.0f - elevation) / 12.0f, 0.0f, 1.0f);
        float cover = std::clamp((streak - 0.05f) * 3.0f, 0.0f, 1.0f) * band;
        Rgb lit = Mix(Rgb{232, 128, 130}, Rgb{255, 186, 120}, warmth);
        Rgb cloud = Mix(lit, Rgb{70, 50, 90}, std::clamp((elevation - 4.0f) / 26.0f, 0.0f, 1.0f));
        colour = Mix(colour, cloud, cover * 0.8f);
    }
    colour.r += dither;
    colour.g += dither;
    colour.b += dither;
    return colour;
}

struct Face {
    const char* name;    // mesh and texture name
    glm::vec3 centre;    // middle of the face on the cube
    glm::vec3 right;     // image columns run along this, seen from inside
    glm::vec3 up;        // image rows run against this (row 0 at the top)
};

} // namespace

Model BuildSkybox() {
    const Face faces[6] = {
        {"sky_east", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {"sky_west", {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"sky_south", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {"sky_north", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {"sky_top", {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},    {"sky_bottom", {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    Model model;
    int faceIndex = 0;
    for (const Face& f : faces) {
        std::string texture = std::string(f.name) + ".jpg";
        model.AddMaterial(f.name, texture, 0.0f, 1.0f);
        Image image(kFace, kFace, 3);
        for (int r = 0; r < kFace; ++r) {
            for (int c = 0; c < kFace; ++c) {
                float s = 2.0f * (c + 0.5f) / kFace - 1.0f, t = 1.0f - 2.0f * (r + 0.5f) / kFace;
                glm::vec3 direction = f.centre + f.right * s + f.up * t;
                float dither = HashFloat(r, c, faceIndex, 131) - 0.5f;
                Rgb colour = SkyColour(direction, dither);
                // The first stars, only high up where the sky is dark enough.
                float elevation = glm::normalize(direction).y;
                uint32_t h = Hash3(r, c, faceIndex, 132);
                if (elevation > 0.45f && (h % 1400u) == 0u) {
                    float bright = 0.4f + 0.6f * ((h >> 12) & 0xFF) / 255.0f;
                    colour = Mix(colour, Rgb{230, 235, 255}, bright * std::min((elevation - 0.45f) * 3.0f, 1.0f));
                }
                image.Set(r, c, colour);
            }
        }
        model.AddTexture(texture, std::move(image));

        // One quad per face, its texture inset by half a texel: the repeat wrap would
        // otherwise blend the opposite edge into the seams.
        Part& part = model.AddPart(f.name, f.name);
        const float inset = 0.5f / kFace;
        glm::vec3 inward = -f.centre;
        uint32_t v[4];
        const float cs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            float s = cs[k][0], t = cs[k][1];
            glm::vec2 uv(inset + (1.0f - 2.0f * inset) * (s + 1.0f) / 2.0f, inset + (1.0f - 2.0f * inset) * (t + 1.0f) / 2.0f);
            v[k] = part.Add(f.centre + f.right * s + f.up * t, inward, uv);
        }
        part.Quad(v[0], v[1], v[2], v[3]);
        ++faceIndex;
    }
    return model;
}

} // namespace Datagen
