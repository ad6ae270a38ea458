// What the stand-in picture presentation was given, for tests to inspect.
#pragma once
#include <vector>

#include "render/present_frame.h"

struct PresentedUpload {
    std::vector<u32> pixels;
    s32 width, height;
    PresentOptions options;
};
struct PresentedImage {
    u32 image;
    s32 image_width, image_height, x, y, w, h, lines;
    PresentOptions options;
};
struct PresentFrameStandin {
    bool keep_pixels = true;               // copy the pixels of every upload (off for long runs)
    std::vector<PresentedUpload> uploads;  // every present_upload_frame, oldest first
    std::vector<PresentedImage> images;    // every present_frame
    int repeats = 0;
    int finishes = 0;
};
extern PresentFrameStandin present_frame_standin;
