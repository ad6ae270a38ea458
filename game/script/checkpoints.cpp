// Checkpoints: kind-8 entries chosen by name, and the start of play at the
// chosen one.
#include "game/math/string_utils.h"
#include "game/menus/loading_bar.h"
#include "game/script/level_entries.h"
#include "game/script/level_words.h"
#include "game/script/script_run.h"

using namespace kit;

// The scratch position at sp+16.
FRAME_CHOSEN(checkpoint_find, 48, s0, 32, s1, 36, ra, 40);
FRAME_CHOSEN(checkpoint_start, 40, s0, 32, ra, 36);

// a0 = name: the chosen checkpoint becomes the first kind-8 entry whose name
// equals it with the letters A-Z folded, or none (0xffff).
void checkpoint_find(CpuContext* ctx) {
    prologue(ctx, checkpoint_find_frame);
    move(ctx, s1, a0);
    set(ctx, v0, 0xffff);
    sw(ctx, level::checkpoint_current, ctx->r[v0]);
    set(ctx, s0, 0);
    charge(ctx, 8);
    while (ctx->r[s0] < lw(ctx, level::entry_count)) {
        const u32 entry = lw(ctx, lw(ctx, level::entries) + (ctx->r[s0] << 2));
        charge(ctx, 9);
        if (s16(lhu(ctx, entry)) == 8) {
            set(ctx, a0, ctx->r[sp] + 16);
            move(ctx, a1, s0);
            charge(ctx, 2);
            CALL(level_entry_get, CHOSEN(0x80063e1c));
            set(ctx, a0, ctx->r[v0] + 6);
            move(ctx, a1, s1);
            charge(ctx, 2);
            CALL(string_compare_nocase, CHOSEN(0x80063e2c));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                sw(ctx, level::checkpoint_current, ctx->r[s0]);
                charge(ctx, 2);
                break;
            }
        }
        set(ctx, s0, ctx->r[s0] + 1);
        loop_edge(ctx);
    }
    epilogue(ctx, checkpoint_find_frame);
    charge(ctx, 5);
}

// The player placed at the chosen checkpoint's position and facing, the
// checkpoint's script run, then the lives display shown. Nothing happens with
// no checkpoint chosen or no player.
void checkpoint_start(CpuContext* ctx) {
    prologue(ctx, checkpoint_start_frame);
    set(ctx, s0, lw(ctx, level::checkpoint_current));
    charge(ctx, 5);
    if (ctx->r[s0] == 0xffff || lw(ctx, level::player_list) == 0) {
        epilogue(ctx, checkpoint_start_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, a0, ctx->r[sp] + 16);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(level_entry_get, CHOSEN(0x80063ea8));
    const u32 p = ctx->r[v0];
    set(ctx, v1, lw(ctx, level::player_list));
    for (u32 k = 0; k < 12; k += 4) sw(ctx, ctx->r[v1] + 4 + k, lw(ctx, ctx->r[sp] + 16 + k));
    for (u32 k = 0; k < 6; k += 2) sh(ctx, ctx->r[v1] + 16 + k, lhu(ctx, p + k));
    charge(ctx, 14);
    // The script at the first even address past the name's zero byte.
    u32 z = p + 6;
    for (u32 i = 0; i < 0x10000 && lbu(ctx, z) != 0; i++, z++) {
        charge(ctx, 4);
        loop_edge(ctx);
    }
    set(ctx, a0, (z & 1) ? z + 1 : z + 2);
    move(ctx, a1, s0);
    set(ctx, a2, 1);
    charge(ctx, 7);
    CALL(script_run, CHOSEN(0x80063f00));
    charge(ctx, 1);
    CALL(lives_display_show, CHOSEN(0x80063f08));
    epilogue(ctx, checkpoint_start_frame);
    charge(ctx, 4);
}
