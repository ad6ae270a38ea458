#include "game/object_core/object_spawn.h"

#include "game/boss1/boss1_init.h"
#include "game/boss2/boss2_init.h"
#include "game/boss2/enemy2818_init.h"
#include "game/boss2/enemy2960_init.h"
#include "game/boss3/enemy2870_init.h"
#include "game/boss3/enemy2908_init.h"
#include "game/boss3/object2ac0_init.h"
#include "game/boss3/object31e4_init.h"
#include "game/boss3/object3224_init.h"
#include "game/boss3/object3264_init.h"
#include "game/boss4/boss3_spawn_init.h"
#include "game/boss4/listed_enemy_spawn_init.h"
#include "game/boss5/boss4_spawn_init.h"
#include "game/boss7/boss5_spawn.h"
#include "game/boss8/boss6_spawn_init.h"
#include "game/boss8/enemy6_spawn_init.h"
#include "game/boss9/boss_3b64_init.h"
#include "game/boss9/enemy_3c30_init.h"
#include "game/boss9/enemy_3c98_init.h"
#include "game/enemy/common_enemy_init.h"
#include "game/object_classes1/arc_barrier_init.h"
#include "game/object_classes1/cable_init.h"
#include "game/object_classes1/tripwire_init.h"
#include "game/object_classes1/wobbly_cable_init.h"
#include "game/object_classes3/ground_object_create.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_lists.h"
#include "game/script/level_entries.h"
#include "game/script/level_entry_reads.h"
#include "game/weapon_classes3/spawn_distance_check.h"
#include "runtime/log.h"

using namespace kit;
namespace ao = actor_object;
using namespace object_spawner;

// sp+16: the fifth argument of the ground-object call; sp+20: the ground
// object's position (a Vec3).
FRAME_CHOSEN(object_spawn, 64, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, s5, 52, s6, 56, ra, 60);

namespace {

constexpr u32 entry_value_field = 170;

// After the allocation: false (the pool-selector cases put the selector back
// to 1) when no block came.
bool block_taken(CpuContext* ctx, bool pool) {
    charge(ctx, 2);
    if (ctx->r[v0] != 0) return true;
    if (pool) {
        set(ctx, v0, 1);
        sw(ctx, lobj_pool_selector, ctx->r[v0]);
        charge(ctx, 2);
    }
    return false;
}

// The class init's arguments: the block, the class data and the entry index
// (a3, the variant, set by the two cases that have one).
void init_arguments(CpuContext* ctx, u32 variant_instructions) {
    move(ctx, a0, v0);
    move(ctx, a1, s6);
    move(ctx, a2, s0);
    charge(ctx, 3 + variant_instructions);
}

}  // namespace

// a0 = level-entry index: v0 = the new object, or 0. At every case label:
// s0 = the index, s1 = the entry value, s2 and s3 = options 2 and 4 present,
// s4 = park (kind 7), s6 = the class data; the frame open.
//
// An index at or past the table's count creates nothing (one log line): the
// game takes it from disc data and would read an entry address from past the
// table. An object that its class left at the head of none of the three home
// lists stays awake (one log line): asleep with home list 0, waking it would
// link it at address 0.
void object_spawn_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, object_spawn_LABELS)
    prologue(ctx, object_spawn_frame);
    move(ctx, s0, a0);
    set(ctx, s1, 0xffff);
    set(ctx, s2, 0);
    set(ctx, s3, 0);
    set(ctx, s4, 0);
    charge(ctx, 15);
    if (ctx->r[s0] >= lw(ctx, entry_count)) {
        log_line(log_core, "level entry %u spawned, but the level has %u entries; nothing created", ctx->r[s0],
                 lw(ctx, entry_count));
        goto nothing;
    }
    set(ctx, s5, lw(ctx, lw(ctx, entry_table) + (ctx->r[s0] << 2)));
    set(ctx, v0, sext16(lhu(ctx, ctx->r[s5])));
    charge(ctx, 8);
    if (ctx->r[v0] == kind_ground) {
        set(ctx, a0, ctx->r[sp] + 20);
        move(ctx, a1, s0);
        charge(ctx, 3);
        CALL(level_entry_get, CHOSEN(0x80064238));
        set(ctx, a2, lhu(ctx, ctx->r[v0] + 2) == 0 ? 4 : 0);
        set(ctx, a3, lhu(ctx, ctx->r[v0] + 4));
        set(ctx, a0, lhu(ctx, ctx->r[s5] + 2));
        set(ctx, a1, ctx->r[sp] + 20);
        set(ctx, v0, ground_vector);
        sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
        charge(ctx, 12);
        CALL(ground_object_create, CHOSEN(0x80064270));
        set(ctx, s2, 1);
        set(ctx, s4, 1);
        charge(ctx, 3);
        goto created;
    }
    charge(ctx, 3);
    if (ctx->r[v0] != kind_object && ctx->r[v0] != kind_parked) goto nothing;
    set(ctx, s4, ctx->r[v0] == kind_parked ? 1 : 0);
    set(ctx, s1, lhu(ctx, ctx->r[s5] + 4));
    set(ctx, s6, ctx->r[s5] + 8 + (sext16(lhu(ctx, ctx->r[s5] + 6)) << 1));
    set(ctx, a0, option_awake);
    move(ctx, a1, s6);
    charge(ctx, 10);
    CALL(entry_flags_has, CHOSEN(0x800642a0));
    move(ctx, s2, v0);
    set(ctx, a0, option_no_distance);
    move(ctx, a1, s6);
    charge(ctx, 4);
    CALL(entry_flags_has, CHOSEN(0x800642b0));
    move(ctx, s3, v0);
    move(ctx, a0, s6);
    charge(ctx, 3);
    CALL(entry_flags_skip, CHOSEN(0x800642bc));
    set(ctx, s6, (ctx->r[v0] + 3) & ~3u);
    set(ctx, v1, sext16(lhu(ctx, ctx->r[s5] + 2)) - first_type);
    charge(ctx, 7);
    if (ctx->r[v1] >= type_count) goto nothing;
    set(ctx, v0, lw(ctx, type_table + (ctx->r[v1] << 2)));
    charge(ctx, 5);
    MIPS_DISPATCH(jump_site, ctx->r[v0], object_spawn_LABELS)
MIPS_LABEL(0x800642f4)
    set(ctx, a0, 624);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064300));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(common_enemy_init, CHOSEN(0x80064314));
    goto created;
MIPS_LABEL(0x8006431c)
    set(ctx, a0, 572);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064328));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy2818_init, CHOSEN(0x8006433c));
    goto created;
MIPS_LABEL(0x80064344)
    set(ctx, a0, 544);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064350));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss1_init, CHOSEN(0x80064364));
    goto created;
MIPS_LABEL(0x8006436c)
    set(ctx, a0, 576);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064378));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss2_init, CHOSEN(0x8006438c));
    goto created;
MIPS_LABEL(0x80064394)
    set(ctx, a0, 504);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800643a0));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy6_spawn_init, CHOSEN(0x800643b4));
    goto created;
MIPS_LABEL(0x800643bc)
    set(ctx, a0, 528);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800643c8));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy_3c98_init, CHOSEN(0x800643dc));
    goto created;
MIPS_LABEL(0x800643e4)
    set(ctx, a0, 496);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800643f0));
    if (!block_taken(ctx, false)) goto nothing;
    set(ctx, a3, 1);
    init_arguments(ctx, 1);
    CALL(enemy_3c30_init, CHOSEN(0x80064408));
    goto created;
MIPS_LABEL(0x80064410)
    set(ctx, a0, 548);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x8006441c));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss_3b64_init, CHOSEN(0x80064430));
    goto created;
MIPS_LABEL(0x80064438)
    set(ctx, a0, 496);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064444));
    if (!block_taken(ctx, false)) goto nothing;
    set(ctx, a3, 0);
    init_arguments(ctx, 1);
    CALL(enemy_3c30_init, CHOSEN(0x8006445c));
    goto created;
MIPS_LABEL(0x80064464)
    set(ctx, a0, 556);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064470));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy2960_init, CHOSEN(0x80064484));
    goto created;
MIPS_LABEL(0x8006448c)
    set(ctx, a0, 520);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064498));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(object2ac0_init, CHOSEN(0x800644ac));
    goto created;
MIPS_LABEL(0x800644b4)
    set(ctx, a0, 328);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800644c0));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy2870_init, CHOSEN(0x800644d4));
    goto created;
MIPS_LABEL(0x800644dc)
    set(ctx, a0, 576);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800644e8));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss4_spawn_init, CHOSEN(0x800644fc));
    goto created;
MIPS_LABEL(0x80064504)
    set(ctx, a0, 656);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064510));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss5_spawn, CHOSEN(0x80064524));
    goto created;
MIPS_LABEL(0x8006452c)
    set(ctx, a0, 568);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064538));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss3_spawn_init, CHOSEN(0x8006454c));
    goto created;
MIPS_LABEL(0x80064554)
    set(ctx, a0, 684);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064560));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(boss6_spawn_init, CHOSEN(0x80064574));
    goto created;
MIPS_LABEL(0x8006457c)
    sw(ctx, lobj_pool_selector, 0);
    set(ctx, a0, 348);
    charge(ctx, 3);
    CALL(object_alloc_clear, CHOSEN(0x8006458c));
    if (!block_taken(ctx, true)) goto nothing;
    init_arguments(ctx, 0);
    CALL(cable_init, CHOSEN(0x800645a0));
    sw(ctx, lobj_pool_selector, 1);
    charge(ctx, 2);
    goto created;
MIPS_LABEL(0x800645ac)
    sw(ctx, lobj_pool_selector, 0);
    set(ctx, a0, 644);
    charge(ctx, 3);
    CALL(object_alloc_clear, CHOSEN(0x800645bc));
    if (!block_taken(ctx, true)) goto nothing;
    init_arguments(ctx, 0);
    CALL(wobbly_cable_init, CHOSEN(0x800645d0));
    sw(ctx, lobj_pool_selector, 1);
    charge(ctx, 2);
    goto created;
MIPS_LABEL(0x800645dc)
    sw(ctx, lobj_pool_selector, 0);
    set(ctx, a0, 332);
    charge(ctx, 3);
    CALL(object_alloc_clear, CHOSEN(0x800645ec));
    if (!block_taken(ctx, true)) goto nothing;
    set(ctx, a3, 1);
    init_arguments(ctx, 1);
    CALL(arc_barrier_init, CHOSEN(0x80064604));
    sw(ctx, lobj_pool_selector, 1);
    charge(ctx, 2);
    goto created;
MIPS_LABEL(0x80064610)
    sw(ctx, lobj_pool_selector, 0);
    set(ctx, a0, 332);
    charge(ctx, 3);
    CALL(object_alloc_clear, CHOSEN(0x80064620));
    if (!block_taken(ctx, true)) goto nothing;
    set(ctx, a3, 0);
    init_arguments(ctx, 1);
    CALL(arc_barrier_init, CHOSEN(0x80064638));
    sw(ctx, lobj_pool_selector, 1);
    charge(ctx, 2);
    goto created;
MIPS_LABEL(0x80064644)
    sw(ctx, lobj_pool_selector, 0);
    set(ctx, a0, 324);
    charge(ctx, 3);
    CALL(object_alloc_clear, CHOSEN(0x80064654));
    if (!block_taken(ctx, true)) goto nothing;
    init_arguments(ctx, 0);
    CALL(tripwire_init, CHOSEN(0x80064668));
    sw(ctx, lobj_pool_selector, 1);
    charge(ctx, 2);
    goto created;
MIPS_LABEL(0x80064684)
    set(ctx, a0, 504);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064690));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(enemy2908_init, CHOSEN(0x800646a4));
    goto created;
MIPS_LABEL(0x800646ac)
    set(ctx, a0, 540);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800646b8));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(listed_enemy_spawn_init, CHOSEN(0x800646cc));
    goto created;
MIPS_LABEL(0x800646d4)
    set(ctx, a0, 312);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x800646e0));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(object3264_init, CHOSEN(0x800646f4));
    goto created;
MIPS_LABEL(0x800646fc)
    set(ctx, a0, 336);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064708));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(object31e4_init, CHOSEN(0x8006471c));
    goto created;
MIPS_LABEL(0x80064724)
    set(ctx, a0, 336);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80064730));
    if (!block_taken(ctx, false)) goto nothing;
    init_arguments(ctx, 0);
    CALL(object3224_init, CHOSEN(0x80064744));
    goto created;
created:
    charge(ctx, 2);
    if (ctx->r[v0] == 0) goto nothing;
    move(ctx, s5, v0);
    sh(ctx, ctx->r[s5] + ao::entry_index, ctx->r[s0]);
    sh(ctx, ctx->r[s5] + entry_value_field, ctx->r[s1]);
    charge(ctx, 3);
    if (ctx->r[s3] != 0) {
        sh(ctx, ctx->r[s5] + ao::list_flags, lhu(ctx, ctx->r[s5] + ao::list_flags) & ~ao::list_distance_sleep);
        charge(ctx, 4);
    }
    charge(ctx, 1);
    if (ctx->r[s4] != 0) {
        sh(ctx, ctx->r[s5] + ao::list_flags, lhu(ctx, ctx->r[s5] + ao::list_flags) | ao::list_may_park);
        charge(ctx, 4);
    }
    charge(ctx, 1);
    if (ctx->r[s2] == 0) {
        set(ctx, a1, 0);
        if (lw(ctx, ao::list_enemies) == ctx->r[s5]) set(ctx, a1, ao::list_enemies);
        if (lw(ctx, ao::list_actors) == ctx->r[s5]) set(ctx, a1, ao::list_actors);
        if (lw(ctx, ao::list_actors_b) == ctx->r[s5]) set(ctx, a1, ao::list_actors_b);
        charge(ctx, 13);
        if (ctx->r[a1] == 0) {
            log_line(log_core, "object %08X of level entry %u heads none of its home lists; left awake", ctx->r[s5],
                     ctx->r[s0]);
        } else {
            move(ctx, a0, s5);
            charge(ctx, 1);
            CALL(object_sleep, CHOSEN(0x80064774));
        }
    }
    move(ctx, a0, s5);
    charge(ctx, 2);
    CALL(spawn_distance_check, CHOSEN(0x80064784));
    move(ctx, v0, s5);
    charge(ctx, 2);
    goto done;
MIPS_LABEL(0x80064794)
nothing:
    set(ctx, v0, 0);
    charge(ctx, 1);
done:
    epilogue(ctx, object_spawn_frame);
    charge(ctx, 10);
}
void object_spawn(CpuContext* ctx) { object_spawn_body(ctx, object_spawn_addr); }
MIPS_ENTRY_COPIES(object_spawn_LABELS)
