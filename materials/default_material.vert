#version 330 core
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

out vec3 FragPos;
out vec3 Normal;
out vec2 TexCoords;

void main() {
    vec4 world = model * vec4(aPos, 1.0);
    FragPos = world.xyz;
    Normal = mat3(model) * aNormal;
    TexCoords = aTexCoords;
    gl_ClipDistance[0] = enableClipping == 1 ? dot(world, clippingPlane) : 1.0;
    if (renderType == 1)
        gl_Position = hudProjection * world;
    else
        gl_Position = projection * view * world;
}
