#version 330 core
// Scene material, fragment stage: the island at dusk. Lamps and the sun light the lit meshes
// and the sea (scene_lighting.glsl), the search lights with shadows (scene_shadows.glsl);
// distance fog fades everything towards the colour of the dusk horizon, and "blood" tints the
// picture red (scene_finish.glsl). The sea shades itself (scene_water.glsl).
//
// Written for Mesa's software renderer as much as for GPUs. llvmpipe shades 4 × 4 pixel blocks
// in SIMD lanes and runs both sides of a branch under a mask: a branch saves nothing unless a
// loop's trip count shrinks. So each draw's program holds only its render type's path
// (scene_build.glsl), and the lamp loop runs only over the lamps whose cones can reach the
// draw, which the scene pass lists per draw: most draws get none of the search lights.
//
// The engine defines the limits, render types and texture units it shares with this material
// (MAX_SPOT_LIGHTS, RENDER_WATER, UNIT_REFLECTION, …) in front of it; the parts below come in
// where they are included, each once.
#ifdef GL_ARB_texture_gather
#extension GL_ARB_texture_gather : enable
#endif

#include "scene_build.glsl"
#include "scene_inputs.glsl"
#include "scene_shadows.glsl"
#include "scene_lighting.glsl"
#include "scene_finish.glsl"
#include "scene_water.glsl"
#include "scene_ground_detail.glsl"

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

void main() {
    vec4 colour;
    if (RENDER_TYPE == RENDER_WATER) {
        // The sea shades itself; its diffuse texture is never looked at.
        WaterSurface water = waterSurface();
        colour = shadeWater(water, Lighting(water.normal));
    } else {
        vec4 texel = texture(material.diffuse, TexCoords);
#if SCENE_GROUND_DETAIL == 1
        texel.rgb *= GroundDetailFactor();
#endif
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
