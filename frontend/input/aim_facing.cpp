#include <cmath>
#include <cstdlib>

#include "frontend/input.h"
#include "frontend/input/input_state.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 aim_down_offset = 471;   // signed, positive = down the screen
constexpr u32 aim_right_offset = 472;  // signed, positive = right
constexpr double radians_per_step = 0.0015339807878856412;  // 2 pi / 4096

// An angle difference in the signed range -2048..2047 by its low 12 bits.
s32 wrap(s32 v) {
    v &= 0xFFF;
    return v >= 2048 ? v - 4096 : v;
}

}  // namespace

void hook_aim_facing(CpuContext* ctx) {
    const u32 player = ctx->r[16];
    const u32 down_at = player + aim_down_offset;
    const u32 right_at = player + aim_right_offset;
    s32& facing = input_state.aim_facing;
    if (game_read8(ctx, down_at) == 0 && game_read8(ctx, right_at) == 0) {  // not aiming
        facing = -1;
        return;
    }
    float x = 0.0f, y = 0.0f;
    if (!aim_vector(controllers_in_use(), x, y)) {
        facing = -1;
        return;
    }
    // Counter-clockwise from screen right, in 4096ths of a turn; the game's
    // facing is a quarter turn minus that.
    const s32 angle = s32(std::lround(double(std::atan2(-y, x)) / radians_per_step));
    s32 n = (1024 - angle) & 0xFFF;
    if (facing >= 0) {
        if (std::abs(wrap(n - facing)) < 16) n = facing;
        // A facing leaves its eighth of a turn only 352 steps from the eighth's centre.
        const s32 sector = (facing + 256) & 0xE00;
        const s32 m = wrap(n - sector);
        if (std::abs(m) >= 256 && std::abs(m) <= 351) n = (m > 0 ? sector + 255 : sector - 255) & 0xFFF;
    }
    facing = n;
    const double theta = (1024 - n) * 2.0 * M_PI / 4096.0;
    game_write8(ctx, down_at, u32(std::lround(-127.0 * std::sin(theta))) & 0xFF);
    game_write8(ctx, right_at, u32(std::lround(127.0 * std::cos(theta))) & 0xFF);
}
