// What every precise-geometry hook shares: the view built in double precision
// from the game's camera and the GTE's projection settings, the projection of
// a point, and the store of a projected vertex into a primitive's vertex word
// with the exact position in the word's vertex shadow, where the GPU takes it
// from when the primitive reaches it.
#pragma once
#include "runtime/cpu_context.h"

// The game's words the hooks read.
constexpr u32 camera_rotation_words = 0x800ed590;  // nine s16, row-major, 4096 = 1.0
constexpr u32 camera_position_words = 0x800ed520;  // three s32, world units
constexpr u32 near_depth_word = 0x800ffae8;        // s32
constexpr u32 primitive_pointer_word = 0x800ff668;

struct PreciseView {
    double rot[9];  // row 0 gives view x, row 1 view y, row 2 the depth
    double cam[3];
    float ofs_x, ofs_y;  // OFX and OFY in pixels
    float h;             // H
    float xs;            // the widescreen factor
};

// One projected point; the screen position is 0, 0 when the depth is not positive.
struct PreciseVertex {
    float view_x;
    float view_y;
    float depth;
    float screen_x;
    float screen_y;
};

PreciseView precise_view_build(CpuContext* ctx);
// A point in world units.
PreciseVertex precise_project(const PreciseView& view, double x, double y, double z);
// A point already relative to the camera, in world units.
PreciseVertex precise_project_relative(const PreciseView& view, double x, double y, double z);
// The point stored at addr as three s32 words in 20.12 fixed point.
PreciseVertex precise_project_point(CpuContext* ctx, const PreciseView& view, u32 addr);

// The screen coordinate a vertex word holds: rounded half away from zero, 0
// when it is not a number or out of range, clamped to -1024..1023.
s32 precise_word_coordinate(float v);
// Writes the vertex word (through the bus while the slow-path flag is set or
// the address is neither RAM nor scratchpad) and the shadow of its RAM word:
// the exact position and depth, or all zeros when the depth is not positive.
void precise_vertex_store(CpuContext* ctx, u32 addr, const PreciseVertex& v);
// Both ends of a line when both depths reach the near depth, else nothing.
void precise_line_store(CpuContext* ctx, u32 addr0, const PreciseVertex& v0, u32 addr1, const PreciseVertex& v1);
// The near depth word as a float, at least 1.0.
float precise_near_depth(CpuContext* ctx);
// Sets each vertex word to 0 and clears its shadow: the primitive covers no pixels.
void precise_collapse(CpuContext* ctx, const u32* addrs, int count);
// The primitive pointer, masked, equals start + size: the routine wrote exactly that.
bool precise_end_check(CpuContext* ctx, u32 start, u32 size);
// The vertex word at addr equals the screen word the game computed.
bool precise_word_check(CpuContext* ctx, u32 addr, u32 expected);

// Run and fix, for the replace-style hooks: whether the hook may run the
// routine itself (false when its own guard holds this frame's stamp, so the
// routine is being entered from the hook's run, or when no hardware renderer
// runs; the hook then returns 0).
bool precise_run_allowed(const u64& guard);
// Runs the routine under the guard with the registers as they are, puts sp
// and ra back; returns the primitive pointer (masked with 0xFFFFFF) from before.
u32 precise_run_routine(CpuContext* ctx, u64& guard, u32 routine);

// The whole pattern: `before` reads what the fix needs from before the run,
// `fix` checks and repairs with the start and those inputs. 0 when declined,
// else 1 whether or not anything was fixed.
template <class Before, class Fix>
s32 precise_run_and_fix(CpuContext* ctx, u64& guard, u32 routine, Before&& before, Fix&& fix) {
    if (!precise_run_allowed(guard)) return 0;
    auto inputs = before(ctx);
    const u32 start = precise_run_routine(ctx, guard, routine);
    fix(ctx, start, inputs);
    return 1;
}
