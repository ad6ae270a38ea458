#include "game/engine/heap.h"
#include "game/engine/zeroed_alloc.h"
#include "game/math/model_points.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_lists.h"
#include "game/player/player.h"
#include "game/player/player_record.h"
#include "game/weapon_classes1/weapon_innate.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_create, 24, s2, 16, ra, 20);
FRAME_CHOSEN(player_remove, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(player_anim_reset, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_weapons_destroy, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 weapon_shot_value = 40;  // word of a weapon object

}  // namespace

// a0 = a zeroed 656-byte block (660 for the front end's player). Builds the
// character beneath it, then gives every player field its starting value,
// links the player at the head of the player list, takes its two heap blocks
// and its innate weapon. v0 = a0.
void player_create(CpuContext* ctx) {
    prologue(ctx, player_create_frame);
    move(ctx, s2, a0);
    charge(ctx, 4);
    CALL(character_ctor, CHOSEN(0x8005c5d8));
    {
        const u32 p = ctx->r[s2];
        sw(ctx, p + 68, pr::player_class);
        sw(ctx, pr::kill_count, 0);
        sw(ctx, pr::attach_active, 0);
        sw(ctx, pr::update_word, 0);
        sh(ctx, p + pr::draw_half, 2);
        move(ctx, a0, s2);
        set(ctx, a1, pr::player_list);
        charge(ctx, 11);
    }
    CALL(object_list_link, CHOSEN(0x8005c610));
    {
        const u32 p = ctx->r[s2];
        sh(ctx, p + pr::radius, 100);
        sw(ctx, pr::player_count, lw(ctx, pr::player_count) + 1);
        sh(ctx, p + 78, lhu(ctx, p + 78) & 0xfffd);
        sw(ctx, p + pr::port, pr::port_first);
        sh(ctx, p + pr::flags, lhu(ctx, p + pr::flags) | pr::flag_player);
        sh(ctx, p + pr::health, lhu(ctx, pr::health_max));
        move(ctx, a0, s2);
        set(ctx, a1, pr::model_name);
        charge(ctx, 22);
    }
    CALL(object_set_model, CHOSEN(0x8005c660));
    {
        const u32 p = ctx->r[s2];
        sh(ctx, p + pr::kind, 50);
        sb(ctx, p + pr::draw_bytes_a + 0, 1);
        sb(ctx, p + pr::draw_bytes_a + 2, 1);
        sb(ctx, p + pr::draw_bytes_a + 1, lbu(ctx, pr::draw_byte_default));
        sb(ctx, p + pr::draw_bytes_b + 0, 5);
        sb(ctx, p + pr::draw_bytes_b + 1, 1);
        sb(ctx, p + pr::draw_bytes_b + 2, 5);
        sb(ctx, p + pr::feet, lbu(ctx, pr::feet_default));
        sw(ctx, p + pr::player_word, 1);
        sb(ctx, p + pr::ground_valid, 1);
        sh(ctx, p + pr::half_584, lhu(ctx, pr::half_584_default));
        set(ctx, a0, 32);
        set(ctx, a1, 0);
        set(ctx, a2, 1);
        charge(ctx, 29);
    }
    CALL(heap_alloc, CHOSEN(0x8005c6b8));
    sw(ctx, ctx->r[s2] + pr::block_a, ctx->r[v0]);
    set(ctx, a0, 16);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 5);
    CALL(heap_alloc, CHOSEN(0x8005c6c8));
    sw(ctx, ctx->r[s2] + pr::block_b, ctx->r[v0]);
    set(ctx, v1, lw(ctx, ctx->r[s2] + pr::block_a));
    charge(ctx, 4);
    if (ctx->r[v1] != 0) {
        sh(ctx, ctx->r[v1] + 0, 0);
        sh(ctx, ctx->r[v1] + 2, 0xf000);
        sh(ctx, ctx->r[v1] + 4, 0);
        charge(ctx, 4);
    }
    set(ctx, v1, lw(ctx, ctx->r[s2] + pr::block_b));
    charge(ctx, 3);
    if (ctx->r[v1] != 0) {
        for (u32 i = 0; i < 3; i++) sb(ctx, lw(ctx, ctx->r[s2] + pr::block_b) + i, 128);
        charge(ctx, 7);
    }
    move(ctx, a0, s2);
    charge(ctx, 2);
    CALL(player_anim_reset, 0x8005c728);
    sw(ctx, pr::game_word_840, 50);
    set(ctx, v1, lw(ctx, pr::camera_list));
    charge(ctx, 5);
    if (ctx->r[v1] != 0) {
        sw(ctx, ctx->r[v1] + pr::camera_mode, 3);
        charge(ctx, 2);
    }
    set(ctx, a0, 88);
    charge(ctx, 2);
    CALL(heap_alloc_zeroed, CHOSEN(0x8005c750));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, v0);
        set(ctx, a1, pr::enemy_list);
        set(ctx, a2, 0);
        charge(ctx, 4);
        CALL(weapon_innate_init, CHOSEN(0x8005c768));
    }
    {
        const u32 p = ctx->r[s2], w = ctx->r[v0];
        sw(ctx, p + pr::weapon_slots, w);
        charge(ctx, 2);
        if (w != 0) {
            sw(ctx, w + weapon_shot_value, lw(ctx, pr::difficulty) == 0 ? 7 : 5);
            charge(ctx, 5);
        }
        sw(ctx, p + pr::weapon_current, 0);
        sw(ctx, p + pr::weapon_previous, 1);
        sw(ctx, p + pr::bombs, 3);
        move(ctx, a0, s2);
        set(ctx, a1, pr::model_table);
        charge(ctx, 8);
    }
    CALL(object_model_points_set, CHOSEN(0x8005c7a0));
    move(ctx, v0, s2);
    epilogue(ctx, player_create_frame);
    charge(ctx, 6);
}

// a0 = player, a1 = flags (bit 0: free the block). Gives back the two heap
// blocks, leaves the player list, destroys the weapons, then runs the
// character's destructor.
void player_remove(CpuContext* ctx) {
    prologue(ctx, player_remove_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, pr::player_class);
    set(ctx, a0, lw(ctx, ctx->r[s0] + pr::block_a));
    charge(ctx, 9);
    CALL(heap_free, CHOSEN(0x8005c7e0));
    set(ctx, a0, lw(ctx, ctx->r[s0] + pr::block_b));
    charge(ctx, 3);
    CALL(heap_free, CHOSEN(0x8005c7ec));
    move(ctx, a0, s0);
    set(ctx, a1, pr::player_list);
    charge(ctx, 3);
    CALL(object_list_unlink, CHOSEN(0x8005c810));
    sw(ctx, pr::player_count, lw(ctx, pr::player_count) - 1);
    move(ctx, a0, s0);
    charge(ctx, 5);
    CALL(player_weapons_destroy, 0x8005c834);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(character_dtor, CHOSEN(0x8005c844));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_release, CHOSEN(0x8005c858));
    }
    epilogue(ctx, player_remove_frame);
    charge(ctx, 5);
}

// a0 = player: animation 0 once from its first frame to its last, and the
// standing state.
void player_anim_reset(CpuContext* ctx) {
    prologue(ctx, player_anim_reset_frame);
    move(ctx, s0, a0);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 0xffffffffu);
    charge(ctx, 8);
    CALL(object_set_anim, CHOSEN(0x8005ea04));
    sw(ctx, ctx->r[s0] + pr::state, pr::state_standing);
    epilogue(ctx, player_anim_reset_frame);
    charge(ctx, 6);
}

// a0 = player: each weapon slot in order, its object destroyed and freed
// through entry 1 of the class record the weapon keeps at its +0, the slot
// cleared; empty slots are passed over.
void player_weapons_destroy(CpuContext* ctx) {
    prologue(ctx, player_weapons_destroy_frame);
    set(ctx, s1, 0);
    set(ctx, s0, ctx->r[a0] + pr::weapon_slots);
    charge(ctx, 7);
    for (;;) {
        set(ctx, a0, lw(ctx, ctx->r[s0]));
        charge(ctx, 3);
        if (ctx->r[a0] != 0) {
            const u32 record = lw(ctx, ctx->r[a0]);
            const u32 target = lw(ctx, record + 12);
            set(ctx, a0, ctx->r[a0] + sext16(lhu(ctx, record + 8)));
            set(ctx, a1, 3);
            charge(ctx, 6);
            call_reg(ctx, target, CHOSEN(0x8005ddc8));
            sw(ctx, ctx->r[s0], 0);
            charge(ctx, 1);
        }
        set(ctx, s1, ctx->r[s1] + 1);
        set(ctx, s0, ctx->r[s0] + 4);
        charge(ctx, 4);
        if (s32(ctx->r[s1]) >= 8) break;
        loop_edge(ctx);
    }
    epilogue(ctx, player_weapons_destroy_frame);
    charge(ctx, 6);
}
