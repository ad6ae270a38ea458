// The OpenGL back end's objects.
#pragma once
#include "render/gl_functions.h"
#include "runtime/types.h"

struct GlBackend {
    // Made at the first start in a context and kept for that context's life.
    void* context = nullptr;
    GLuint draw_program = 0, copy_program = 0;
    GLint u_scale = -1, u_texwin = -1, u_pass = -1, u_set_mask = -1, u_filter = -1, u_vram = -1, u_hd = -1,
          u_origin = -1;
    GLint u_src = -1, u_copy_scale = -1, u_off = -1;
    GLuint vao = 0, vbo = 0;
    GLuint staging = 0;  // 1024 x 512 at scale 1, for uploads
    // Of a running back end.
    GLuint sampled = 0, sampled_fbo = 0;  // what shaders sample
    GLuint draw_tex = 0, msaa_colour = 0, draw_fbo = 0;  // what batches draw into
    GLuint depth = 0;
    GLuint hd = 0;  // the replacement atlas, made on first use
    GLuint display_tex = 0, display_fbo = 0;  // a display area that wraps, made on first use
    s32 samples = 1;
};
extern GlBackend glb;

// Draws the uploads that wait into both images; every operation that uses
// the images runs it first (through the flush).
void gl_apply_uploads();
// Forgets the waiting uploads (the images are going).
void gl_drop_uploads();

// Draws a texture into the VRAM rectangle of the draw image with the copy
// program: image pixel P takes texel (P - offset) / scale.
void gl_draw_image_quad(GLuint texture, s32 offset_x, s32 offset_y, s32 scale, s32 x, s32 y, s32 w, s32 h,
                        GLuint target_fbo);
