// The hardware renderer's back-end operations that keep its scaled video
// memory in step with the software one.
#pragma once
#include "runtime/types.h"

// Starts a back end at the given scale; false when none can start.
bool hwr_backend_init(s32 scale);
void hwr_backend_shutdown();
void hwr_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void hwr_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram);
void hwr_backend_upload_all(const u16* vram);
void hwr_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
// Reads the rectangle of the scaled picture back into the software VRAM.
void hwr_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram);
// Starts a new depth frame.
void hwr_backend_clear();
// The image (0 when none) that holds the drawn picture of the VRAM rectangle,
// ready for sampling, with the rectangle in that image's pixels.
u32 hwr_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h);
// Draws the frame recorded in a slot again with its moving positions blended
// by t (0 the previous positions, 1 the recorded ones, up to 1.5 beyond) into
// an image of the display rectangle; returns it and its size, 0 when it cannot.
u32 hwr_backend_interpolate(s32 slot, float t, s32& out_w, s32& out_h);
// Whether the running back end can draw recorded frames again; frame
// interpolation stays off while it cannot.
bool hwr_interpolation_available();
