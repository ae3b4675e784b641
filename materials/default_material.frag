#version 330 core
struct Material {
    sampler2D diffuse;
    sampler2D specular;
    float shininess;
};
uniform Material material;
uniform float blood;

in vec3 FragPos;
in vec3 Normal;
in vec2 TexCoords;
out vec4 FragColor;

void main() {
    vec4 colour = texture(material.diffuse, TexCoords);
    FragColor = vec4(mix(colour.rgb, vec3(1.0, 0.0, 0.0), blood), colour.a);
}
