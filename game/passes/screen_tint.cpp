// The screen tint's state and its step. The 60 Hz simulation sets the three
// colour words half-way for its in-between frame and puts them back.
#include "game/passes/screen_tint.h"

using namespace kit;
using namespace tint;

// Off, from either mode; colour, steps and index stay.
void screen_tint_reset(CpuContext* ctx) {
    sw(ctx, frames, 0);
    sw(ctx, flash_frames, 0);
    sw(ctx, flash_active, 0);
    sb(ctx, priority, 0);
    charge(ctx, 6);
}

// v0 = 1 once the fade to black has run out (or none ran), else 0.
void screen_tint_flash_done(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, flash_frames) == 0 ? 1 : 0);
    charge(ctx, 3);
}

// a0-a2 = red, green, blue (low bytes), a3 = steps, sp+16 = priority (low
// byte), sp+20 = ordering-table index. A lower priority than the running
// tint's, or no steps, changes nothing.
void screen_tint_start(CpuContext* ctx) {
    const u32 prio = lbu(ctx, ctx->r[sp] + 16);
    charge(ctx, 4);
    if (prio < lbu(ctx, priority)) {
        charge(ctx, 2);
        return;
    }
    const u32 n = ctx->r[a3];
    charge(ctx, 1);
    if (n == 0) {
        charge(ctx, 2);
        return;
    }
    const Reg channel[3] = {a0, a1, a2};
    for (u32 i = 0; i < 3; i++) {
        const u32 c = (ctx->r[channel[i]] & 0xff) << 16;
        divu(ctx, c, n);
        sw(ctx, colour + 4 * i, c);
        sw(ctx, colour_step + 4 * i, ctx->lo);
    }
    sw(ctx, frames, n);
    sb(ctx, priority, prio);
    sw(ctx, ot_index, lw(ctx, ctx->r[sp] + 20));
    charge(ctx, 3 * 6 + 6);
}

// a0 = steps of the fade to black, a1 = ordering-table index. The grey starts
// at 0 and rises by the red step; 0 steps give a step of -1.
void screen_tint_flash(CpuContext* ctx) {
    div(ctx, 0xff0000, ctx->r[a0]);
    sw(ctx, flash_active, 1);
    sw(ctx, flash_frames, ctx->r[a0]);
    sb(ctx, priority, 255);
    for (u32 i = 0; i < 3; i++) sw(ctx, colour + 4 * i, 0);
    sw(ctx, ot_index, ctx->r[a1]);
    sw(ctx, colour_step, ctx->lo);
    charge(ctx, 15);
}

// One update step of the mode in force: the grey rises (exactly 255 on the
// last step, and holds), or the colour falls (the last step ends the tint
// and its priority without a further fall).
void screen_tint_step(CpuContext* ctx) {
    charge(ctx, 3);
    if (lw(ctx, flash_active) != 0) {
        const u32 left = lw(ctx, flash_frames);
        charge(ctx, 3);
        if (left == 0) return;
        sw(ctx, flash_frames, left - 1);
        charge(ctx, 3);
        if (left - 1 != 0) {
            const u32 s = lw(ctx, colour_step);
            for (u32 i = 0; i < 3; i++) sw(ctx, colour + 4 * i, lw(ctx, colour + 4 * i) + s);
            charge(ctx, 12);
        } else {
            for (u32 i = 0; i < 3; i++) sw(ctx, colour + 4 * i, 0xff0000);
            charge(ctx, 6);
        }
        return;
    }
    const u32 left = lw(ctx, frames);
    charge(ctx, 3);
    if (left == 0) return;
    sw(ctx, frames, left - 1);
    charge(ctx, 3);
    if (left - 1 != 0) {
        for (u32 i = 0; i < 3; i++) sw(ctx, colour + 4 * i, lw(ctx, colour + 4 * i) - lw(ctx, colour_step + 4 * i));
        charge(ctx, 14);
    } else {
        sb(ctx, priority, 0);
        charge(ctx, 3);
    }
}
