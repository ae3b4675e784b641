// Scene material, fragment stage: what every render type reads, from the vertex stage and from
// the scene pass.

struct Material {
    sampler2D diffuse;  // the unit right after this run's shadow maps
    sampler2D specular; // the next one, or the diffuse map's without a specular map
    float shininess;
};

in vec3 FragPos;
in vec3 Normal;
in vec2 TexCoords;
in vec4 ClipSpace;

out vec4 FragColor;

uniform Material material;
uniform vec3 viewPos;
uniform int renderType;
uniform int enableClipping;        // 1 while a water camera renders
uniform float blood;
uniform int underWater;            // 1 while the main camera's eye is below the sea's plane
