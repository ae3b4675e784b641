// Scene material, fragment stage: the search lights' shadows, looked up in their depth maps
// with percentage-closer filtering.

// The samplers are named one by one: "shadowMap0" … "shadowMap6", on units UNIT_FIRST_SHADOW_MAP
// onwards, in the order of the shadow-casting spot lights.
#if MAX_SHADOW_MAPS != 7
#error "the shadow map samplers and GatherDepth() are written out for seven maps"
#endif
uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;
uniform sampler2D shadowMap2;
uniform sampler2D shadowMap3;
uniform sampler2D shadowMap4;
uniform sampler2D shadowMap5;
uniform sampler2D shadowMap6;
uniform sampler2D drawShadowMap; // the map of a draw's one search light: set to one of the above's units

// Where a fragment falls in one shadow-casting light's map.
struct ShadowSetup {
    vec2 uv;          // in the map
    float receiver;   // distance along the light's axis, minus the bias
    float a;          // window depth back to distance: distance = b / (2 depth - 1 + a)
    float b;
};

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
