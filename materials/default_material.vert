#version 330 core
// Scene material, vertex stage. Every mesh of the game comes through here: lit models and
// terrain (renderType 0), screen sprites in pixel space (1), the sea (2) and the sky box (3).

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

const int RENDER_SPRITE = 1;
const int RENDER_SKYBOX = 3;

void main() {
    vec4 world = model * vec4(aPos, 1.0);
    FragPos = world.xyz;
    // The inverse transpose keeps normals perpendicular under the non-uniform scales of
    // placed objects.
    Normal = mat3(transpose(inverse(model))) * aNormal;
    TexCoords = aTexCoords;
    // The water cameras cut the scene at the sea surface; everyone else keeps all of it.
    gl_ClipDistance[0] = enableClipping == 1 ? dot(world, clippingPlane) : 1.0;

    if (renderType == RENDER_SPRITE) {
        gl_Position = hudProjection * world;
        // Pinned just behind the near plane: the HUD stays in front of the scene whatever
        // order the pass draws the meshes in.
        gl_Position.z = -gl_Position.w * 0.9999;
        ClipSpace = gl_Position;
        return;
    }
    if (renderType == RENDER_SKYBOX) {
        // The sky is infinitely far: the box is drawn around whichever camera renders, with
        // only its size and turn taken from the model. Centred on the water's mirror camera
        // too, the reflection then shows the horizon where a mirror would.
        vec3 direction = mat3(model) * aPos;
        world = vec4(viewPos + direction, 1.0);
        FragPos = world.xyz;
        // At infinity only the direction decides the side of the water plane: the mirror
        // camera keeps the sky above the horizon, the refraction camera the part below.
        gl_ClipDistance[0] = enableClipping == 1 ? dot(vec4(direction, 0.0), clippingPlane) : 1.0;
        gl_Position = projection * view * world;
        // Pushed to the back of the depth range: the box is smaller than the view distance
        // and would otherwise hide the far island and sea.
        gl_Position.z = gl_Position.w * 0.999999;
        ClipSpace = gl_Position;
        return;
    }
    gl_Position = projection * view * world;
    ClipSpace = gl_Position;
}
