// Presenting a picture in the window: a frame of 32-bit pixels from the CPU or
// a rectangle of a hardware-renderer image, drawn in the aspect rectangle with
// the scaler, CRT and FXAA passes, and the end of the window's frame.
#pragma once
#include "runtime/types.h"

// What every presented picture is drawn with.
struct PresentOptions {
    s32 aspect = 0;  // 0 4:3, 1 16:9, 2 16:10, 3 stretch to the window, 4 21:9, 5 32:9
    u8 crt = 0;      // the CRT filter replaces the scaler
    u8 fxaa = 0;     // an FXAA pass follows the scaler
};

// Pixels are 0x00RRGGBB words, rows top first; the whole image is the picture.
void present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options);
// The rectangle (x, y, w, h) of a hardware-renderer image; `lines` is the
// console height of the picture.
void present_frame(u32 image, s32 image_width, s32 image_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                   const PresentOptions& options);
// The last presented picture again (black when there is none yet).
void present_repeat_last(const PresentOptions& options);
// Shows the window's frame; called last, after the overlays.
void present_finish();
