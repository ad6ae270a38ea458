// A presentation for the front end's tests: it records every call with its
// arguments and passes it on to the real presentation of the renderer kind
// (which does nothing until it has started). Tests can make an OpenGL start
// fail and a Vulkan start succeed.
#pragma once
#include <vector>

#include "render/present_frame.h"

struct PresentedUpload {
    std::vector<u32> pixels;  // kept while keep_pixels is set
    s32 width, height;
    PresentOptions options;
};
struct PresentedImage {
    u32 image;
    s32 image_width, image_height, x, y, w, h, lines;
    PresentOptions options;
};

struct RecordingPresent {
    bool refuse_opengl = false;  // an OpenGL start fails
    bool vulkan_starts = false;  // a Vulkan start succeeds (nothing is drawn)
    bool keep_pixels = true;     // copy the pixels of every upload (off for long runs)
    std::vector<s32> init_kinds;  // the renderer kind of every start
    bool vsync_requested = false;
    int shutdowns = 0;
    std::vector<PresentedUpload> uploads;  // every present_upload_frame, oldest first
    std::vector<PresentedImage> images;    // every present_frame
    int repeats = 0;
    int finishes = 0;
};
extern RecordingPresent recording_present;

// Puts the recording presentation in place, with nothing recorded.
void recording_present_install();
// Gives the real presentation back.
void recording_present_remove();
