#version 330 core
// The CRT program's head: its inputs under the names the shared body uses.
// The program is this head, the shared body and its main.
#ifdef VULKAN
#extension GL_GOOGLE_include_directive : require
#include "present.glsl"
#else
uniform sampler2D u_tex;
uniform vec4 u_rect;      // x, y, w, h of the picture in texels (y = top row)
uniform vec2 u_tex_size;  // texture size in texels
uniform vec2 u_out_size;  // output size in pixels
uniform float u_lines;    // console lines of the picture
uniform float u_time;     // seconds

in vec2 v_uv;
out vec4 o_color;
#endif

#define SRC u_tex
#define RECT u_rect
#define TEX_SIZE u_tex_size
#define OUT_SIZE u_out_size
#define LINES u_lines
#define TIME u_time
