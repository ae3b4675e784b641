#version 330 core
// Scene material, vertex stage. Every mesh of the game comes through here: lit models and
// terrain (RENDER_LIT), screen sprites in pixel space (RENDER_SPRITE), the sea (RENDER_WATER)
// and the sky box (RENDER_SKYBOX); the engine defines these in front of the file.
//
// The render types pick their inputs with selects and share one transformation.

#include "scene_build.glsl"

layout (location = 0) in vec3 aPos;
layout (location = 1) in vec3 aNormal;
layout (location = 2) in vec2 aTexCoords;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 hudProjection;
uniform int renderType;
uniform vec4 clippingPlane;
uniform int enableClipping;
uniform vec3 viewPos;

out vec3 FragPos;    // world space
out vec3 Normal;     // world space, not normalised
out vec2 TexCoords;
out vec4 ClipSpace;  // the camera's clip position, for the water's projective lookups

void main() {
    bool sprite = RENDER_TYPE == RENDER_SPRITE;
    bool sky = RENDER_TYPE == RENDER_SKYBOX;
    mat3 turn = mat3(model);
    vec3 local = turn * aPos;
    // The sky is infinitely far: the box is drawn around whichever camera renders, with only
    // its size and turn taken from the model. Centred on the water's mirror camera too, the
    // reflection then shows the horizon where a mirror would.
    vec4 world = vec4(sky ? viewPos + local : local + model[3].xyz, 1.0);
    FragPos = world.xyz;
    // The cofactor matrix is the inverse transpose up to a positive factor (the normal is
    // normalised per fragment): it keeps normals perpendicular under non-uniform scales.
    mat3 cofactor = mat3(cross(turn[1], turn[2]), cross(turn[2], turn[0]), cross(turn[0], turn[1]));
    Normal = cofactor * aNormal * sign(determinant(turn));
    TexCoords = aTexCoords;

    // The water cameras cut the scene at the sea surface; everyone else keeps all of it. At
    // infinity only the direction decides the side: the mirror camera keeps the sky above the
    // horizon, the refraction camera the part below.
    vec4 clipped = sky ? vec4(local, 0.0) : world;
    gl_ClipDistance[0] = CLIPPING == 1 ? dot(clipped, clippingPlane) : 1.0;

    // Sprites are placed in window pixels by the HUD projection.
    vec4 position = sprite ? hudProjection * world : projection * (view * world);
    // Sprites are pinned just behind the near plane, so the HUD stays in front of the scene
    // whatever order the pass draws the meshes in; the sky is pushed to the back of the depth
    // range, since the box is smaller than the view distance and would hide the far island.
    position.z = sprite ? -position.w * 0.9999 : (sky ? position.w * 0.999999 : position.z);
    gl_Position = position;
    ClipSpace = position;
}
