#include "game/draw2d/ot_recolour.h"
#include "game/engine/engine_words.h"

using namespace kit;
using namespace recolour;

FRAME_CHOSEN(ot_walk_call, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(screen_flash_step, 24, ra, 16);
FRAME_CHOSEN(screen_fade_out_step, 24, ra, 16);

namespace {

constexpr u32 chain_end = 0x00ffffff;

u32 channel(u32 c, u32 i) { return (c >> (8 * i)) & 0xff; }

}  // namespace

// a0 = the MIPS address of a routine: called with a0 = each primitive linked
// into the current frame's ordering table, in drawing order (the table's own
// entries are passed over). The routine must keep s0-s2.
void ot_walk_call(CpuContext* ctx) {
    prologue(ctx, ot_walk_call_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, lw(ctx, engine::frame_current) + engine::record_ot_last));
    charge(ctx, 8);
    while (ctx->r[s1] != chain_end) {
        charge(ctx, 4);
        if (lbu(ctx, ctx->r[s1] + 3) != 0) {
            move(ctx, a0, s1);
            charge(ctx, 2);
            call_reg(ctx, ctx->r[s0], CHOSEN_REG(0x8006f89c));
        }
        set(ctx, s1, lw(ctx, ctx->r[s1]) & chain_end);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    epilogue(ctx, ot_walk_call_frame);
    charge(ctx, 6);
}

// a0 = a primitive: each channel of its colour word moved towards the flash
// colour by count / 2^shift of the difference (rounded down).
void prim_colour_blend(CpuContext* ctx) {
    const u32 c = lw(ctx, ctx->r[a0] + 4);
    const u32 count = lhu(ctx, flash_count);
    const u32 shift = lbu(ctx, flash_shift);
    u32 word = c & 0xff000000;
    for (u32 i = 0; i < 3; i++) {
        const u32 x = channel(c, i);
        const u32 t = lbu(ctx, flash_colour + i);
        word |= ((x + sra((t - x) * count, shift)) & 0xff) << (8 * i);
    }
    sw(ctx, ctx->r[a0] + 4, word);
    charge(ctx, 39);
}

// a0 = a primitive: each channel of its colour word scaled by the fade level
// over 128.
void prim_colour_scale(CpuContext* ctx) {
    const u32 c = lw(ctx, ctx->r[a0] + 4);
    const u32 k = lbu(ctx, fade_level);
    u32 word = c & 0xff000000;
    for (u32 i = 0; i < 3; i++) word |= (((channel(c, i) * k) >> 7) & 0xff) << (8 * i);
    sw(ctx, ctx->r[a0] + 4, word);
    charge(ctx, 27);
}

// a0 = shift, a1-a3 = red, green, blue: the flash armed for 2^shift steps
// (the count is 16 bits: a shift of 16 to 31 arms nothing).
void screen_flash_set(CpuContext* ctx) {
    sb(ctx, flash_shift, ctx->r[a0]);
    sh(ctx, flash_count, sll(1, ctx->r[a0]));
    sb(ctx, flash_colour, ctx->r[a1]);
    sb(ctx, flash_colour + 1, ctx->r[a2]);
    sb(ctx, flash_colour + 2, ctx->r[a3]);
    charge(ctx, 9);
}

// v0 = 128 when a fade-out starts, 1 when one runs already.
void screen_fade_out_start(CpuContext* ctx) {
    charge(ctx, 4);
    if (lbu(ctx, fade_active) != 0) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    sb(ctx, fade_active, 1);
    set(ctx, v0, 128);
    sb(ctx, fade_level, ctx->r[v0]);
    charge(ctx, 5);
}

// Once a frame: the script's walk while its flag is up, then one step of the
// flash while it has steps left.
void screen_flash_step(CpuContext* ctx) {
    prologue(ctx, screen_flash_step_frame);
    charge(ctx, 5);
    if (lw(ctx, script_effect) != 0) {
        sw(ctx, script_effect_time, lw(ctx, engine::frame_counter) << 5);
        set(ctx, a0, script_effect_routine);
        charge(ctx, 6);
        CALL(ot_walk_call, CHOSEN(0x8006fa4c));
    }
    charge(ctx, 3);
    if (lhu(ctx, flash_count) != 0) {
        set(ctx, a0, prim_colour_blend_addr);
        charge(ctx, 3);
        CALL(ot_walk_call, CHOSEN(0x8006fa6c));
        sh(ctx, flash_count, lhu(ctx, flash_count) - 1);
        charge(ctx, 3);
    }
    epilogue(ctx, screen_flash_step_frame);
    charge(ctx, 3);
}

// Once a frame while a fade-out runs: every primitive scaled by the level,
// then the level 8 lower; the step that finds it below 8 paints black and
// ends the fade-out.
void screen_fade_out_step(CpuContext* ctx) {
    prologue(ctx, screen_fade_out_step_frame);
    charge(ctx, 5);
    if (lbu(ctx, fade_active) == 0) {
        epilogue(ctx, screen_fade_out_step_frame);
        charge(ctx, 3);
        return;
    }
    charge(ctx, 3);
    if (lbu(ctx, fade_level) < 8) {
        sb(ctx, fade_level, 0);
        sb(ctx, fade_active, 0);
        charge(ctx, 2);
    }
    set(ctx, a0, prim_colour_scale_addr);
    charge(ctx, 2);
    CALL(ot_walk_call, CHOSEN(0x8006fac0));
    set(ctx, v0, lbu(ctx, fade_level));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sb(ctx, fade_level, ctx->r[v0] - 8);
        charge(ctx, 2);
    }
    epilogue(ctx, screen_fade_out_step_frame);
    charge(ctx, 3);
}
