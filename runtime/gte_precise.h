// Precise results beside the integer GTE: unrounded screen positions and
// depths for projected vertices (the screen-FIFO shadows and the per-frame
// tables), the corrected back-face decision of NCLIP, and texture coordinates
// for colours the game uses as u/v (the RGB2 shadow).
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/gte_shadow_state.h"

struct GtePrecise {
    u8 enabled;          // 1 (the start value): precise results ride along
    u8 matrix_recorded;  // the vertex cache has been given the current transform
};
extern GtePrecise gte_precise;

// Records the unrounded sums of a matrix-times-vector step.
inline void gte_precise_mac_set(const s64 sum[3], int shift) {
    if (!gte_precise.enabled) return;
    double scale = shift ? 1.0 / 4096.0 : 1.0;
    for (int i = 0; i < 3; i++) precise_mac.value[i] = double(sum[i]) * scale;
    precise_mac.valid = 1;
}

// GPF: the recorded sums follow MAC = IR0 * IR >> shift.
void gte_precise_gpf(const CpuContext* ctx, int shift);

// After the integer projection of vertex register n has pushed the screen
// FIFO: the precise position, the tables, the capture step, the vertex cache
// and the SXY2 shadow. sum holds the three 44-bit MAC sums before the shift;
// sx and sy are the integer screen position just computed.
void gte_precise_vertex(CpuContext* ctx, int n, bool sf, const s64 sum[3], s32 sx, s32 sy);

// After NCLIP: turns a zero or wrongly signed MAC0 into +1 or -1 when the
// screen-FIFO shadows clearly disagree with it.
void gte_nclip_override(CpuContext* ctx);

// After a colour push has formed RGB2: the RGB2 shadow (texture coordinates
// when the recorded sums round to its R and G bytes), then the capture step.
void gte_colour_pushed(CpuContext* ctx);
