// Which game routine made a primitive, told by the RAM offset of its packet:
// the primitive pointer at the start of six drawing passes and the ranges of
// primitives that text calls made.
#pragma once
#include <vector>

#include "runtime/types.h"

// Index of each mark: M0 menus and HUD, M1 overlay screens, M2 unused (the
// overlay text pass takes no mark), M3 overlay primitives, M4 boss bar, M5
// light-object pass.
constexpr int pass_mark_count = 6;
// A mark for a pass not yet reached this frame lies beyond RAM.
constexpr u32 pass_not_reached = 0x200000;

struct TextRange {
    u32 start;  // first RAM offset of the call's primitives
    u32 end;    // one past the last
};

struct GpuPassMarks {
    u32 mark[pass_mark_count];
    std::vector<TextRange> text_ranges;
};
extern GpuPassMarks gpu_pass_marks;

bool gpu_in_text_range(u32 offset);
// After a long display list: the text collections are emptied and every mark is 0.
void gpu_pass_marks_list_reset();
