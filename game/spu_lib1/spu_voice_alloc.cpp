#include "game/spu_lib1/spu_voice_alloc.h"

#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_voice_masks.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 none = 0xFFFFFFFF;
constexpr u32 silent_ring_words = 16;
constexpr u32 state_noise = 2;

u32 slot_of(u32 voice) { return seq_voice_slots + voice_slot::bytes * voice; }

// One pass of the choice: the first free voice not yet chosen, else the best
// candidate that may be taken over at priority p, else none. The candidate's
// priority, level and age are held as 16-bit values without sign, the slot's
// priority and age compared with sign.
u32 choose_one(CpuContext* ctx, u32 count, u32 chosen, u32 p) {
    u32 candidate = none;
    u32 best_priority = p, best_level = 0xFFFF, best_age = 0;
    charge(ctx, 6);
    for (u32 v = 0; v < count; v++) {
        charge(ctx, 4);
        if (chosen & (1u << v)) {
            loop_edge(ctx);
            continue;
        }
        u32 slot = slot_of(v);
        u32 level = lhu(ctx, slot + voice_slot::env_level);
        charge(ctx, 6);
        if (lbu(ctx, slot + voice_slot::state) == 0 && level == 0) return v;
        u32 priority = lh(ctx, slot + voice_slot::priority);
        u32 age = lh(ctx, slot + voice_slot::age);
        charge(ctx, 4);
        if (slt(priority, best_priority)) {
            candidate = v;
            best_priority = priority & 0xFFFF;
            best_level = level;
            best_age = age & 0xFFFF;
            charge(ctx, 4);
        } else if (priority == best_priority) {
            charge(ctx, 3);
            if (level < best_level) {
                candidate = v;
                best_level = level;
                best_age = age & 0xFFFF;
                charge(ctx, 3);
            } else if (level == best_level && slt(best_age, age)) {
                candidate = v;
                best_age = age & 0xFFFF;
                charge(ctx, 4);
            }
        }
        loop_edge(ctx);
    }
    return candidate;
}

}  // namespace

// a0 = voices wanted (low byte), a1 = priority (low byte). Chooses them one
// pass at a time and only then writes: the chosen voices get ages n - 1 down
// to 0 in ascending voice order, the priority, state 1 (a voice that played
// noise has its noise bit cleared on the chip) and no sequencer callbacks;
// every other voice ages by n; the chosen leave the silent ring. Returns the
// mask of the chosen voices, 0 for none wanted, -1 when a pass finds no voice
// (then nothing is written).
FRAME_CHOSEN(spu_voices_alloc, 40, ra, 36, s4, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void spu_voices_alloc(CpuContext* ctx) {
    const Frame& f = spu_voices_alloc_frame;
    prologue(ctx, f);
    set(ctx, s0, ctx->r[a0] & 0xFF);
    set(ctx, s1, ctx->r[a1] & 0xFF);
    set(ctx, s2, 0);
    charge(ctx, 11);
    for (u32 pass = 0; pass < ctx->r[s0]; pass++) {
        u32 v = choose_one(ctx, lbu(ctx, seq_voice_count), ctx->r[s2], ctx->r[s1]);
        charge(ctx, 3);
        if (v == none) {
            set(ctx, v0, 0xFFFFFFFFu);
            epilogue(ctx, f);
            charge(ctx, 8);
            return;
        }
        set(ctx, s2, ctx->r[s2] | (1u << v));
        charge(ctx, 4);
        loop_edge(ctx);
    }
    set(ctx, s4, ctx->r[s0]);
    set(ctx, s3, 0);
    charge(ctx, 4);
    while (ctx->r[s3] < lbu(ctx, seq_voice_count)) {
        u32 slot = slot_of(ctx->r[s3]);
        charge(ctx, 7);
        if (ctx->r[s2] & (1u << ctx->r[s3])) {
            set(ctx, s4, ctx->r[s4] - 1);
            sh(ctx, slot + voice_slot::age, ctx->r[s4]);
            sh(ctx, slot + voice_slot::priority, ctx->r[s1]);
            sh(ctx, slot + voice_slot::callback_flag, 0);
            sh(ctx, slot + voice_slot::callback_flag_2, 0);
            charge(ctx, 7);
            if (lbu(ctx, slot + voice_slot::state) == state_noise) {
                set(ctx, a0, 0);
                set(ctx, a1, 1u << ctx->r[s3]);
                charge(ctx, 4);
                CALL(spu_noise_voices_set, CHOSEN(0x800944a0));
            }
            sb(ctx, slot_of(ctx->r[s3]) + voice_slot::state, 1);
            charge(ctx, 4);
        } else {
            sh(ctx, slot + voice_slot::age, lhu(ctx, slot + voice_slot::age) + ctx->r[s0]);
            charge(ctx, 4);
        }
        set(ctx, s3, ctx->r[s3] + 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    charge(ctx, 3);
    for (u32 i = 0; i < silent_ring_words; i++) {
        u32 word = seq_silent_ring + 4 * i;
        sw(ctx, word, lw(ctx, word) & ~ctx->r[s2]);
        charge(ctx, 6);
        loop_edge(ctx);
    }
    move(ctx, v0, s2);
    epilogue(ctx, f);
    charge(ctx, 9);
}

// Takes the sequencer's busy word: 1 when it set it, 255 when it was already 1.
void spu_busy_take(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, seq_busy));
    charge(ctx, 4);
    if (ctx->r[v1] == 1) {
        set(ctx, v0, 255);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, 1);
    sw(ctx, seq_busy, ctx->r[v0]);
    charge(ctx, 4);
}

// Releases it: 1 when it cleared it, 255 when it was already 0.
void spu_busy_release(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, seq_busy));
    charge(ctx, 3);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 255);
        charge(ctx, 2);
        return;
    }
    sw(ctx, seq_busy, 0);
    set(ctx, v0, 1);
    charge(ctx, 4);
}
