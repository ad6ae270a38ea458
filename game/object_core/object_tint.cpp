#include "game/object_core/object_tint.h"

#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

namespace {

constexpr u32 neutral = 0x808080;

// The console's signed division: the quotient (lo).
u32 quotient(CpuContext* ctx, u32 n, u32 d) {
    div(ctx, n, d);
    return ctx->lo;
}

}  // namespace

// a0 = object, a1 = frames f (signed), a2 red, a3 green, the word at sp+16
// blue (low bytes). f = 0 sets the colour at once; f < 0 fades in from
// neutral over -f steps; f > 0 flashes the colour and fades back to neutral
// over f steps, saving the tint in force first unless one is saved already.
// A leaf without a frame: the fifth argument is at the caller's sp+16.
void object_tint_fade(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 f = ctx->r[a1];
    const u32 red = ctx->r[a2] & 0xff, green = ctx->r[a3] & 0xff;
    const u32 blue = lw(ctx, ctx->r[sp] + 16) & 0xff;
    const u32 colour = red | green << 8 | blue << 16;
    charge(ctx, 8);
    if (f == 0) {
        sw(ctx, o + ao::tint, colour);
        sh(ctx, o + ao::tint_steps, 0);
        sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | ao::flag_tinted);
        charge(ctx, 12);
        return;
    }
    if (s32(f) < 0) {
        sh(ctx, o + ao::tint_steps, 0u - f);
        const u32 steps = lhu(ctx, o + ao::tint_steps);
        const u32 dr = quotient(ctx, red - 128, steps);
        const u32 dg = quotient(ctx, green - 128, steps);
        const u32 db = quotient(ctx, blue - 128, steps);
        sw(ctx, o + ao::tint, neutral);
        sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | ao::flag_tinted);
        sh(ctx, o + ao::tint_delta + 0, dr);
        sh(ctx, o + ao::tint_delta + 2, dg);
        sh(ctx, o + ao::tint_delta + 4, db);
        charge(ctx, 32);
        return;
    }
    const u32 dr = quotient(ctx, 128 - red, f);
    const u32 dg = quotient(ctx, 128 - green, f);
    const u32 db = quotient(ctx, 128 - blue, f);
    sh(ctx, o + ao::tint_delta + 4, db);
    sh(ctx, o + ao::tint_steps, f + 1);
    sh(ctx, o + ao::tint_delta + 2, dg);
    sh(ctx, o + ao::tint_delta + 0, dr);
    charge(ctx, 22);
    if ((lw(ctx, o + ao::saved_tint) & ao::saved_present) == 0) {
        u32 saved = (lw(ctx, o + ao::tint) & 0xffffff) | ao::saved_present;
        if (lhu(ctx, o + ao::object_flags) & ao::flag_tinted) saved |= ao::saved_was_tinted;
        sw(ctx, o + ao::saved_tint, saved);
        charge(ctx, 12);
    }
    sw(ctx, o + ao::tint, colour);
    sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | ao::flag_tinted);
    charge(ctx, 8);
}

// a0 = object: one step of a running fade (channels wrap); the last step
// restores the saved tint word whole and flag 0x400 as it was saved, and
// clears the saved tint.
void object_tint_step(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 steps = lhu(ctx, o + ao::tint_steps);
    charge(ctx, 3);
    if (steps == 0) {
        charge(ctx, 2);
        return;
    }
    const u32 c = lw(ctx, o + ao::tint);
    const u32 r = (c + lh(ctx, o + ao::tint_delta + 0)) & 0xff;
    const u32 g = ((c >> 8) + lh(ctx, o + ao::tint_delta + 2)) & 0xff;
    const u32 b = (((c >> 16) & 0xff) + lh(ctx, o + ao::tint_delta + 4)) & 0xff;
    sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | ao::flag_tinted);
    sw(ctx, o + ao::tint, r | g << 8 | b << 16);
    sh(ctx, o + ao::tint_steps, steps - 1);
    charge(ctx, 25);
    if (lhu(ctx, o + ao::tint_steps) != 0) {
        charge(ctx, 2);
        return;
    }
    const u32 saved = lw(ctx, o + ao::saved_tint);
    const u32 flags = lhu(ctx, o + ao::object_flags);
    sh(ctx, o + ao::object_flags,
       (saved & ao::saved_was_tinted) ? flags | ao::flag_tinted : flags & ~ao::flag_tinted & 0xffff);
    sw(ctx, o + ao::tint, saved);
    sw(ctx, o + ao::saved_tint, 0);
    charge(ctx, 14);
}
