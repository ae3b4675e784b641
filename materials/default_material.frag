#version 330 core
// Scene material, fragment stage: the island at dusk. A dim blue-violet ambient from the sun's
// ambient colour is the base light; the sun itself adds only a faint warm diffuse; the torch
// and the helicopters' search lights are strong warm-white cones with soft edges, distance
// attenuation and (for search lights) shadows with percentage-closer filtering. Distance fog
// fades everything towards the colour of the dusk horizon. "blood" tints the picture red.
//
// Written for Mesa's software renderer as much as for GPUs. llvmpipe shades 4 × 4 pixel blocks
// in SIMD lanes and runs both sides of a branch under a mask: a branch saves nothing unless a
// loop's trip count shrinks. So each draw's program holds only its render type's path (below),
// and the lamp loop runs only over the lamps whose cones can reach the draw, which the scene
// pass lists per draw: most draws get none of the search lights.
#ifdef GL_ARB_texture_gather
#extension GL_ARB_texture_gather : enable
#endif

// The scene pass builds this material once per render type and clipping state, defining
// SCENE_RENDER_TYPE and SCENE_CLIPPING: the compiler then keeps only that draw's path. Mesa's
// software renderer runs both sides of a branch on a uniform (under a mask, not as a jump),
// so one program for every render type would make each pixel pay for all of them. Without
// the definitions the material still serves every render type from its uniforms.
#ifdef SCENE_RENDER_TYPE
#define RENDER_TYPE SCENE_RENDER_TYPE
#define CLIPPING SCENE_CLIPPING
#else
#define RENDER_TYPE renderType
#define CLIPPING enableClipping
#endif
// How many lamps of each kind a build serves: 0 none, 1 exactly the first of the draw's list, 2
// any number, in a loop. The software renderer runs a loop's body once more than it turns, under
// a mask that lets nothing through, before it sees that every lane has left: a loop over one lamp
// costs as much as two, an empty one as much as one. So the scene pass builds the lit and water
// paths for each count (SCENE_LAMPS for the lamps without a shadow, SCENE_SEARCH_LIGHTS for the
// search lights) and binds the one a draw's lists need. Without the definitions both loops are
// there.
#ifndef SCENE_LAMPS
#define SCENE_LAMPS 2
#endif
#ifndef SCENE_SEARCH_LIGHTS
#define SCENE_SEARCH_LIGHTS 2
#endif

#define MAX_SPOT_LIGHTS 16 // lights beyond this many get no uniforms and do not light
// Texture units: the table in src/render/ShaderTable.h sets them; the numbers here follow it.
#define MAX_SHADOW_MAPS 7  // one sampler per shadow-casting spot light, units 0 … 6
#define SHADOW_MAP_SIZE 1024.0 // texels on a side of every search light's map

struct Material {
    sampler2D diffuse;  // the unit right after this run's shadow maps (0 … 7)
    sampler2D specular; // the next one (1 … 8), or the diffuse map's without a specular map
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
uniform vec3 spotLightsAmbient; // the sum of every spot light's ambient
uniform int drawSpotLights[MAX_SPOT_LIGHTS]; // lamps without a shadow that may reach this draw
uniform int drawSpotLightCount;
uniform int drawShadowLights[MAX_SHADOW_MAPS]; // shadow-casting lamps that may reach this draw
uniform int drawShadowLightCount;
uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;
uniform sampler2D shadowMap2;
uniform sampler2D shadowMap3;
uniform sampler2D shadowMap4;
uniform sampler2D shadowMap5;
uniform sampler2D shadowMap6;
uniform sampler2D drawShadowMap; // the map of a draw's one search light: set to one of the above's units
uniform vec3 viewPos;
uniform int renderType;
uniform int enableClipping;        // 1 while a water camera renders
uniform float blood;
uniform int underWater;            // 1 while the main camera's eye is below the sea's plane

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

// Under the sea: everything takes the water's blue-green and fades into it within a few dozen
// units; the surface overhead is a bright, rippling ceiling.
const vec3 WATER_FOG = vec3(0.06, 0.24, 0.26);
const vec3 WATER_ABSORB = vec3(0.45, 0.80, 0.78); // red goes first
const float WATER_CLEAR = 70.0;                   // world units until most is lost
const vec3 UNDERSIDE = vec3(0.22, 0.46, 0.48);

// ---------------------------------------------------------------------------------------------
// Light gathered at a point: `diffuse` multiplies the surface colour (ambient included),
// `specular` the specular map.

struct LightSum {
    vec3 diffuse;
    vec3 specular;
};

// Where a fragment falls in one shadow-casting light's map.
struct ShadowSetup {
    vec2 uv;          // in the map
    float receiver;   // distance along the light's axis, minus the bias
    float a;          // window depth back to distance: distance = b / (2 depth - 1 + a)
    float b;
};

// ---------------------------------------------------------------------------------------------
// Shadows

// The 2 × 2 depth texels around `uv` in `map`, as textureGather orders them:
// (0, 1), (1, 1), (1, 0), (0, 0).
vec4 Gather(sampler2D map, vec2 uv) {
#ifdef GL_ARB_texture_gather
    return textureGather(map, uv);
#else
    vec2 texel = uv * SHADOW_MAP_SIZE - 0.5;
    ivec2 base = ivec2(floor(texel));
    ivec2 top = ivec2(SHADOW_MAP_SIZE) - 1;
    ivec2 p00 = clamp(base, ivec2(0), top), p11 = clamp(base + 1, ivec2(0), top);
    ivec2 p01 = ivec2(p00.x, p11.y), p10 = ivec2(p11.x, p00.y);
    return vec4(texelFetch(map, p01, 0).r, texelFetch(map, p11, 0).r, texelFetch(map, p10, 0).r,
                texelFetch(map, p00, 0).r);
#endif
}

// The depth texels of shadow map number `map`. A build for one search light finds its map in
// "drawShadowMap". Otherwise: GLSL 3.30 indexes samplers only by constants, hence the chain,
// every link of which the software renderer runs for every pixel.
vec4 GatherDepth(int map, vec2 uv) {
#if SCENE_SEARCH_LIGHTS == 1
    return Gather(drawShadowMap, uv);
#else
    if (map == 0) return Gather(shadowMap0, uv);
    else if (map == 1) return Gather(shadowMap1, uv);
    else if (map == 2) return Gather(shadowMap2, uv);
    else if (map == 3) return Gather(shadowMap3, uv);
    else if (map == 4) return Gather(shadowMap4, uv);
    else if (map == 5) return Gather(shadowMap5, uv);
    else return Gather(shadowMap6, uv);
#endif
}

// Fraction of light that passes, from the 2 × 2 texels around the fragment's place in the map,
// each compared with the receiver and weighted bilinearly: a one-texel soft edge instead of
// stair steps.
//
// The light's projection is a perspective one, whose stored depths crowd towards 1 at the
// ranges the helicopters work at (100–300 units). Depths are therefore compared as distances
// along the light's axis, and the bias is given in world units.
float Pcf(int map, ShadowSetup shadow) {
    vec2 f = fract(shadow.uv * SHADOW_MAP_SIZE - 0.5);
    vec4 depth = GatherDepth(map, shadow.uv);
    vec4 denominator = depth * 2.0 - 1.0 + shadow.a;
    vec4 occluder = shadow.b / max(abs(denominator), 1e-7) * sign(denominator);
    // A cleared texel (depth 1) holds no occluder.
    vec4 lit = max(step(vec4(shadow.receiver), occluder), step(vec4(1.0), depth));
    return mix(mix(lit.w, lit.z, f.x), mix(lit.x, lit.y, f.x), f.y);
}

// Where the fragment falls in a shadow-casting light's map, with the slope-scaled bias: one
// map texel's footprint at the fragment's distance, grown with the slope of the surface as
// seen from the light. That removes acne without lifting shadows off their casters.
// Returns false where nothing can shadow the fragment (behind the light, outside its map).
bool PrepareShadow(mat4 m, vec3 normal, vec3 toLight, out ShadowSetup shadow) {
    vec4 row1 = vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    vec4 row2 = vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
    vec4 row3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    // For projection × view: clip.z = -a·clip.w + b, and clip.w is the distance along the axis.
    float axisLength2 = max(dot(row3.xyz, row3.xyz), 1e-12);
    shadow.a = -dot(row2.xyz, row3.xyz) / axisLength2;
    shadow.b = row2.w + shadow.a * row3.w;

    vec4 clip = m * vec4(FragPos, 1.0);
    float distance = clip.w;
    vec2 uv = clip.xy / max(abs(distance), 1e-6) * 0.5 + 0.5;
    // Row 1 of the projection is 1 / tan(fov / 2) along the view's unit up axis.
    float texelWorld = 2.0 * distance / (max(length(row1.xyz), 1e-6) * SHADOW_MAP_SIZE);
    float cosine = clamp(dot(normal, toLight), 0.05, 1.0);
    float tangent = min(sqrt(1.0 - cosine * cosine) / cosine, 6.0);
    float bias = texelWorld * (1.5 + 1.5 * tangent) + 0.02;
    shadow.receiver = distance - bias;
    shadow.uv = uv;
    return distance > 0.0 && all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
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
        if (CLIPPING != 1)
            sum.specular += step(1e-6, lambert) * Highlight(normal, toLight, toEye) * sun.specular;
    }
    return sum;
}

// One spot light's diffuse and highlight at this fragment; `withShadow` (a constant at each
// call) adds its shadow lookup.
void AddSpotLight(int i, vec3 normal, vec3 toEye, bool withShadow, inout LightSum sum) {
    vec3 lamp = LAMP_GAIN * LAMP_TINT;
    vec3 offset = spotLights[i].position - FragPos;
    float distance = length(offset);
    vec3 toLight = offset / max(distance, 1e-4);
    vec3 aim = spotLights[i].direction;
    // A light aimed at its own position has no direction and so no cone.
    float aimed = step(1e-12, dot(aim, aim));
    float theta = dot(toLight, normalize(-aim + vec3(0.0, 0.0, 1e-9)));
    float outer = spotLights[i].outerCutOff;
    float band = max(spotLights[i].cutOff - outer, 1e-4);
    float cone = aimed * smoothstep(0.0, 1.0, clamp((theta - outer) / band, 0.0, 1.0));
    float lambert = max(dot(normal, toLight), 0.0);
    // Outside the cone or facing away the light adds nothing.
    if (cone * lambert > 0.0) {
        float strength = cone * Attenuation(spotLights[i].constant, spotLights[i].linear,
                                            spotLights[i].quadratic, distance);
        sum.diffuse += strength * lambert * lamp * spotLights[i].diffuse;
        // The water cameras' pictures reach the screen only wobbled and mixed into the sea:
        // there a lamp's pool of light is kept, its highlight and its shadows are not worth
        // their cost.
        if (CLIPPING != 1) {
            if (withShadow) {
                int map = spotLights[i].shadowMapIndex;
                ShadowSetup shadow;
                if (spotLights[i].shadowCasting == 1 && map >= 0 && map < MAX_SHADOW_MAPS &&
                    PrepareShadow(spotLights[i].spaceMatrix, normal, toLight, shadow)) {
                    float lit = Pcf(map, shadow);
                    sum.diffuse -= (1.0 - lit) * strength * lambert * lamp * spotLights[i].diffuse;
                    strength *= lit;
                }
            }
            sum.specular += strength * Highlight(normal, toLight, toEye) * spotLights[i].specular;
        }
    }
}

// All lights at this fragment.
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

    // Every lamp's ambient reaches every surface; the rest of a lamp's light only the draws
    // its cone can reach, which the scene pass lists for each draw: the lamps without a shadow
    // in "drawSpotLights", the search lights in "drawShadowLights". Two loops, so that the
    // torch's light never runs the shadow lookup.
    sum.diffuse += spotLightsAmbient;
#if SCENE_LAMPS == 1
    AddSpotLight(drawSpotLights[0], normal, toEye, false, sum);
#elif SCENE_LAMPS == 2
    int lamps = min(min(drawSpotLightCount, numSpotLights), MAX_SPOT_LIGHTS);
    for (int k = 0; k < lamps; ++k)
        AddSpotLight(drawSpotLights[k], normal, toEye, false, sum);
#endif
#if SCENE_SEARCH_LIGHTS == 1
    AddSpotLight(drawShadowLights[0], normal, toEye, true, sum);
#elif SCENE_SEARCH_LIGHTS == 2
    int searchLights = min(min(drawShadowLightCount, numSpotLights), MAX_SHADOW_MAPS);
    for (int k = 0; k < searchLights; ++k)
        AddSpotLight(drawShadowLights[k], normal, toEye, true, sum);
#endif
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
    // The water cameras gather no highlights (see Lighting), so they need no specular map.
    vec3 specularMap = vec3(0.0);
#if defined(SCENE_SPECULAR_MAP) && SCENE_SPECULAR_MAP == 0
    // A mesh without a specular map has its diffuse texture bound in its place: the texel
    // already read is the same one.
    if (CLIPPING != 1)
        specularMap = texel.rgb;
#else
    if (CLIPPING != 1)
        specularMap = texture(material.specular, TexCoords).rgb;
#endif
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

// The surface seen from below: the light of the evening sky through the ripples. (Neither
// water camera's picture fits this side: both look at the world above.)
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

vec3 UnderWater(vec3 colour) {
    float distance = length(viewPos - FragPos);
    float murk = 1.0 - exp(-distance / WATER_CLEAR);
    return mix(colour * WATER_ABSORB, WATER_FOG, murk);
}

vec3 Blood(vec3 colour) {
    // Half-way to losing (0.1) already reads as a warning; the loss threshold (0.2) is
    // mostly red.
    float amount = clamp(blood * 3.5, 0.0, 0.7);
    vec3 red = vec3(0.45 + 0.55 * dot(colour, vec3(0.30, 0.59, 0.11)), 0.02, 0.02);
    return mix(colour, red, amount);
}

void main() {
    vec4 colour;
    if (RENDER_TYPE == RENDER_WATER) {
        // The sea shades itself; its diffuse texture is never looked at.
        WaterSurface water = waterSurface();
        colour = shadeWater(water, Lighting(water.normal));
    } else {
        vec4 texel = texture(material.diffuse, TexCoords);
        // Cut-out foliage and the transparent parts of screen images leave no depth behind.
        if (texel.a < 0.01 && (RENDER_TYPE == RENDER_LIT || RENDER_TYPE == RENDER_SPRITE))
            discard;
        if (RENDER_TYPE == RENDER_SPRITE)
            colour = texel;
        else if (RENDER_TYPE == RENDER_SKYBOX)
            colour = shadeSky(texel); // the sky is its own light: no lamp, no fog
        else
            colour = shadeLit(texel, Lighting(normalize(Normal)));
    }
    // Screen images keep their own colours, and the HUD is not tinted: its messages must stay
    // readable. The water cameras' pictures never show the eye's own water.
    if (RENDER_TYPE != RENDER_SPRITE && CLIPPING != 1 && underWater == 1)
        colour.rgb = UnderWater(colour.rgb);
    FragColor = RENDER_TYPE == RENDER_SPRITE ? colour : vec4(Blood(colour.rgb), colour.a);
}
