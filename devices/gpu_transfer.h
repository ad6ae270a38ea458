// GP0 commands that move pixels without drawing: uploads, downloads, fills and
// VRAM-to-VRAM copies.
#pragma once
#include "runtime/types.h"

void gpu_upload_start(const u32* words);
// Two pixels of the active upload, low half first.
void gpu_upload_word(u32 word);
void gpu_download_start(const u32* words);
// Two pixels of the active download, low half first.
u32 gpu_download_word();
void gpu_fill(const u32* words);
// The pixels an upload in progress has written so far exist only in the
// software VRAM: this hands them to the hardware renderer, so that reading
// its picture back does not lose them.
void gpu_upload_hand_over_partial();
void gpu_copy(const u32* words);
