// The timed messages drawn over the picture, newest first: each value of the
// current step record interpolated at the message's counter, set into the
// text state, and the text drawn.
#include "game/draw2d/text_draw.h"
#include "game/passes/overlay_passes.h"
#include "game/passes/screen_messages.h"
#include "runtime/device_ports.h"

using namespace kit;
using namespace screen_message;

FRAME_CHOSEN(overlay_text_pass, 40, s0, 24, ra, 32);

namespace {

constexpr u32 text_mode = 0x800ff1b0;    // u8
constexpr u32 text_colour = 0x800ff1b4;  // code << 24 | blue << 16 | green << 8 | red
constexpr u32 text_scale = 0x800ff1b8;   // u16, 8.8

// A + ((B - A) x c) / D, signed product and truncating signed division; a
// duration of 0 gives the processor's quotient (-1 or +1).
u32 between(CpuContext* ctx, u32 from, u32 to, u32 c, u32 d) {
    mult(ctx, to - from, c);
    div(ctx, ctx->lo, d);
    return from + ctx->lo;
}

}  // namespace

void overlay_text_pass(CpuContext* ctx) {
    device_ports.hook_prim_buffer_mark(ctx, 2);
    prologue(ctx, overlay_text_pass_frame);
    set(ctx, s0, lw(ctx, head));
    charge(ctx, 6);
    while (ctx->r[s0] != 0) {
        const u32 node = ctx->r[s0];
        const u32 s = lw(ctx, node + step);
        const u32 c = lhu(ctx, node + counter);
        const u32 period = lbu(ctx, s + blink);
        charge(ctx, 5);
        if (period != 0) {
            divu(ctx, c, period);
            charge(ctx, 5);
            if ((ctx->lo & 1) == 0) {
                set(ctx, s0, lw(ctx, node + next));
                charge(ctx, 2);
                loop_edge(ctx);
                continue;
            }
        }
        const u32 d = lhu(ctx, s + duration);
        sb(ctx, text_mode, lbu(ctx, s + mode));
        sh(ctx, text_scale, between(ctx, lhu(ctx, s + scale_from), lhu(ctx, s + scale_from + 2), c, d));
        u32 word = lbu(ctx, s + translucent) != 0 ? 0x2e000000u : 0x2c000000u;
        for (u32 i = 0; i < 3; i++)
            word |= (between(ctx, lbu(ctx, s + colour_from + i), lbu(ctx, s + colour_from + 3 + i), c, d) & 0xff)
                    << (8 * i);
        sw(ctx, text_colour, word);
        set(ctx, a0, between(ctx, lh(ctx, s + x_from), lh(ctx, s + x_from + 4), c, d));
        set(ctx, a1, between(ctx, lh(ctx, s + x_from + 2), lh(ctx, s + x_from + 6), c, d));
        set(ctx, a3, between(ctx, lhu(ctx, s + effect_from), lhu(ctx, s + effect_from + 2), c, d));
        set(ctx, a2, lw(ctx, node + text));
        sw(ctx, ctx->r[sp] + 16, 0);
        sw(ctx, ctx->r[sp] + 20, 256);
        charge(ctx, 7 * 10 + 20);
        CALL(draw_string, CHOSEN(0x8001ba98));
        set(ctx, s0, lw(ctx, ctx->r[s0] + next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    epilogue(ctx, overlay_text_pass_frame);
    charge(ctx, 4);
}
