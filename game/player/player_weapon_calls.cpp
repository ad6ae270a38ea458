#include "game/player/player.h"
#include "game/player/player_weapon_call.h"

using namespace kit;

FRAME_CHOSEN(player_weapon_call_plain, 24, ra, 16);
FRAME_CHOSEN(player_weapon_call, 24, ra, 16);

namespace {

constexpr u32 weapon_word = 0x800ff5e4;
constexpr u32 obj_position = 4;
constexpr u32 weapon_slots = 612;
constexpr u32 current_weapon = 644;

// Entry 3 of the current weapon of the player at `p`, given the player's
// position and the weapon word; nothing for an empty slot. A weapon keeps its
// class record at +0, entry 3 at +24 and +28.
void current_weapon_call(CpuContext* ctx, u32 p, u32 ret) {
    const u32 weapon = lw(ctx, p + weapon_slots + 4 * lw(ctx, p + current_weapon));
    charge(ctx, 6);
    if (weapon == 0) return;
    const u32 record = lw(ctx, weapon);
    const u32 target = lw(ctx, record + 28);
    set(ctx, a0, weapon + u32(s32(s16(lhu(ctx, record + 24)))));
    set(ctx, a1, p + obj_position);
    set(ctx, a2, weapon_word);
    charge(ctx, 8);
    call_reg(ctx, target, ret);
}

}  // namespace

// a0 = player: its current weapon's entry 3.
void player_weapon_call_plain(CpuContext* ctx) {
    prologue(ctx, player_weapon_call_plain_frame);
    charge(ctx, 1);
    current_weapon_call(ctx, ctx->r[a0], NAMED_REG(0x8005c8b4));
    epilogue(ctx, player_weapon_call_plain_frame);
    charge(ctx, 3);
}

// a0 = player, a1 = frames to hold the player still: the hold stored (also
// for an empty slot), then the current weapon's entry 3.
void player_weapon_call(CpuContext* ctx) {
    prologue(ctx, player_weapon_call_frame);
    sw(ctx, ctx->r[a0] + 456, ctx->r[a1]);
    charge(ctx, 3);
    current_weapon_call(ctx, ctx->r[a0], NAMED_REG(0x8005f678));
    epilogue(ctx, player_weapon_call_frame);
    charge(ctx, 3);
}
