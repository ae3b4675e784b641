#version 330 core
// Scene material, fragment stage: the island at dusk. A dim blue-violet ambient from the sun's
// ambient colour is the base light; the sun itself adds only a faint warm diffuse; the torch
// and the helicopters' search lights are strong warm-white cones with soft edges, distance
// attenuation and (for search lights) shadows with percentage-closer filtering. Distance fog
// fades everything towards the colour of the dusk horizon. "blood" tints the picture red.
//
// Written for Mesa's software renderer as much as for GPUs: llvmpipe runs every branch of a
// shader with the inactive pixels masked off, so an "if" saves nothing and a texture lookup
// inside any branch costs on every pixel. Hence one lighting evaluation shared by all render
// types, one diffuse lookup, and exactly one shadow lookup per shadow map, made after the
// light loop, instead of lookups per light behind a chain of ifs (which cost 7 × as much).
#ifdef GL_ARB_texture_gather
#extension GL_ARB_texture_gather : enable
#endif

#define MAX_SPOT_LIGHTS 16 // lights beyond this many get no uniforms and do not light
#define MAX_SHADOW_MAPS 7  // one sampler per shadow-casting spot light, units 0 … 6

struct Material {
    sampler2D diffuse;
    sampler2D specular;
    float shininess;
};

struct DirLight {
    vec3 direction; // from the sun towards its target, not normalised
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float constant;
    float linear;
    float quadratic;
};

struct SpotLight {
    vec3 position;
    vec3 direction;    // from the light towards its aim, not normalised
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float cutOff;      // cosine of the inner half-angle
    float outerCutOff; // cosine of the outer half-angle
    float constant;
    float linear;
    float quadratic;
    int shadowCasting;
    int shadowMapIndex;
    mat4 spaceMatrix;  // shadow camera projection × view
};

in vec3 FragPos;
in vec3 Normal;
in vec2 TexCoords;
in vec4 ClipSpace;

out vec4 FragColor;

uniform Material material;
uniform DirLight dirLights[1];
uniform int numDirLights;
uniform SpotLight spotLights[MAX_SPOT_LIGHTS];
uniform int numSpotLights;
uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;
uniform sampler2D shadowMap2;
uniform sampler2D shadowMap3;
uniform sampler2D shadowMap4;
uniform sampler2D shadowMap5;
uniform sampler2D shadowMap6;
uniform vec3 viewPos;
uniform int renderType;
uniform float blood;

// Water inputs (renderType 2).
uniform sampler2D normalSampler;   // unit 10
uniform sampler2D displaceSampler; // unit 11: du/dv distortion
uniform sampler2D reflectSampler;  // unit 12
uniform sampler2D refractSampler;  // unit 13
uniform float waveOffset;
uniform float texOffset;
uniform vec3 lightTanSpace;        // the sun's direction

const int RENDER_LIT = 0;
const int RENDER_SPRITE = 1;
const int RENDER_WATER = 2;
const int RENDER_SKYBOX = 3;

// The look of the dusk. The sun's configured ambient (brightness 1.0 by default) is tinted
// blue-violet so that unlit ground stays readable but clearly evening; lamps are warm.
const vec3 DUSK_AMBIENT = vec3(0.35, 0.38, 0.50);
const vec3 SUN_TINT = vec3(1.00, 0.62, 0.45);   // low, orange sun
const float SUN_DIFFUSE_GAIN = 4.0;             // the sun's 0.05 diffuse becomes a faint rim
const vec3 LAMP_TINT = vec3(1.00, 0.93, 0.80);  // warm white
const float LAMP_GAIN = 1.8;                    // lamps stand out against the dusk
const float SPECULAR_GAIN = 0.35;
const vec3 HORIZON = vec3(0.29, 0.22, 0.30);    // haze colour, matching the sky box's horizon
const float FOG_START = 180.0;                  // world units from the eye
const float FOG_END = 780.0;                    // just inside the main camera's far plane
const float FOG_MAX = 0.85;

// The sea.
const float TILES = 60.0;         // du/dv and normal tiles across the sea (about 34 units each)
const float WAVE_SPEED = 10.0;    // "waveOffset" grows 0.003 per second: about 1 unit per second
const float DISTORTION = 0.012;   // screen-space shift of the lookups at full strength
const float NORMAL_FLATTEN = 0.35; // the maps' slopes are steep for a calm evening sea
const vec3 MURK = vec3(0.02, 0.08, 0.10);      // what deep water shows of itself
const vec3 SEEN_THROUGH = vec3(0.55, 0.75, 0.80); // light lost on the way through the water
const vec3 MIRROR_TINT = vec3(0.80, 0.88, 0.95);
const vec3 GLINT = vec3(1.00, 0.72, 0.50);     // the low evening sun

// ---------------------------------------------------------------------------------------------
// Light gathered at a point: `diffuse` multiplies the surface colour (ambient included),
// `specular` the specular map.

struct LightSum {
    vec3 diffuse;
    vec3 specular;
};

// What one shadow map still has to decide: the light it would add, and where to look.
struct PendingShadow {
    vec3 diffuse;
    vec3 specular;
    vec2 uv;          // in the map
    float receiver;   // distance along the light's axis, minus the bias
    float a;          // window depth back to distance: distance = b / (2 depth - 1 + a)
    float b;
};

// ---------------------------------------------------------------------------------------------
// Shadows

// Fraction of light that passes, from the 2 × 2 texels around `uv`, each compared with the
// receiver and weighted bilinearly: a one-texel soft edge instead of stair steps.
//
// The light's projection is a perspective one, whose stored depths crowd towards 1 at the
// ranges the helicopters work at (100–300 units). Depths are therefore compared as distances
// along the light's axis, and the bias is given in world units.
float Pcf(sampler2D map, PendingShadow pending) {
    vec2 size = vec2(textureSize(map, 0));
    vec2 texel = pending.uv * size - 0.5;
    vec2 f = fract(texel);
#ifdef GL_ARB_texture_gather
    // Texels (0, 1), (1, 1), (1, 0), (0, 0) of the footprint, in one lookup.
    vec4 depth = textureGather(map, pending.uv);
#else
    ivec2 base = ivec2(floor(texel));
    ivec2 top = ivec2(size) - 1;
    vec4 depth = vec4(texelFetch(map, clamp(base + ivec2(0, 1), ivec2(0), top), 0).r,
                      texelFetch(map, clamp(base + ivec2(1, 1), ivec2(0), top), 0).r,
                      texelFetch(map, clamp(base + ivec2(1, 0), ivec2(0), top), 0).r,
                      texelFetch(map, clamp(base, ivec2(0), top), 0).r);
#endif
    vec4 denominator = depth * 2.0 - 1.0 + pending.a;
    vec4 occluder = pending.b / max(abs(denominator), 1e-7) * sign(denominator);
    // A cleared texel (depth 1) holds no occluder.
    vec4 lit = max(step(vec4(pending.receiver), occluder), step(vec4(1.0), depth));
    return mix(mix(lit.w, lit.z, f.x), mix(lit.x, lit.y, f.x), f.y);
}

// Where the fragment falls in a shadow-casting light's map, with the slope-scaled bias: one
// map texel's footprint at the fragment's distance, grown with the slope of the surface as
// seen from the light. That removes acne without lifting shadows off their casters.
PendingShadow PrepareShadow(SpotLight light, vec3 normal, vec3 toLight) {
    PendingShadow pending;
    pending.diffuse = vec3(0.0);
    pending.specular = vec3(0.0);
    mat4 m = light.spaceMatrix;
    vec4 row1 = vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    vec4 row2 = vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
    vec4 row3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    // For projection × view: clip.z = -a·clip.w + b, and clip.w is the distance along the axis.
    float axisLength2 = max(dot(row3.xyz, row3.xyz), 1e-12);
    pending.a = -dot(row2.xyz, row3.xyz) / axisLength2;
    pending.b = row2.w + pending.a * row3.w;

    vec4 clip = m * vec4(FragPos, 1.0);
    float distance = clip.w;
    vec2 uv = clip.xy / max(abs(distance), 1e-6) * 0.5 + 0.5;
    // Row 1 of the projection is 1 / tan(fov / 2) along the view's unit up axis; 1024 texels
    // is the game's map size (the exact size only scales the bias a little).
    float texelWorld = 2.0 * distance / (max(length(row1.xyz), 1e-6) * 1024.0);
    float cosine = clamp(dot(normal, toLight), 0.05, 1.0);
    float tangent = min(sqrt(1.0 - cosine * cosine) / cosine, 6.0);
    float bias = texelWorld * (1.5 + 1.5 * tangent) + 0.02;
    bool outside = distance <= 0.0 || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)));
    // Behind the light or outside its map: nothing can shadow it.
    pending.receiver = outside ? -1e30 : distance - bias;
    pending.uv = clamp(uv, 0.0, 1.0);
    return pending;
}

// ---------------------------------------------------------------------------------------------
// Lights

float Attenuation(float constant, float linear, float quadratic, float distance) {
    return 1.0 / max(constant + linear * distance + quadratic * distance * distance, 1e-4);
}

float Highlight(vec3 normal, vec3 toLight, vec3 toEye) {
    vec3 halfway = normalize(toLight + toEye);
    return SPECULAR_GAIN * pow(max(dot(normal, halfway), 0.0), material.shininess);
}

LightSum SunLight(vec3 normal, vec3 toEye) {
    DirLight sun = dirLights[0];
    LightSum sum;
    sum.diffuse = sun.ambient * DUSK_AMBIENT;
    sum.specular = vec3(0.0);
    if (dot(sun.direction, sun.direction) > 1e-12) {
        vec3 toLight = normalize(-sun.direction);
        float lambert = max(dot(normal, toLight), 0.0);
        sum.diffuse += SUN_DIFFUSE_GAIN * lambert * sun.diffuse * SUN_TINT;
        sum.specular += step(1e-6, lambert) * Highlight(normal, toLight, toEye) * sun.specular;
    }
    return sum;
}

// All lights at this fragment. Lights that cast shadows leave their share to the shadow
// lookups after the loop, one lookup per map.
LightSum Lighting(vec3 normal) {
    vec3 toEye = normalize(viewPos - FragPos);
    LightSum sum;
    sum.diffuse = vec3(0.0);
    sum.specular = vec3(0.0);
    if (numDirLights > 0) {
        LightSum sun = SunLight(normal, toEye);
        sum.diffuse += sun.diffuse;
        sum.specular += sun.specular;
    }

    PendingShadow pending[MAX_SHADOW_MAPS];
    for (int k = 0; k < MAX_SHADOW_MAPS; ++k) {
        pending[k].diffuse = vec3(0.0);
        pending[k].specular = vec3(0.0);
        pending[k].uv = vec2(0.5);
        pending[k].receiver = -1e30;
        pending[k].a = 1.0;
        pending[k].b = 1.0;
    }

    vec3 lamp = LAMP_GAIN * LAMP_TINT;
    int count = min(numSpotLights, MAX_SPOT_LIGHTS);
    for (int i = 0; i < count; ++i) {
        SpotLight light = spotLights[i];
        sum.diffuse += light.ambient;
        vec3 offset = light.position - FragPos;
        float distance = length(offset);
        vec3 toLight = offset / max(distance, 1e-4);
        // A light aimed at its own position has no direction and so no cone.
        float aimed = step(1e-12, dot(light.direction, light.direction));
        float theta = dot(toLight, normalize(-light.direction + vec3(0.0, 0.0, 1e-9)));
        float band = max(light.cutOff - light.outerCutOff, 1e-4);
        float cone = aimed * smoothstep(0.0, 1.0, clamp((theta - light.outerCutOff) / band, 0.0, 1.0));
        float lambert = max(dot(normal, toLight), 0.0);
        float strength = cone * Attenuation(light.constant, light.linear, light.quadratic, distance);
        vec3 diffuse = strength * lamp * light.diffuse * lambert;
        vec3 specular = strength * step(1e-6, lambert) * Highlight(normal, toLight, toEye) * light.specular;
        int map = light.shadowMapIndex;
        if (light.shadowCasting == 1 && map >= 0 && map < MAX_SHADOW_MAPS) {
            PendingShadow shadow = PrepareShadow(light, normal, toLight);
            shadow.diffuse = diffuse;
            shadow.specular = specular;
            pending[map] = shadow;
        } else {
            sum.diffuse += diffuse;
            sum.specular += specular;
        }
    }

    float lit[MAX_SHADOW_MAPS];
    lit[0] = Pcf(shadowMap0, pending[0]);
    lit[1] = Pcf(shadowMap1, pending[1]);
    lit[2] = Pcf(shadowMap2, pending[2]);
    lit[3] = Pcf(shadowMap3, pending[3]);
    lit[4] = Pcf(shadowMap4, pending[4]);
    lit[5] = Pcf(shadowMap5, pending[5]);
    lit[6] = Pcf(shadowMap6, pending[6]);
    for (int k = 0; k < MAX_SHADOW_MAPS; ++k) {
        sum.diffuse += lit[k] * pending[k].diffuse;
        sum.specular += lit[k] * pending[k].specular;
    }
    return sum;
}

// Keeps colours below 0.6 as they are and rolls brighter ones off smoothly towards 1, so that
// ground right under a search light or the torch keeps its texture instead of clipping to
// flat white.
vec3 Shoulder(vec3 colour) {
    vec3 over = max(colour - 0.6, 0.0);
    return min(colour, 0.6) + 0.4 * (1.0 - exp(-over / 0.4));
}

vec3 Fog(vec3 colour) {
    float distance = length(viewPos - FragPos);
    float amount = clamp((distance - FOG_START) / (FOG_END - FOG_START), 0.0, 1.0);
    return mix(colour, HORIZON, FOG_MAX * amount * amount);
}

// ---------------------------------------------------------------------------------------------
// Render types. Each gets the diffuse texel, looked up once for all of them, and, where lit,
// the light at its surface normal.

vec4 shadeLit(vec4 texel, LightSum light) {
    vec3 specularMap = texture(material.specular, TexCoords).rgb;
    return vec4(Fog(Shoulder(texel.rgb * light.diffuse + specularMap * light.specular)), texel.a);
}

vec4 shadeSky(vec4 texel) {
    return vec4(texel.rgb, 1.0);
}

// The sea. The reflection camera renders the scene above the water from the eye mirrored in
// the surface, the refraction camera the scene below it from the eye itself; both textures
// are looked up where this fragment lies on the screen (the mirror image upside down), shifted
// by two drifting layers of the du/dv tile so the picture wobbles like a moving surface. A
// Fresnel term mixes them: looking down one sees into the murky water, at grazing angles the
// surface mirrors. The normal map, bent by the same distortion, adds the sun's glint and the
// lamps' highlights.
//
// The surface (its bent normal and the distortion) comes first, so that the one lighting
// evaluation of the fragment can use the water's normal; shadeWater() then mixes the picture.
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

vec4 shadeWater(WaterSurface surface, LightSum light) {
    vec3 normal = surface.normal;
    vec2 distortion = surface.distortion;
    vec2 screen = surface.screen;
    vec3 reflection = texture(reflectSampler, clamp(vec2(screen.x, 1.0 - screen.y) + distortion, 0.001, 0.999)).rgb;
    vec3 refraction = texture(refractSampler, clamp(screen + distortion, 0.001, 0.999)).rgb;

    vec3 toEye = normalize(viewPos - FragPos);
    float cosine = clamp(dot(toEye, normal), 0.0, 1.0);
    // Schlick's approximation with water's 2 % at normal incidence, on a softened curve so
    // that the mirror is already visible from the height of a person on the shore.
    float fresnel = clamp(0.02 + 0.98 * pow(1.0 - cosine, 2.5), 0.0, 0.95);

    vec3 below = mix(refraction * SEEN_THROUGH, MURK, 0.3);
    vec3 colour = mix(below, reflection * MIRROR_TINT, fresnel);

    // The sun mirrored in the waves.
    if (numDirLights > 0 && dot(lightTanSpace, lightTanSpace) > 1e-12) {
        vec3 toSun = normalize(-lightTanSpace);
        float glint = pow(max(dot(reflect(-toSun, normal), toEye), 0.0), 120.0);
        colour += 0.8 * glint * GLINT;
    }
    // Torch and search lights: their light on a dark, shiny surface.
    colour += (MURK * light.diffuse + 2.0 * light.specular) * 0.6;
    return vec4(Fog(Shoulder(colour)), 1.0);
}

vec3 Blood(vec3 colour) {
    // Half-way to losing (0.1) already reads as a warning; the loss threshold (0.2) is
    // mostly red.
    float amount = clamp(blood * 3.5, 0.0, 0.7);
    vec3 red = vec3(0.45 + 0.55 * dot(colour, vec3(0.30, 0.59, 0.11)), 0.02, 0.02);
    return mix(colour, red, amount);
}

void main() {
    vec4 texel = texture(material.diffuse, TexCoords);
    if (renderType == RENDER_SPRITE) {
        // Screen images keep their own colours, and the HUD is not tinted: its messages must
        // stay readable.
        if (texel.a < 0.01)
            discard;
        FragColor = texel;
        return;
    }
    // Cut-out foliage: fully transparent texels leave no depth behind.
    if (renderType == RENDER_LIT && texel.a < 0.01)
        discard;

    WaterSurface water = waterSurface();
    vec3 normal = renderType == RENDER_WATER ? water.normal : normalize(Normal);
    LightSum light = Lighting(normal);

    vec4 colour;
    if (renderType == RENDER_WATER)
        colour = shadeWater(water, light);
    else if (renderType == RENDER_SKYBOX)
        colour = shadeSky(texel);
    else
        colour = shadeLit(texel, light);
    FragColor = vec4(Blood(colour.rgb), colour.a);
}
