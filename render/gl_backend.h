// The OpenGL 3.3 back end of the hardware renderer: the scaled VRAM in
// framebuffer objects, batches drawn with the draw program, uploads scaled
// from one staging texture by the copy program.
#pragma once
#include "render/gl_functions.h"
#include "render/hw_types.h"

bool gl_backend_init(s32 scale);
void gl_backend_shutdown();
void gl_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void gl_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram);
void gl_backend_upload_all(const u16* vram);
void gl_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
void gl_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram);
u32 gl_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h);
void gl_backend_clear_depth();
bool gl_backend_has_depth();
bool gl_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba);
void gl_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba);

// The context is about to be destroyed: what was made once in it is gone, and
// the next start in another context makes it again.
void gl_backend_forget_context(void* context);

// The installed callbacks: draw the batch; draw it and resolve the drawn rectangle.
void gl_flush();
void gl_flush_resolve();
// Draws vertices with the key into the bound framebuffer, whose image covers
// the VRAM rectangle (tx, ty, tw, th).
void gl_draw_batch(const HwVertex* vertices, u32 count, const HwBatchKey& key, u8 filter, s32 tx, s32 ty, s32 tw,
                   s32 th);
