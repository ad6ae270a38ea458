#include "services/draw_distance.h"

#include <algorithm>

#include "runtime/game_call.h"
#include "runtime/game_memory.h"
#include "runtime/journal.h"
#include "runtime/log.h"
#include "runtime/settings.h"

namespace {

constexpr u32 draw_distance_addr = 0x8007D76C;
constexpr u32 game_distance_word = 0x800FFAC8;  // fog start + length as the game asked
constexpr u32 fog_start_word = 0x800FFACC;
constexpr u32 derived_word = 0x800FFAD8;
constexpr u32 argument_word = 0x800FFAE8;
constexpr u32 far_distance_word = 0x800FFAEC;  // drawn to now
constexpr s32 farthest = 16380;

// Never nearer than the game's own distance, whatever the setting.
s32 target_distance(s32 game) {
    const s64 p = s64(settings.drawdist) * game;
    const s32 t = settings.drawdist < 400 && p < 1638100 ? s32(p / 100) : farthest;
    return std::max(t, game);
}

}  // namespace

void draw_distance_apply(CpuContext* ctx) {
    const s32 far = s32(game_read32(ctx, far_distance_word));
    const s32 fog = s32(game_read32(ctx, fog_start_word));
    const s32 game = s32(game_read32(ctx, game_distance_word));
    if (fog > far || game <= 0 || far <= 0 || fog < 0) return;
    const s32 target = target_distance(game);
    if (target == far) return;

    // The game's own fog start, whether the words hold its values or ours.
    const u64 game_fog = u64(fog) * u64(game) / u64(far);
    const u64 new_fog = u64(target) * game_fog / u64(game);
    if (log_enabled(log_host))
        log_line(log_host, "draw distance: game %d (fog from %d), drawing to %d", game, s32(game_fog), target);
    game_call_traceless(ctx, draw_distance_addr,
                        {game_read32(ctx, argument_word), u32(new_fog), u32(target) - u32(new_fog)});

    journal_ram_word(game_distance_word);
    game_write32(ctx, game_distance_word, u32(game));
    journal_ram_word(derived_word);
    game_write32(ctx, derived_word, u32(std::min(s32(game_read32(ctx, derived_word)), farthest)));
}
