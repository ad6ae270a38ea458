#include "game/object_core/kill_voice.h"

#include "game/engine/random.h"
#include "game/stream/xa_stream.h"

using namespace kit;
namespace kv = kill_voice;

FRAME_CHOSEN(kill_count_voice, 24, s0, 16, ra, 20);

namespace {

// The clips of each bank of kill lines, banks 2 to 5.
u32 clips_of(u32 bank) {
    switch (bank) {
        case 2: return 8;
        case 3: return 6;
        case 4: return 4;
        default: return 7;
    }
}

struct BankSites {
    u32 l1, l2_first, l2_second, other_first, other_second, other_third;
};

// One draw of random_next(n) returning to `ret`: v0.
u32 draw(CpuContext* ctx, u32 n, u32 ret) {
    set(ctx, a0, n);
    charge(ctx, 2);
    call(ctx, random_next_addr, random_next, ret);
    return ctx->r[v0];
}

// The bank by the level number, with the draws of its path, stored at
// 0x800ff5b8.
void bank_choose(CpuContext* ctx, const BankSites& at) {
    const s32 level = s32(lw(ctx, kv::level));
    u32 bank;
    charge(ctx, 6);
    if (level == 0) {
        bank = 2;
    } else if (level == 1) {
        bank = draw(ctx, 4, at.l1) == 0 ? 2 : 3;
        charge(ctx, 3);
    } else if (level == 2) {
        charge(ctx, 3);
        if (draw(ctx, 4, at.l2_first) != 0) {
            bank = 4;
        } else {
            bank = draw(ctx, 2, at.l2_second) == 0 ? 2 : 3;
            charge(ctx, 3);
        }
    } else {
        charge(ctx, 3);
        if (draw(ctx, 4, at.other_first) != 0) {
            bank = 5;
        } else {
            charge(ctx, 3);
            if (draw(ctx, 3, at.other_second) == 0) {
                bank = 4;
            } else {
                bank = draw(ctx, 3, at.other_third) != 0 ? 2 : 3;
                charge(ctx, 3);
            }
        }
    }
    sw(ctx, kv::bank, bank);
    charge(ctx, 3);
}

}  // namespace

// a0 = the player (a1 is not read). Counts the kill; from the fourth or
// fifth kill since the last line (one draw of random_next(2) on every call)
// and at least 900 ticks after the last voice clip started, picks a bank by
// the level and a clip not among the last five lines, and asks for it at the
// player's position. The request's outcome is not looked at.
void kill_count_voice(CpuContext* ctx) {
    prologue(ctx, kill_count_voice_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lw(ctx, kv::since_line) + 1);
    sw(ctx, kv::since_line, ctx->r[v0]);
    set(ctx, v1, lw(ctx, kv::level_kills) + 1);
    sw(ctx, kv::level_kills, ctx->r[v1]);
    charge(ctx, 12);
    const u32 r = draw(ctx, 2, CHOSEN_CALL(random_next, 0x8005c8f8));
    charge(ctx, 4);
    if (s32(r + 3) >= s32(lw(ctx, kv::since_line))) {
        epilogue(ctx, kill_count_voice_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 5);
    if (lw(ctx, kv::frame_counter) - lw(ctx, kv::last_clip_frame) < kv::gap) {
        epilogue(ctx, kill_count_voice_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, kv::since_line, 0);
    charge(ctx, 1);
    for (;;) {
        bank_choose(ctx, {CHOSEN_CALL(random_next, 0x8005c944), CHOSEN_CALL(random_next, 0x8005c970),
                          CHOSEN_CALL(random_next, 0x8005c98c), CHOSEN_CALL(random_next, 0x8005c9b8),
                          CHOSEN_CALL(random_next, 0x8005c9d4), CHOSEN_CALL(random_next, 0x8005c9f0)});
        draw(ctx, clips_of(lw(ctx, kv::bank)), CHOSEN_CALL(random_next, 0x8005ca30));
        sw(ctx, kv::clip, ctx->r[v0]);
        const u32 key = lw(ctx, kv::bank) * 8 + lw(ctx, kv::clip);
        charge(ctx, 10);
        bool seen = false;
        for (u32 i = 0; i < kv::history_length && !seen; i++) {
            seen = lw(ctx, kv::history + 4 * i) == key;
            charge(ctx, 4);
        }
        if (!seen) {
            for (u32 i = 0; i + 1 < kv::history_length; i++) {
                sw(ctx, kv::history + 4 * i, lw(ctx, kv::history + 4 * i + 4));
                charge(ctx, 2);
            }
            sw(ctx, kv::history + 4 * (kv::history_length - 1), key);
            charge(ctx, 2);
            break;
        }
        loop_edge(ctx);
    }
    set(ctx, a0, lw(ctx, kv::bank));
    set(ctx, a1, lw(ctx, kv::clip));
    set(ctx, a2, ctx->r[s0] + 4);
    set(ctx, a3, 0);
    charge(ctx, 6);
    CALL(voice_clip_request, CHOSEN(0x8005caf8));
    epilogue(ctx, kill_count_voice_frame);
    charge(ctx, 4);
}
