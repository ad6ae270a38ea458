// Which game routine made a primitive, told by the RAM offset of its packet:
// the primitive pointer at the start of six drawing passes, the ranges of
// primitives that text calls made, the turns of animated text, and the button
// symbols the game's text printing drew (the front end draws its own there).
// The game's primitive pointer (RAM word 0x800ff668) only grows during a
// frame, so a range of RAM offsets names the primitives of one call.
#pragma once
#include <vector>

#include "runtime/cpu_context.h"

// Index of each mark: M0 menus and HUD, M1 overlay screens, M2 unused (the
// overlay text pass takes no mark), M3 overlay primitives, M4 boss bar, M5
// light-object pass.
constexpr int pass_mark_count = 6;
// A mark for a pass not yet reached this frame lies beyond RAM.
constexpr u32 pass_not_reached = 0x200000;

constexpr u32 text_ranges_max = 256;
constexpr u32 text_transforms_max = 16;
constexpr u32 recorded_prims_max = 1024;
constexpr u32 button_boxes_max = 8;
// Packets one reorder of a string's chain follows at most.
constexpr u32 text_chain_limit = 4096;

// The game's words the hooks read.
constexpr u32 prim_pointer_word = 0x800ff668;
constexpr u32 frame_current_word = 0x800ff660;
constexpr u32 text_ot_index_half = 0x800ff1ba;
constexpr u32 button_icon_base_word = 0x800ff01c;
constexpr u32 title_version_text = 0x800a0818;

// The text routines with the text hook at their entry, by routine index.
constexpr u32 text_routine_addr[3] = {0x8001aa28, 0x8006d028, 0x8006d0d4};

struct TextRange {
    u32 start;  // first RAM offset of the call's primitives
    u32 end;    // one past the last
};

// A call's primitives drawn turned by `angle` radians about the origin.
struct TextTransform {
    u32 start;
    u32 end;
    float origin_x;
    float origin_y;
    float angle;
};

// A button symbol the game's text printing drew (and that was collapsed so it
// draws nothing): its bounds in console display coordinates, each edge within
// -4096..4096, and the console button it shows.
struct ButtonIconBox {
    s32 left;
    s32 top;
    s32 right;
    s32 bottom;
    u16 buttons;  // pad-word bits: 0x1000 TRIANGLE, 0x4000 CROSS
};
constexpr u16 button_triangle = 0x1000;
constexpr u16 button_cross = 0x4000;

struct GpuPassMarks {
    u32 mark[pass_mark_count] = {};
    std::vector<TextRange> text_ranges;
    std::vector<TextTransform> text_transforms;
    u32 last_text_start = 0;         // primitive pointer at the start of the previous text call
    std::vector<u32> recorded;       // 24-bit addresses of the string's own primitives
    std::vector<ButtonIconBox> boxes;       // collected during the display list being drawn
    std::vector<ButtonIconBox> last_boxes;  // of the last list that had any
    u64 last_boxes_frame = 0;
    u8 guard[3] = {};
    u64 title_frame = 0;  // emulated frame the title's version text was last drawn; 0 never
};
extern GpuPassMarks gpu_pass_marks;

// Hooks in the game's drawing routines (runtime/device_ports.h lists their sites).
void hook_prim_buffer_mark(CpuContext* ctx, u32 site);
void hook_record_prim_address(CpuContext* ctx);
s32 hook_title_version(CpuContext* ctx, u32 routine);

// Puts the string's own primitives (the recorded ones) first in its chain of
// the ordering table, and clears the semi-transparency bit of the others.
void text_prims_reorder(CpuContext* ctx, u32 start, u32 end);
// The quad at `packet` when `icon` names one of the two button symbols: its
// box is recorded and the quad collapsed onto its first corner.
void ui_quad_capture(CpuContext* ctx, u32 icon, u32 packet);

bool gpu_in_text_range(u32 offset);
// The transform whose range holds the offset; null when none does.
const TextTransform* gpu_text_transform(u32 offset);
// The button boxes of the last display list that drew any, while they are at
// most 3 emulated frames old; empty otherwise.
std::vector<ButtonIconBox> gpu_frame_draw_records();
// The title's version text or a game menu was drawn less than 4 frames ago.
bool title_screen_recent();
// After a long display list: the text collections are emptied, the boxes
// collected become the last list's, and every mark is 0.
void gpu_pass_marks_list_reset();
