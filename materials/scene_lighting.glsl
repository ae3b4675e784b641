// Scene material, fragment stage: the lights. A dim blue-violet ambient from the sun's ambient
// colour is the base light; the sun itself adds only a faint warm diffuse; the torch and the
// helicopters' search lights are strong warm-white cones with soft edges, distance attenuation
// and (for search lights) shadows (scene_shadows.glsl).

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

uniform DirLight dirLights[1];
uniform int numDirLights;
uniform SpotLight spotLights[MAX_SPOT_LIGHTS]; // lights beyond this many get no uniforms and do not light
uniform int numSpotLights;
uniform vec3 spotLightsAmbient; // the sum of every spot light's ambient
uniform int drawSpotLights[MAX_SPOT_LIGHTS]; // lamps without a shadow that may reach this draw
uniform int drawSpotLightCount;
uniform int drawShadowLights[MAX_SHADOW_MAPS]; // shadow-casting lamps that may reach this draw
uniform int drawShadowLightCount;

// The look of the dusk. The sun's configured ambient (brightness 1.0 by default) is tinted
// blue-violet so that unlit ground stays readable but clearly evening; lamps are warm.
const vec3 DUSK_AMBIENT = vec3(0.35, 0.38, 0.50);
const vec3 SUN_TINT = vec3(1.00, 0.62, 0.45);   // low, orange sun
const float SUN_DIFFUSE_GAIN = 4.0;             // the sun's 0.05 diffuse becomes a faint rim
const vec3 LAMP_TINT = vec3(1.00, 0.93, 0.80);  // warm white
const float LAMP_GAIN = 1.8;                    // lamps stand out against the dusk
const float SPECULAR_GAIN = 0.35;

// Light gathered at a point: `diffuse` multiplies the surface colour (ambient included),
// `specular` the specular map.
struct LightSum {
    vec3 diffuse;
    vec3 specular;
};

float Attenuation(float constant, float linear, float quadratic, float distance) {
    return 1.0 / max(constant + linear * distance + quadratic * distance * distance, 1e-4);
}

// x to the power "material.shininess", which the engine keeps at 2^SHININESS_SQUARINGS: a few
// multiplications instead of pow()'s logarithm and exponential. The loop's bound is a
// constant, so the compiler unrolls it.
float ShininessPower(float x) {
    for (int i = 0; i < SHININESS_SQUARINGS; ++i)
        x *= x;
    return x;
}

float Highlight(vec3 normal, vec3 toLight, vec3 toEye) {
    vec3 halfway = normalize(toLight + toEye);
    return SPECULAR_GAIN * ShininessPower(max(dot(normal, halfway), 0.0));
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
