#include "frontend/frontend.h"
#include "runtime/log.h"
#include "runtime/speculative_run.h"
#include "services/cheats.h"
#include "services/cheats_state.h"
#include "services/game_words.h"

namespace {

constexpr u32 repairs_logged_max = 5;

// The object's class record lies in the game's image and its heap block is
// still in use (the block word turns negative when the block is freed).
bool slot_sound(CpuContext* ctx, u32 w) {
    if ((w & 0xFF000003) != 0x80000000 || (w & 0x1FFFFF) == 0) return false;
    const u32 record = game_read32(ctx, w);
    if ((record & 3) != 0 || record < 0x80010000 || record > 0x801FFFFF) return false;
    return s32(game_read32(ctx, w - 8)) >= 0;
}

}  // namespace

void weapon_slots_repair(CpuContext* ctx, u32 player) {
    if (!kseg_address(player) || in_speculative_run()) return;
    for (u32 i = 1; i <= player_weapon_slots; i++) {
        const u32 w = game_read32(ctx, player + player_slot_at(i));
        if (w == 0 || slot_sound(ctx, w)) continue;
        const u32 current = game_read32(ctx, player + player_current_weapon_at);
        if (cheats_state.repairs_logged < repairs_logged_max) {
            cheats_state.repairs_logged++;
            log_line(log_host, "weapon %u slot held a freed object %08X (current %d); emptied (frame %llu)", i, w,
                     s32(current), static_cast<unsigned long long>(emulated_frame_count()));
        }
        game_write32(ctx, player + player_slot_at(i), 0);
        if (current == i) game_write32(ctx, player + player_current_weapon_at, 0);
        if (game_read32(ctx, player + player_second_weapon_at) == i)
            game_write32(ctx, player + player_second_weapon_at, 0);
    }
}
