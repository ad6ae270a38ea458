#version 330 core
// The copy program, vertex stage: positions are VRAM pixels of the whole image.
layout(location = 0) in vec2 a_pos;

void main() { gl_Position = vec4(a_pos.x / 512.0 - 1.0, a_pos.y / 256.0 - 1.0, 0.0, 1.0); }
