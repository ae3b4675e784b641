// Scene material, fragment stage: the sea (render type RENDER_WATER).
//
// The reflection camera renders the scene above the water from the eye mirrored in the
// surface, the refraction camera the scene below it from the eye itself; both textures are
// looked up where this fragment lies on the screen (the mirror image upside down), shifted by
// two drifting layers of the du/dv tile so the picture wobbles like a moving surface. A
// Fresnel term mixes them: looking down one sees into the murky water, at grazing angles the
// surface mirrors. The normal map, bent by the same distortion, adds the sun's glint and the
// lamps' highlights.
//
// The surface (its bent normal and the distortion) comes first, so that the one lighting
// evaluation of the fragment can use the water's normal; shadeWater() then mixes the picture.

uniform sampler2D normalSampler;   // on UNIT_WATER_NORMAL_MAP
uniform sampler2D displaceSampler; // on UNIT_WATER_DUDV_MAP: du/dv distortion
uniform sampler2D reflectSampler;  // on UNIT_REFLECTION
uniform sampler2D refractSampler;  // on UNIT_REFRACTION
uniform float waveOffset;
uniform float texOffset;
uniform vec3 lightTanSpace;        // the sun's direction

const float TILES = 60.0;         // du/dv and normal tiles across the sea (about 34 units each)
const float WAVE_SPEED = 10.0;    // "waveOffset" grows 0.003 per second: about 1 unit per second
const float DISTORTION = 0.012;   // screen-space shift of the lookups at full strength
const float NORMAL_FLATTEN = 0.35; // the maps' slopes are steep for a calm evening sea
const vec3 MURK = vec3(0.02, 0.08, 0.10);      // what deep water shows of itself
const vec3 SEEN_THROUGH = vec3(0.55, 0.75, 0.80); // light lost on the way through the water
const vec3 MIRROR_TINT = vec3(0.80, 0.88, 0.95);
const vec3 GLINT = vec3(1.00, 0.72, 0.50);     // the low evening sun
const vec3 UNDERSIDE = vec3(0.22, 0.46, 0.48); // the surface overhead, seen from under the sea

struct WaterSurface {
    vec3 normal;
    vec2 distortion; // of the screen-space lookups
    vec2 screen;     // where the fragment lies in the window, 0 … 1
};

WaterSurface waterSurface() {
    vec2 screen = ClipSpace.xy / ClipSpace.w * 0.5 + 0.5;
    vec2 tiled = TexCoords * TILES + vec2(texOffset);
    float drift = waveOffset * WAVE_SPEED;

    // Two layers crossing each other, so that no single scroll direction shows.
    vec2 bent = texture(displaceSampler, vec2(tiled.x + drift, tiled.y)).rg * 0.1;
    bent = tiled + vec2(bent.x, bent.y + drift);
    vec2 wobble = (texture(displaceSampler, bent).rg * 2.0 - 1.0) +
                  (texture(displaceSampler, vec2(-tiled.y, tiled.x) * 0.7 + vec2(drift * 0.8)).rg * 2.0 - 1.0) * 0.5;
    // Far away the same screen-space shift covers much more sea: calm the horizon down.
    float distance = length(viewPos - FragPos);
    vec2 distortion = wobble * DISTORTION * clamp(1.2 - distance / 500.0, 0.25, 1.0);

    // Normal map: red along x, green along z, blue up.
    vec3 mapped = texture(normalSampler, bent).rbg * 2.0 - 1.0;
    vec3 normal = normalize(vec3(mapped.x * NORMAL_FLATTEN, max(mapped.y, 0.1), mapped.z * NORMAL_FLATTEN));

    WaterSurface surface;
    surface.normal = normal;
    surface.distortion = distortion;
    surface.screen = screen;
    return surface;
}

// The surface seen from below: the light of the evening sky through the ripples, a bright,
// rippling ceiling. (Neither water camera's picture fits this side: both look at the world
// above.)
vec3 shadeUnderside(WaterSurface surface) {
    float ripple = 0.75 + 0.5 * surface.normal.x + 8.0 * (surface.distortion.x + surface.distortion.y);
    return UNDERSIDE * clamp(ripple, 0.5, 1.3);
}

vec4 shadeWater(WaterSurface surface, LightSum light) {
    if (viewPos.y < FragPos.y)
        return vec4(shadeUnderside(surface), 1.0);
    vec3 normal = surface.normal;
    vec2 distortion = surface.distortion;
    vec2 screen = surface.screen;
    vec3 reflection = texture(reflectSampler, clamp(vec2(screen.x, 1.0 - screen.y) + distortion, 0.001, 0.999)).rgb;
    vec3 refraction = texture(refractSampler, clamp(screen + distortion, 0.001, 0.999)).rgb;

    vec3 toEye = normalize(viewPos - FragPos);
    float cosine = clamp(dot(toEye, normal), 0.0, 1.0);
    // Schlick's approximation with water's 2 % at normal incidence, on a softened curve so
    // that the mirror is already visible from the height of a person on the shore.
    // (1 - cosine) to the power 2.5, as a square times a square root: pow() is a logarithm and
    // an exponential per pixel on the software renderer.
    float grazing = 1.0 - cosine;
    float fresnel = clamp(0.02 + 0.98 * grazing * grazing * sqrt(grazing), 0.0, 0.95);

    vec3 below = mix(refraction * SEEN_THROUGH, MURK, 0.3);
    vec3 colour = mix(below, reflection * MIRROR_TINT, fresnel);

    // The sun mirrored in the waves.
    if (numDirLights > 0 && dot(lightTanSpace, lightTanSpace) > 1e-12) {
        vec3 toSun = normalize(-lightTanSpace);
        // To the power 120 = 64 + 32 + 16 + 8, by squarings.
        float x8 = max(dot(reflect(-toSun, normal), toEye), 0.0);
        x8 *= x8;
        x8 *= x8;
        x8 *= x8;
        float x16 = x8 * x8, x32 = x16 * x16, x64 = x32 * x32;
        float glint = x64 * x32 * x16 * x8;
        colour += 0.8 * glint * GLINT;
    }
    // Torch and search lights: their light on a dark, shiny surface.
    colour += (MURK * light.diffuse + 2.0 * light.specular) * 0.6;
    return vec4(Fog(Shoulder(colour)), 1.0);
}
