// Stand-in picture presentation until the presentation back ends land: it
// draws nothing and records what it was given.
#include "render/present_frame_standin.h"

PresentFrameStandin present_frame_standin;

void present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options) {
    PresentedUpload u{{}, width, height, options};
    if (present_frame_standin.keep_pixels && width > 0 && height > 0)
        u.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    present_frame_standin.uploads.push_back(std::move(u));
}

void present_frame(u32 image, s32 image_width, s32 image_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                   const PresentOptions& options) {
    present_frame_standin.images.push_back({image, image_width, image_height, x, y, w, h, lines, options});
}

void present_repeat_last(const PresentOptions&) { present_frame_standin.repeats++; }
void present_finish() { present_frame_standin.finishes++; }
