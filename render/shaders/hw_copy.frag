#version 330 core
// The copy program, fragment stage: image pixel P takes source texel (P - off) / scale.
uniform sampler2D u_src;
uniform int u_scale;
uniform ivec2 u_off;

out vec4 o_color;

void main() { o_color = texelFetch(u_src, (ivec2(gl_FragCoord.xy) - u_off) / u_scale, 0); }
