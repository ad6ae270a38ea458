// The hardware renderer's back-end operations: they keep the back end's scaled
// VRAM in step with the software one and draw the batches into it. Each one
// goes to the Vulkan back end when the renderer kind is Vulkan and to the
// OpenGL back end otherwise. Coordinates are VRAM pixels.
#pragma once
#include "runtime/types.h"

// Starts a back end at the scale clamped to 1..9; false when it cannot start.
bool hwr_backend_init(s32 scale);
void hwr_backend_shutdown();
void hwr_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void hwr_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram);
void hwr_backend_upload_all(const u16* vram);
void hwr_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
// Reads the rectangle of the scaled picture back into the software VRAM.
void hwr_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram);
// The image that holds the picture of the VRAM rectangle, ready for sampling,
// and the rectangle in that image's pixels. The width is in VRAM pixels (a
// 24-bit picture's rows are one and a half times its width). A rectangle that
// reaches past VRAM's right or bottom edge wraps around to its left or top.
u32 hwr_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h);
// Starts a new depth frame.
void hwr_backend_clear();
bool hwr_backend_has_depth();
// Draws the frame recorded in a slot again with its moving positions blended
// by t (0 the previous positions, 1 the recorded ones, up to 1.5 beyond) into
// an image of the display rectangle; returns it and its size, 0 when it cannot.
u32 hwr_backend_interpolate(s32 slot, float t, s32& out_w, s32& out_h);
// Whether the running back end can draw recorded frames again; frame
// interpolation stays off while it cannot.
bool hwr_interpolation_available();
// Writes RGBA8 rows into a level (0-2) of the 8192 x 4096 high-resolution atlas.
bool hwr_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba);
// Puts a picture of w N x h N RGBA8 pixels over the VRAM rectangle.
void hwr_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba);

// One back end's implementations of the operations above.
struct HwrBackendOps {
    bool (*init)(s32 scale);
    void (*shutdown)();
    void (*fill)(s32 x, s32 y, s32 w, s32 h, u16 colour);
    void (*upload)(s32 x, s32 y, s32 w, s32 h, const u16* vram);
    void (*upload_all)(const u16* vram);
    void (*copy)(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
    void (*readback)(s32 x, s32 y, s32 w, s32 h, u16* vram);
    u32 (*display_image)(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h);
    void (*clear)();
    bool (*has_depth)();
    bool (*upload_hd)(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba);
    void (*show_screen)(s32 x, s32 y, s32 w, s32 h, const u8* rgba);
};
extern const HwrBackendOps gl_backend_ops;
extern const HwrBackendOps vk_backend_ops;

// The back end the operations reach for the current renderer kind.
const HwrBackendOps& hwr_backend_ops();
// Tests put a back end of their own in place of both (null gives them back).
void hwr_backend_override(const HwrBackendOps* ops);
