#version 330 core
// Depth material, fragment stage. Only depth is written: the shadow framebuffer has no colour
// attachment. Slope and distance biases are applied where the map is read (scene material),
// so this pass stays as cheap as the software renderer allows.
void main() {
}
