// The hardware renderer's frame recording for interpolation: what the GPU
// tells it about video-memory writes and display lists.
#pragma once
#include "runtime/types.h"

void hwr_record_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void hwr_record_vram_write(s32 x, s32 y, s32 w, s32 h);
void hwr_record_list_start();
