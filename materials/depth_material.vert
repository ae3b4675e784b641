#version 330 core
// Depth material, vertex stage: the shadow camera's projection × view × model in one matrix.
layout (location = 0) in vec3 aPos;
uniform mat4 MVP;
void main() {
    gl_Position = MVP * vec4(aPos, 1.0);
}
