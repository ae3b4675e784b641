#version 330 core
// Scene material, fragment stage: the island at dusk. A dim blue-violet ambient from the sun's
// ambient colour is the base light; the sun itself adds only a faint warm diffuse; the torch
// and the helicopters' search lights are strong warm-white cones with soft edges, distance
// attenuation and (for search lights) shadows filtered over 3 × 3 texels. Distance fog fades
// everything towards the colour of the dusk horizon. "blood" tints the picture red.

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

// ---------------------------------------------------------------------------------------------
// Shadows

// GLSL 3.30 cannot index an array of samplers with a variable, so the seven maps are named.
float ShadowDepth(int index, vec2 uv) {
    // Nearest filtering, no mipmaps: an explicit level keeps this legal in varying control flow.
    if (index == 0) return textureLod(shadowMap0, uv, 0.0).r;
    if (index == 1) return textureLod(shadowMap1, uv, 0.0).r;
    if (index == 2) return textureLod(shadowMap2, uv, 0.0).r;
    if (index == 3) return textureLod(shadowMap3, uv, 0.0).r;
    if (index == 4) return textureLod(shadowMap4, uv, 0.0).r;
    if (index == 5) return textureLod(shadowMap5, uv, 0.0).r;
    return textureLod(shadowMap6, uv, 0.0).r;
}

vec2 ShadowMapSize(int index) {
    if (index == 0) return vec2(textureSize(shadowMap0, 0));
    if (index == 1) return vec2(textureSize(shadowMap1, 0));
    if (index == 2) return vec2(textureSize(shadowMap2, 0));
    if (index == 3) return vec2(textureSize(shadowMap3, 0));
    if (index == 4) return vec2(textureSize(shadowMap4, 0));
    if (index == 5) return vec2(textureSize(shadowMap5, 0));
    return vec2(textureSize(shadowMap6, 0));
}

// Fraction of the light that reaches the fragment (1 lit, 0 in shadow).
//
// The light's projection is a perspective one, whose stored depths crowd towards 1 at the
// ranges the helicopters work at (100–300 units). Both depths are therefore compared as
// distances along the light's axis, and the bias is given in world units: one shadow-map
// texel's footprint at the fragment's distance, grown with the slope of the surface as seen
// from the light. That removes acne on the ground without lifting the shadows off their
// casters (peter-panning stays below a texel or two).
float ShadowFactor(SpotLight light, vec3 normal, vec3 toLight) {
    mat4 m = light.spaceMatrix;
    vec4 row1 = vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
    vec4 row2 = vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
    vec4 row3 = vec4(m[0][3], m[1][3], m[2][3], m[3][3]);
    // For projection × view: clip.z = -a·clip.w + b and clip.w = distance along the axis.
    float axisLength2 = dot(row3.xyz, row3.xyz);
    if (axisLength2 < 1e-12)
        return 1.0;
    float a = -dot(row2.xyz, row3.xyz) / axisLength2;
    float b = row2.w + a * row3.w;

    vec4 clip = m * vec4(FragPos, 1.0);
    float distance = clip.w;
    if (distance <= 0.0)
        return 1.0; // behind the light
    vec3 ndc = clip.xyz / distance;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0; // outside the map: the light's cone does not reach it anyway

    int index = light.shadowMapIndex;
    vec2 size = ShadowMapSize(index);
    // Row 1 of the projection is 1 / tan(fov / 2) along the view's unit up axis.
    float focal = length(row1.xyz);
    float texelWorld = 2.0 * distance / (focal * size.x);
    float cosine = clamp(dot(normal, toLight), 0.05, 1.0);
    float tangent = min(sqrt(1.0 - cosine * cosine) / cosine, 6.0);
    float bias = texelWorld * (1.5 + 1.5 * tangent) + 0.02;

    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float stored = ShadowDepth(index, uv + vec2(x, y) / size);
            // Window depth back to distance: ndc = -a + b / distance.
            float storedNdc = stored * 2.0 - 1.0;
            float denominator = storedNdc + a;
            float occluder = abs(denominator) < 1e-7 ? 1e9 : b / denominator;
            // A cleared (1.0) texel has no occluder.
            if (stored >= 1.0 || distance - bias <= occluder)
                lit += 1.0;
        }
    }
    return lit / 9.0;
}

// ---------------------------------------------------------------------------------------------
// Lights

float Attenuation(float constant, float linear, float quadratic, float distance) {
    return 1.0 / max(constant + linear * distance + quadratic * distance * distance, 1e-4);
}

vec3 Specular(vec3 normal, vec3 toLight, vec3 toEye, vec3 colour, vec3 specularMap) {
    vec3 halfway = normalize(toLight + toEye);
    float shine = pow(max(dot(normal, halfway), 0.0), material.shininess);
    return SPECULAR_GAIN * shine * colour * specularMap;
}

vec3 SunLight(vec3 normal, vec3 toEye, vec3 albedo, vec3 specularMap) {
    DirLight sun = dirLights[0];
    vec3 ambient = sun.ambient * DUSK_AMBIENT * albedo;
    if (dot(sun.direction, sun.direction) < 1e-12)
        return ambient;
    vec3 toLight = normalize(-sun.direction);
    float diffuse = max(dot(normal, toLight), 0.0);
    return ambient + SUN_DIFFUSE_GAIN * diffuse * sun.diffuse * SUN_TINT * albedo +
           Specular(normal, toLight, toEye, sun.specular, specularMap) * step(0.0, dot(normal, toLight));
}

vec3 SpotLightContribution(SpotLight light, vec3 normal, vec3 toEye, vec3 albedo, vec3 specularMap) {
    vec3 ambient = light.ambient * albedo;
    // A light aimed at its own position has no direction and so no cone.
    if (dot(light.direction, light.direction) < 1e-12)
        return ambient;
    vec3 offset = light.position - FragPos;
    float distance = length(offset);
    if (distance < 1e-4)
        return ambient;
    vec3 toLight = offset / distance;
    float theta = dot(toLight, normalize(-light.direction));
    float band = max(light.cutOff - light.outerCutOff, 1e-4);
    float cone = smoothstep(0.0, 1.0, clamp((theta - light.outerCutOff) / band, 0.0, 1.0));
    float lambert = max(dot(normal, toLight), 0.0);
    if (cone <= 0.0 || lambert <= 0.0)
        return ambient;
    float strength = cone * Attenuation(light.constant, light.linear, light.quadratic, distance);
    // Shadows are looked up only where the cone actually lights something.
    if (light.shadowCasting == 1 && light.shadowMapIndex >= 0 && light.shadowMapIndex < MAX_SHADOW_MAPS)
        strength *= ShadowFactor(light, normal, toLight);
    vec3 lamp = LAMP_GAIN * LAMP_TINT;
    return ambient + strength * (lamp * light.diffuse * lambert * albedo +
                                 Specular(normal, toLight, toEye, light.specular, specularMap));
}

vec3 Lighting(vec3 normal, vec3 albedo, vec3 specularMap) {
    vec3 toEye = normalize(viewPos - FragPos);
    vec3 colour = numDirLights > 0 ? SunLight(normal, toEye, albedo, specularMap) : vec3(0.0);
    int count = min(numSpotLights, MAX_SPOT_LIGHTS);
    for (int i = 0; i < count; ++i)
        colour += SpotLightContribution(spotLights[i], normal, toEye, albedo, specularMap);
    return colour;
}

// Keeps colours below 0.8 as they are and rolls brighter ones off smoothly towards 1, so that
// the centre of a near search light keeps some texture instead of clipping to flat white.
vec3 Shoulder(vec3 colour) {
    vec3 over = max(colour - 0.8, 0.0);
    return min(colour, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

vec3 Fog(vec3 colour) {
    float distance = length(viewPos - FragPos);
    float amount = clamp((distance - FOG_START) / (FOG_END - FOG_START), 0.0, 1.0);
    return mix(colour, HORIZON, FOG_MAX * amount * amount);
}

// ---------------------------------------------------------------------------------------------
// Render types

vec4 shadeLit() {
    vec4 texel = texture(material.diffuse, TexCoords);
    // Cut-out foliage: fully transparent texels leave no depth behind.
    if (texel.a < 0.01)
        discard;
    vec3 specularMap = texture(material.specular, TexCoords).rgb;
    vec3 normal = normalize(Normal);
    return vec4(Fog(Shoulder(Lighting(normal, texel.rgb, specularMap))), texel.a);
}

vec4 shadeSprite() {
    vec4 texel = texture(material.diffuse, TexCoords);
    if (texel.a < 0.01)
        discard;
    return texel;
}

vec4 shadeSky() {
    return vec4(texture(material.diffuse, TexCoords).rgb, 1.0);
}

// The sea. The reflection camera renders the scene above the water from the eye mirrored in
// the surface, the refraction camera the scene below it from the eye itself; both textures
// are looked up where this fragment lies on the screen (the mirror image upside down), shifted
// by two drifting layers of the du/dv tile so the picture wobbles like a moving surface. A
// Fresnel term mixes them: looking down one sees into the murky water, at grazing angles the
// surface mirrors. The normal map, bent by the same distortion, adds the sun's glint and the
// lamps' highlights.
vec4 shadeWater() {
    const float TILES = 60.0;         // du/dv and normal tiles across the sea (about 34 units each)
    const float WAVE_SPEED = 10.0;    // "waveOffset" grows 0.003 per second: about 1 unit per second
    const float DISTORTION = 0.012;   // screen-space shift of the lookups at full strength
    const float NORMAL_FLATTEN = 0.35; // the maps' slopes are steep for a calm evening sea
    const vec3 MURK = vec3(0.02, 0.08, 0.10);      // what deep water shows of itself
    const vec3 SEEN_THROUGH = vec3(0.55, 0.75, 0.80); // light lost on the way through the water
    const vec3 MIRROR_TINT = vec3(0.80, 0.88, 0.95);
    const vec3 GLINT = vec3(1.00, 0.72, 0.50);     // the low evening sun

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

    vec3 reflection = texture(reflectSampler, clamp(vec2(screen.x, 1.0 - screen.y) + distortion, 0.001, 0.999)).rgb;
    vec3 refraction = texture(refractSampler, clamp(screen + distortion, 0.001, 0.999)).rgb;

    // Normal map: red along x, green along z, blue up.
    vec3 mapped = texture(normalSampler, bent).rbg * 2.0 - 1.0;
    vec3 normal = normalize(vec3(mapped.x * NORMAL_FLATTEN, max(mapped.y, 0.1), mapped.z * NORMAL_FLATTEN));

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
    colour += Lighting(normal, MURK, vec3(2.0)) * 0.6;
    return vec4(Fog(Shoulder(colour)), 1.0);
}

vec3 Blood(vec3 colour) {
    // Half-way to losing (0.1) already reads as a warning; the loss threshold (0.2) is
    // mostly red.
    float amount = clamp(blood * 3.5, 0.0, 0.9);
    vec3 red = vec3(0.45 + 0.55 * dot(colour, vec3(0.30, 0.59, 0.11)), 0.02, 0.02);
    return mix(colour, red, amount);
}

void main() {
    vec4 colour;
    if (renderType == RENDER_SPRITE) {
        // The HUD is not tinted: its messages must stay readable.
        FragColor = shadeSprite();
        return;
    }
    if (renderType == RENDER_WATER)
        colour = shadeWater();
    else if (renderType == RENDER_SKYBOX)
        colour = shadeSky();
    else
        colour = shadeLit();
    FragColor = vec4(Blood(colour.rgb), colour.a);
}
