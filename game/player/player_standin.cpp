// Stand-ins until the player lands: the block is the player as it is, no
// weapon is handed out or called and no pose is kept.
#include "game/player/player.h"

void player_create(CpuContext* ctx) { kit::set(ctx, kit::v0, ctx->r[kit::a0]); }
void player_weapon_call_plain(CpuContext*) {}
void weapon_pickup(CpuContext*) {}
void player_pose_save(CpuContext*) {}
