// Frame recording for interpolation: while it is on, everything the hardware
// renderer draws in an emulated frame is recorded (batches with each vertex's
// motion, fills, display-list starts), and at the end of the frame the
// recording goes into one of four slots when the displayed picture came from
// drawing alone.
#pragma once
#include <vector>

#include "render/hw_types.h"

enum HwRecKind : u8 { rec_draw = 0, rec_fill = 1, rec_list_start = 2 };

struct HwRecCmd {
    u8 kind;
    HwBatchKey key;  // draw only
    u8 filter;       // draw only
    u32 first;       // draw only: index of the first vertex
    u32 count;       // draw only
    s32 fill_x, fill_y, fill_w, fill_h;  // fill only
    u16 fill_colour;                     // fill only
};

struct HwRecRect {
    s32 x0, y0, x1, y1;  // exclusive ends
};

struct HwFrameRec {
    std::vector<HwVertex> vertices;
    std::vector<HwVertexMotion> motions;
    std::vector<HwRecCmd> commands;
    std::vector<HwRecRect> written;
    s32 display_x = 0, display_y = 0, display_w = 0, display_h = 0;
};

constexpr u32 hwr_slot_count = 4;

// Switching recording on or off discards the frame recorded so far.
void hwr_set_recording(bool on);
bool hwr_recording();
void hwr_record_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void hwr_record_vram_write(s32 x, s32 y, s32 w, s32 h);
void hwr_record_list_start();
// A vertex appended to the batch under that key and filter.
void hwr_record_vertex(const HwVertex& v, const HwVertexMotion& motion, const HwBatchKey& key, u8 filter);
// The frame samples pixels it drew itself in this rectangle.
void hwr_record_written(s32 x0, s32 y0, s32 x1, s32 y1);
// Stores the frame for the display rectangle: the slot 0-3, -1 when recording
// is off or the frame cannot be interpolated, -2 when nothing was recorded.
s32 hwr_frame_capture(s32 x, s32 y, s32 w, s32 h);
// A stored frame; null for i >= 4.
const HwFrameRec* hwr_slot(u32 i);
// The frame being recorded.
const HwFrameRec& hwr_current_recording();
