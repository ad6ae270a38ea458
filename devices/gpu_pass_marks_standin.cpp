// Stand-in until the drawing-pass and text hooks land: the marks and ranges
// stay as tests set them; nothing in the game sets them yet.
#include "devices/gpu_pass_marks.h"

GpuPassMarks gpu_pass_marks;

bool gpu_in_text_range(u32 offset) {
    for (const TextRange& r : gpu_pass_marks.text_ranges)
        if (offset >= r.start && offset < r.end) return true;
    return false;
}

void gpu_pass_marks_list_reset() {
    gpu_pass_marks.text_ranges.clear();
    for (u32& m : gpu_pass_marks.mark) m = 0;
}
