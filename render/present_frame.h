// Presenting a picture in the window: a frame of 32-bit pixels from the CPU or
// a rectangle of a hardware-renderer image, drawn in the aspect rectangle with
// the scaler, CRT and FXAA passes; the UI overlay and the two overlay pictures
// over it; screenshots; and the end of the window's frame. Every call goes to
// the presentation of the current renderer kind and does nothing while that
// presentation has not started.
#pragma once
#include "runtime/types.h"

struct SDL_Renderer;

// What every presented picture is drawn with.
struct PresentOptions {
    s32 aspect = 0;  // 0 4:3, 1 16:9, 2 16:10, 3 stretch to the window, 4 21:9, 5 32:9
    u8 crt = 0;      // the CRT filter replaces the scaler
    u8 fxaa = 0;     // an FXAA pass follows the scaler (ignored with the CRT filter)
};

// Pixels are 0x00RRGGBB words, rows top first; the whole image is the picture.
void present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options);
// The rectangle (x, y, w, h) of a hardware-renderer image; `lines` is the
// console height of the picture.
void present_frame(u32 image, s32 image_width, s32 image_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                   const PresentOptions& options);
// The last presented picture again (black when there is none yet).
void present_repeat_last(const PresentOptions& options);

// The UI overlay's renderer, cleared to transparent, with 640 x 480 units
// covering its surface; null while no presentation runs.
SDL_Renderer* present_overlay_begin();
// Blends the overlay over the window in the largest centred 4:3 rectangle.
void present_overlay_end();
// Draws a picture (0xAARRGGBB words, rows top first) 1:1 with alpha blending,
// its lower-left corner x pixels from the window's left and y from its bottom.
// Slot 0 for slot values of 0 and below, else slot 1; the pixels are uploaded
// when the slot's size changed or `upload` is true.
void present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload);

// Shows the window's frame; called last, after the overlays.
void present_finish();
// Writes the window's picture as it is now as a BMP file; true only when the
// whole file was written ("screenshot saved to ..." or "screenshot ... failed"
// in the log).
bool present_screenshot(const char* path);
