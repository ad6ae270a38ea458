// The sections of the light-object 3-D draw pass: each draws one list (two
// for the polylines) inside the pass's open frame and returns true when the
// primitive buffer is full, which ends the whole pass at its common exit.
// The frame words here are the pass's own; sp+240 is read by a host hook.
#pragma once
#include "game/engine/engine_words.h"
#include "game/math/vec3_ops.h"
#include "runtime/kit.h"

namespace lobj_draw {

// ---- The pass's frame (432 bytes) -------------------------------------------
constexpr u32 frame_shifted = 16;     // Vec3: an object's position >> 12
constexpr u32 frame_relative = 32;    // Vec3: that minus the camera position
constexpr u32 frame_camera = 48;      // Vec3: the camera position, whole units
constexpr u32 frame_shift_count = 64; // the word 12, vec3_shift_right's count
constexpr u32 frame_half_h = 68;      // half the projection distance
constexpr u32 frame_depth = 104;      // an attached effect's view depth (read by a host hook)
constexpr u32 frame_chain = 112;      // a trail's chain state, 11 words (see the trail section)
constexpr u32 frame_shard_points = 172;  // a shard's four (depth, screen word) pairs (read by a host hook)
constexpr u32 frame_mode_prim = 240;  // a multi-part figure's mode primitive

// ---- Game words --------------------------------------------------------------
constexpr u32 camera_matrix = 0x800ed590;    // five words: the rotation
constexpr u32 camera_position = 0x800ed520;  // three words, whole units
constexpr u32 view_current = 0x800ffb08;     // the view record: +12 OFX, +14 OFY, +16 H
constexpr u32 near_clip_depth = 0x800ffae8;
constexpr u32 far_clip_depth = 0x800ffad8;
constexpr u32 mode_template = 0x800ff468;    // tag and draw-mode command 0xE1000620
constexpr u32 semi_transparent = 0x02000000; // of a colour word's command byte

// ---- The room test and the ordering-table link ---------------------------------

// The primitive pointer in `into` when n bytes fit below the limit (compared
// unsigned; ending exactly at the limit fits), the pointer advanced past
// them; false when they do not fit (nothing is written).
inline bool take(CpuContext* ctx, kit::Reg into, u32 n) {
    using namespace kit;
    set(ctx, into, lw(ctx, engine::prim_pointer));
    const u32 limit = lw(ctx, engine::prim_limit);
    charge(ctx, 5);
    if (limit < ctx->r[into] + n) return false;
    sw(ctx, engine::prim_pointer, ctx->r[into] + n);
    charge(ctx, 1);
    return true;
}

// The entry at byte offset `offset` of the current frame record's table.
inline u32 ot_entry(CpuContext* ctx, u32 offset) {
    return kit::lw(ctx, engine::frame_current) + engine::record_ot + offset;
}

// The primitive at `prim` becomes the first of the entry's chain; both top
// bytes stay as they are.
inline void tag_from_entry(CpuContext* ctx, u32 entry, u32 prim) {
    using namespace kit;
    sw(ctx, prim, (lw(ctx, prim) & 0xff000000) | (lw(ctx, entry) & 0x00ffffff));
    charge(ctx, 6);
}
inline void entry_to_prim(CpuContext* ctx, u32 entry, u32 prim) {
    using namespace kit;
    sw(ctx, entry, (lw(ctx, entry) & 0xff000000) | (prim & 0x00ffffff));
    charge(ctx, 5);
}
inline void ot_link(CpuContext* ctx, u32 entry, u32 prim) {
    tag_from_entry(ctx, entry, prim);
    entry_to_prim(ctx, entry, prim);
}

// The depth is in range when near <= depth <= far, compared signed.
inline bool depth_in_range(CpuContext* ctx, u32 depth) {
    using namespace kit;
    charge(ctx, 6);
    return s32(lw(ctx, near_clip_depth)) <= s32(depth) && s32(depth) <= s32(lw(ctx, far_clip_depth));
}

// The point at `point` (3 x s32, 4096 = one unit) shifted to whole units,
// less the camera position, projected by RTPS: the depth in MAC3, the screen
// word in SXY2.
inline void point_project(CpuContext* ctx, u32 point, u32 shift_return, u32 sub_return) {
    using namespace kit;
    set(ctx, a0, ctx->r[sp] + frame_shifted);
    set(ctx, a1, point);
    set(ctx, a2, ctx->r[sp] + frame_shift_count);
    charge(ctx, 3);
    call(ctx, vec3_shift_right_addr, vec3_shift_right, shift_return);
    set(ctx, a0, ctx->r[sp] + frame_relative);
    set(ctx, a1, ctx->r[sp] + frame_shifted);
    set(ctx, a2, ctx->r[sp] + frame_camera);
    charge(ctx, 3);
    call(ctx, vec3_sub_addr, vec3_sub, sub_return);
    const u32 rel = ctx->r[sp] + frame_relative;
    set(ctx, t0, (lw(ctx, rel + 4) << 16) | (lw(ctx, rel) & 0xffff));
    set(ctx, t1, lw(ctx, rel + 8));
    mtc2(ctx, t0, 0);
    mtc2(ctx, t1, 1);
    cop2(ctx, 0x180001);
    charge(ctx, 10);
}

// The two words of the mode primitive template copied to `at`.
inline void mode_copy(CpuContext* ctx, u32 at) {
    using namespace kit;
    load_word(ctx, t0, mode_template);
    load_word(ctx, t1, mode_template + 4);
    store_word(ctx, t0, at);
    store_word(ctx, t1, at + 4);
    charge(ctx, 4);
}

// The sections in the pass's order; each reads its list head once.
bool draw_self(CpuContext* ctx);        // list 0x800ff458: class entry 3 of each object
bool draw_multipart(CpuContext* ctx);   // list 0x800ff450
bool draw_gouraud_polylines(CpuContext* ctx);  // list 0x800ff460
bool draw_flat_polylines(CpuContext* ctx);     // list 0x800ff45c
bool draw_attached_effects(CpuContext* ctx);   // list 0x800ff438
bool draw_flat_triangles(CpuContext* ctx);     // list 0x800ff454
bool draw_lines(CpuContext* ctx);       // list 0x800ff464
bool draw_oriented_quads(CpuContext* ctx);     // list 0x800ff444
bool draw_shards(CpuContext* ctx);      // list 0x800ff44c
bool draw_particles(CpuContext* ctx);   // list 0x800ff440
bool draw_trails(CpuContext* ctx);      // list 0x800ff43c

}  // namespace lobj_draw
