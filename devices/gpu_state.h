// The GPU's registers, video memory and the state around them. The two register
// blocks are stored in save states exactly as laid out here.
#pragma once
#include <vector>

#include "runtime/types.h"

constexpr s32 vram_width = 1024;
constexpr s32 vram_height = 512;
constexpr u32 vram_pixels = u32(vram_width * vram_height);

// 1024 x 512 pixels of 16 bits, row-major.
extern u16 gpu_vram[vram_pixels];
inline u16& vram_at(s32 x, s32 y) { return gpu_vram[(u32(y & 511) << 10) | u32(x & 1023)]; }

// The drawing registers (GP0 E1h-E6h and the texture page of textured polygons).
struct GpuDrawState {
    u32 page_x;         // texture page x base in pixels (page * 64)
    u32 page_y;         // 0 or 256
    u32 semi_mode;      // 0 (B+F)/2, 1 B+F, 2 B-F, 3 B+F/4
    u32 depth;          // 0 4-bit, 1 8-bit, 2 15-bit
    u8 dither;
    u8 draw_to_display;
    u8 texture_disable;
    u8 flip_x;
    u8 flip_y;
    u8 pad0[3];
    u32 window_raw;     // E2h bits 0-19
    u32 window_mask_x;  // in units of 8 texels
    u32 window_mask_y;
    u32 window_offset_x;
    u32 window_offset_y;
    s32 area_x1;        // inclusive
    s32 area_y1;
    s32 area_x2;
    s32 area_y2;
    s32 offset_x;
    s32 offset_y;
    u8 set_mask;
    u8 check_mask;
    u8 pad1[2];
    u32 texpage;        // last E1h bits 0-13, bits 0-8 and 11 from textured polygons
};
static_assert(sizeof(GpuDrawState) == 76);

// The display registers (GP1).
struct GpuDisplayState {
    u8 enabled;
    u8 pad0[3];
    u32 start_x;
    u32 start_y;
    u32 range_x1;
    u32 range_x2;
    u32 range_y1;
    u32 range_y2;
    u32 mode;           // GP1(08h) bits 0-7
    u32 dma_direction;
    u8 irq;
    u8 pad1[3];
};
static_assert(sizeof(GpuDisplayState) == 40);

// A CPU-to-VRAM or VRAM-to-CPU transfer in progress.
struct GpuTransfer {
    u8 active;
    u8 pad[3];
    s32 x;
    s32 y;
    s32 width;
    s32 height;
    s32 column;
    s32 row;
};
static_assert(sizeof(GpuTransfer) == 28);

// Per-frame counts, logged and cleared at the vertical blank.
struct GpuStats {
    u32 polygons;
    u32 lines;
    u32 rectangles;
    u32 fills;
    u32 uploads;
};

constexpr size_t fifo_tag_slots = 16;

struct GpuState {
    GpuDrawState draw;
    GpuDisplayState display;
    std::vector<u32> fifo;       // the GP0 command being collected
    s64 expected = 0;            // its word count; -1 for a polyline
    u32 fifo_tags[fifo_tag_slots];  // RAM offset each of the first words came from, 0 if none
    GpuTransfer upload;
    GpuTransfer download;
    u32 read_latch = 0;          // GPUREAD while no download runs
    u8 interlace_field = 0;
    u8 mask_only = 0;            // GP0(E6h) bit 2: write only where the mask bit is set
    u64 frame_counter = 0;       // vertical blanks seen
    GpuStats stats;
    s64 large_upload_stamp = -1; // emulated frame of the last upload of 200 lines or more
    u64 mdec_frame = 0;          // GPU frame of the last MDEC decode
    u8 mdec_seen = 0;
};
extern GpuState gpu;

// The register state of GP1(00h).
void gpu_registers_reset();
// Words of a GP0 command by its first word; -1 for a polyline.
s64 gpu_command_word_count(u32 word);
