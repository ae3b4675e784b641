// Scene material, fragment stage: what happens to a shaded colour on its way to the screen:
// the shoulder that keeps bright light from clipping, distance fog, the murk of the sea around
// an eye below it, and the red of being watched ("blood").

// HORIZON, the haze colour matching the sky box's horizon, comes from the engine.
const float FOG_START = 180.0;                  // world units from the eye
const float FOG_END = 780.0;                    // just inside the main camera's far plane
const float FOG_MAX = 0.85;

// Under the sea: everything takes the water's blue-green and fades into it within a few dozen
// units.
const vec3 WATER_FOG = vec3(0.06, 0.24, 0.26);
const vec3 WATER_ABSORB = vec3(0.45, 0.80, 0.78); // red goes first
const float WATER_CLEAR = 70.0;                   // world units until most is lost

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
