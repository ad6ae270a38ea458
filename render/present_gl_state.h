// The OpenGL presentation's objects, all of the window's context.
#pragma once
#include <vector>

#include "render/gl_functions.h"
#include "runtime/types.h"

struct GlPresentProgram {
    GLuint id = 0;
    GLint u_tex = -1, u_rect = -1, u_tex_size = -1, u_out_size = -1, u_lines = -1, u_time = -1, u_px = -1;
};

struct GlPresentTexture {
    GLuint id = 0;
    s32 width = 0, height = 0;
};

struct GlPresent {
    void* context = nullptr;
    GlPresentProgram scaler, crt, fxaa, copy;
    GLuint vao = 0, vbo = 0;  // the unit quad
    GlPresentTexture frame;   // pictures uploaded from the CPU
    GLuint fxaa_fbo = 0;
    GlPresentTexture fxaa_image;  // the scaler's output when FXAA follows
    GlPresentTexture overlay;
    std::vector<u8> overlay_bands;  // per band of the overlay surface: the texture holds something there
    GlPresentTexture slots[2];
};
extern GlPresent glp;

// A 2-D texture of 8-bit RGBA with linear filtering, clamped at its edges.
GLuint gl_present_texture(s32 width, s32 height);
// Draws the unit quad into the current viewport with the program in use.
void gl_present_quad();
// Blending of the overlay and the pictures: colour by the source's alpha,
// alpha replaced by the source's.
void gl_present_blend_on();
