#include "game/world/color_animate.h"

#include "game/math/gte_commands.h"
#include "game/models/model_set_words.h"
#include "game/world/world_words.h"

using namespace kit;

namespace {

// ModelSetRecord: the colour table and the colour animation block (its length
// in bytes in the word before it).
constexpr u32 set_colour_table = 32;
constexpr u32 set_colour_block = 40;

// ColorAnimEntry: colour number, key count n, current key, ticks in it, then
// n keys {r, g, b, duration}.
constexpr u32 entry_colour = 0;
constexpr u32 entry_keys = 1;
constexpr u32 entry_key = 2;
constexpr u32 entry_ticks = 3;
constexpr u32 entry_first_key = 4;

}  // namespace

// a0 = model-set index, -1 for none. For a set with a colour animation block
// the colour table becomes the drawing's, and every entry of the block moves
// on by the ticks since the previous clock (1 when the clock went back) and
// writes its colour, interpolated on the GTE from the current key toward the
// next, into its colour table word. An entry without a key of non-zero
// duration (or with none at all) could never settle on a key: it is left as
// it is, its colour word too.
void model_set_color_animate(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] == 0xffffffffu) return;
    set(ctx, v0, models::record_of(ctx->r[a0]));
    set(ctx, t0, lw(ctx, ctx->r[v0] + set_colour_block));
    charge(ctx, 6);
    if (ctx->r[t0] == 0) return;
    set(ctx, t1, lw(ctx, ctx->r[v0] + set_colour_table));
    sw(ctx, world::model_colour_table_pointer, ctx->r[t1]);
    set(ctx, t2, ctx->r[t0] + lw(ctx, ctx->r[t0] - 4));
    set(ctx, v1, lw(ctx, world::animation_clock));
    set(ctx, v0, lw(ctx, world::previous_animation_clock));
    set(ctx, t3, ctx->r[v1] >= ctx->r[v0] ? ctx->r[v1] - ctx->r[v0] : 1);
    charge(ctx, 12);
    while (ctx->r[t0] < ctx->r[t2]) {
        const u32 e = ctx->r[t0];
        const u32 n = lbu(ctx, e + entry_keys);
        set(ctx, t4, lbu(ctx, e + entry_ticks) + ctx->r[t3]);
        set(ctx, t5, lbu(ctx, e + entry_key));
        charge(ctx, 6);
        // The key search, bounded: n keys of duration 0 in a row go round the
        // whole cycle without using a tick.
        bool settled = n != 0;
        u32 idle = 0;
        while (settled) {
            set(ctx, t6, lbu(ctx, e + entry_first_key + 4 * ctx->r[t5] + 3));
            charge(ctx, 5);
            if (s32(ctx->r[t4]) < s32(ctx->r[t6])) break;
            idle = ctx->r[t6] == 0 ? idle + 1 : 0;
            if (idle >= n) settled = false;
            set(ctx, t4, ctx->r[t4] - ctx->r[t6]);
            set(ctx, t5, ctx->r[t5] + 1);
            if (ctx->r[t5] == n) set(ctx, t5, 0);
            charge(ctx, 5);
            loop_edge(ctx);
        }
        if (settled) {
            sb(ctx, e + entry_key, ctx->r[t5]);
            sb(ctx, e + entry_ticks, ctx->r[t4]);
            const u32 key = e + entry_first_key + 4 * ctx->r[t5];
            const u32 next = e + entry_first_key + 4 * (ctx->r[t5] + 1 == n ? 0 : ctx->r[t5] + 1);
            for (u32 c = 0; c < 3; c++) {
                set(ctx, t7, lbu(ctx, key + c) << 4);
                mtc2(ctx, t7, gte_mac1 + c);
                set(ctx, t8, (lbu(ctx, next + c) << 4) - ctx->r[t7]);
                mtc2(ctx, t8, gte_ir1 + c);
            }
            div(ctx, ctx->r[t4] << 12, lbu(ctx, key + 3));
            set(ctx, t7, ctx->lo);
            mtc2(ctx, t7, gte_ir0);
            mtc2(ctx, zero, gte_rgbc);
            cop2(ctx, gtecmd::gpl);
            swc2(ctx, gte_rgb2, ctx->r[t1] + 4 * lbu(ctx, e + entry_colour));
            charge(ctx, 40);
        }
        set(ctx, t0, e + entry_first_key + 4 * n);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
