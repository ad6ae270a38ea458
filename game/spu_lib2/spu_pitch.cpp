#include "game/spu_lib2/spu_pitch.h"

using namespace kit;

namespace {

constexpr u32 step_factor = 4155;  // 4096 x 2^(1/48), rounded down: a quarter semitone
constexpr u32 unity = 0x1000;
constexpr u32 octave_units = 1536;  // 12 semitones of 128
constexpr u32 steps_per_octave = 48;
constexpr u32 step_parts = 32;

u32 step_up(u32 m) { return (m * step_factor) >> 12; }

}  // namespace

// a0 = pitch, a1 = fine offset in 1/128 semitone: the pitch times the step
// multiplier of a1 / 32 steps, interpolated linearly in 32 parts towards the
// next step, 12 fraction bits dropped. All 32-bit arithmetic.
void spu_pitch_fine_scale(CpuContext* ctx) {
    set(ctx, t0, ctx->r[a1] >> 5);  // whole steps
    set(ctx, t1, ctx->r[a1] & 31);  // parts of the next
    set(ctx, v1, ctx->r[a0] << 12);
    set(ctx, t2, step_factor);
    set(ctx, v0, ctx->r[a0] * ctx->r[t2]);
    charge(ctx, 9);
    while (ctx->r[t0] != 0) {
        move(ctx, v1, v0);
        set(ctx, t2, step_up(ctx->r[t2]));
        set(ctx, v0, ctx->r[a0] * ctx->r[t2]);
        set(ctx, t0, ctx->r[t0] - 1);
        charge(ctx, 9);
        loop_edge(ctx);
    }
    set(ctx, v0, (ctx->r[v1] + ((ctx->r[v0] - ctx->r[v1]) >> 5) * ctx->r[t1]) >> 12);
    charge(ctx, 8);
}

// a0 = centre note, a1 = centre fine tune, a2 = note, a3 = fine tune (low 16
// bits each): the pitch register value of the note, 0x1000 at the centre,
// doubling each octave up; sums past 0x3FFFFFF give 0x3FFF, and the octave
// factor kept in 16 bits makes notes four octaves or more up give 0. The
// step multiplier is built in the frame, one step a pass. v0 = v1 = the pitch.
FRAME_CHOSEN(spu_note_to_pitch, 8);

void spu_note_to_pitch(CpuContext* ctx) {
    prologue(ctx, spu_note_to_pitch_frame);
    u32 multiplier = ctx->r[sp];
    u32 count = ctx->r[sp] + 4;
    set(ctx, t0, (ctx->r[a0] & 0xFFFF) * 128 + (ctx->r[a1] & 0xFFFF));
    set(ctx, t1, (ctx->r[a2] & 0xFFFF) * 128 + (ctx->r[a3] & 0xFFFF) - ctx->r[t0]);
    set(ctx, t2, slt(ctx->r[t1], 0) ? 0 - ctx->r[t1] : ctx->r[t1]);
    divu(ctx, ctx->r[t2], octave_units);
    set(ctx, t3, ctx->lo);  // octaves
    set(ctx, t4, ctx->hi);  // the rest
    charge(ctx, 18);
    if (!slt(ctx->r[t1], 0)) {
        set(ctx, v1, sll(unity, ctx->r[t3]));
        move(ctx, t5, t4);
        charge(ctx, 4);
    } else if (ctx->r[t4] == 0) {
        set(ctx, v1, srl(unity, ctx->r[t3]));
        set(ctx, t5, 0);
        charge(ctx, 6);
    } else {
        set(ctx, v1, srl(unity, ctx->r[t3] + 1));
        set(ctx, t5, octave_units - ctx->r[t4]);
        charge(ctx, 8);
    }
    set(ctx, v1, ctx->r[v1] & 0xFFFF);
    set(ctx, t6, ctx->r[t5] >> 5);  // quarter semitones
    set(ctx, t7, ctx->r[t5] & 31);  // parts of the next
    sw(ctx, multiplier, unity);
    sw(ctx, count, 0);
    charge(ctx, 7);
    for (;;) {
        charge(ctx, 4);
        if (lw(ctx, count) >= ctx->r[t6]) break;
        sw(ctx, multiplier, step_up(lw(ctx, multiplier)));
        sw(ctx, count, lw(ctx, count) + 1);
        charge(ctx, 9);
        loop_edge(ctx);
    }
    set(ctx, t0, ctx->r[v1] * lw(ctx, multiplier));
    set(ctx, t1, ctx->r[v1] * step_up(lw(ctx, multiplier)));
    set(ctx, t0, ctx->r[t0] + ((ctx->r[t1] - ctx->r[t0]) >> 5) * ctx->r[t7]);
    set(ctx, v0, ctx->r[t0] > 0x3FFFFFF ? 0x3FFF : ctx->r[t0] >> 12);
    move(ctx, v1, v0);
    epilogue(ctx, spu_note_to_pitch_frame);
    charge(ctx, 17);
}

// a0 = centre note, a1 = centre fine tune, a2 = pitch (low 16 bits each):
// finds the pitch among the 48 x 32 positions of its octave (the octave from
// its highest set bit) and returns (note << 8) | fine tune, the note counted
// from the centre note and the fine tune from the centre fine tune. A pitch
// past the octave's last step counts as the next octave's start.
void spu_pitch_to_note(CpuContext* ctx) {
    set(ctx, t0, ctx->r[a2] & 0xFFFF);
    set(ctx, t1, 0);  // the highest set bit
    charge(ctx, 3);
    for (u32 b = 15; b > 0; b--) {
        charge(ctx, 4);
        if (ctx->r[t0] >> b) {
            set(ctx, t1, b);
            break;
        }
        loop_edge(ctx);
    }
    set(ctx, t2, sll(unity, ctx->r[t1]));  // low end of the step
    set(ctx, t3, unity);                   // the step multiplier
    set(ctx, v1, octave_units);            // the position found
    charge(ctx, 6);
    for (u32 k = 0; k < steps_per_octave; k++) {
        set(ctx, t3, step_up(ctx->r[t3]));
        set(ctx, t4, sll(ctx->r[t3], ctx->r[t1]));  // high end
        set(ctx, t5, (ctx->r[t4] - ctx->r[t2]) >> 5);
        charge(ctx, 8);
        for (u32 j = 0; j < step_parts; j++) {
            u32 lo = (ctx->r[t2] + j * ctx->r[t5]) >> 12;
            u32 hi = (ctx->r[t2] + (j + 1) * ctx->r[t5]) >> 12;
            charge(ctx, 12);
            if (ctx->r[t0] >= lo && ctx->r[t0] < hi) {
                set(ctx, v1, step_parts * k + j);
                goto found;
            }
            loop_edge(ctx);
        }
        move(ctx, t2, t4);
        charge(ctx, 3);
        loop_edge(ctx);
    }
found:
    set(ctx, v0, ((ctx->r[a0] & 0xFFFF) + ctx->r[v1] / 128 + 12 * (ctx->r[t1] - 12)) << 8);
    set(ctx, v0, ctx->r[v0] | ((ctx->r[a1] & 0xFFFF) + ctx->r[v1] % 128));
    charge(ctx, 14);
}
