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
