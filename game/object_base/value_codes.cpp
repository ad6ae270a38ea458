#include "game/object_base/value_codes.h"

#include "game/engine/random.h"
#include "game/math/distances.h"
#include "game/math/probes.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_core/actor_object.h"
#include "game/script/level_entry_reads.h"
#include "runtime/log.h"

using namespace kit;
namespace ao = actor_object;

// sp+16: the start of the line-of-sight segment (a Vec3).
FRAME_CHOSEN(value_by_index, 40, s0, 32, ra, 36);

namespace {

// Level-entry value codes being evaluated, one inside another.
u32 nesting = 0;

struct Nested {
    Nested() { nesting++; }
    ~Nested() { nesting--; }
};

// v1 = the stream pointer's halfword, the pointer moved past it.
void stream_halfword(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[s0] + spawned::stream));
    set(ctx, v1, lhu(ctx, ctx->r[v0]));
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v0] + 2);
    charge(ctx, 5);
}

// v0 = one coordinate of the player in whole units, 0 without a player.
void player_coordinate(CpuContext* ctx, u32 offset) {
    set(ctx, v1, lw(ctx, ao::list_player));
    set(ctx, v0, 0);
    charge(ctx, 4);
    if (ctx->r[v1] != 0) {
        set(ctx, v0, sra(lw(ctx, ctx->r[v1] + offset), 12));
        charge(ctx, 3);
    }
}

}  // namespace

// a0 = object (already adjusted), a1 = code (low 16 bits): v0 = the value of
// a code from 0x2100 to 0x2152 as the game's table sends it to a label, 0 for
// any other code. s0 = the object at every label.
void value_by_index_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, value_by_index_LABELS)
    prologue(ctx, value_by_index_frame);
    move(ctx, s0, a0);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    set(ctx, v1, ctx->r[a1] - value_codes::first);
    set(ctx, v0, ctx->r[v1] < value_codes::count ? 1 : 0);
    charge(ctx, 9);
    if (ctx->r[v0] == 0) goto done;
    set(ctx, v0, lw(ctx, value_codes::table + (ctx->r[v1] << 2)));
    charge(ctx, 5);
    MIPS_DISPATCH(value_codes::jump_site, ctx->r[v0], value_by_index_LABELS)
MIPS_LABEL(0x8004d2f0)
    set(ctx, v0, lw(ctx, value_codes::movie_frame));
    charge(ctx, 4);
    goto done;
MIPS_LABEL(0x8004d300)
    set(ctx, a1, lw(ctx, ao::list_player));
    set(ctx, v0, value_codes::distance_cap);
    charge(ctx, 4);
    if (ctx->r[a1] == 0) goto done;
    set(ctx, a0, ctx->r[s0] + ao::position);
    set(ctx, a1, ctx->r[a1] + ao::position);
    charge(ctx, 2);
    CALL(distance_xz, CHOSEN(0x8004d320));
    charge(ctx, 3);
    if (s32(ctx->r[v0]) >= 0x2000) set(ctx, v0, value_codes::distance_cap);
    goto done;
MIPS_LABEL(0x8004d340)
    set(ctx, a1, lw(ctx, ao::list_player));
    set(ctx, v0, 0);
    charge(ctx, 4);
    if (ctx->r[a1] == 0) goto done;
    {
        const u32 start = ctx->r[sp] + 16;
        sw(ctx, start + 0, lw(ctx, ctx->r[s0] + ao::position + 0));
        sw(ctx, start + 4, lw(ctx, ctx->r[s0] + ao::position + 4) -
                               (sext16(lhu(ctx, ctx->r[s0] + spawned::sight_offset)) << 12));
        sw(ctx, start + 8, lw(ctx, ctx->r[s0] + ao::position + 8));
        set(ctx, a0, start);
        set(ctx, a1, ctx->r[a1] + ao::position);
        charge(ctx, 13);
    }
    CALL(segment_probe, CHOSEN(0x8004d384));
    charge(ctx, 2);
    goto done;
MIPS_LABEL(0x8004d394)
    set(ctx, v0, lhu(ctx, ctx->r[s0] + spawned::move_param));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3a0)
    set(ctx, v0, lbu(ctx, ctx->r[s0] + spawned::prop_byte_a));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3ac)
    set(ctx, v0, lbu(ctx, ctx->r[s0] + spawned::prop_byte_b));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3b8)
    set(ctx, v0, sra(lw(ctx, ctx->r[s0] + ao::position + 0), 12));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3c4)
    set(ctx, v0, sra(lw(ctx, ctx->r[s0] + ao::position + 4), 12));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3d0)
    set(ctx, v0, sra(lw(ctx, ctx->r[s0] + ao::position + 8), 12));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d3dc)
    player_coordinate(ctx, ao::position + 0);
    charge(ctx, 1);
    goto done;
MIPS_LABEL(0x8004d3fc)
    player_coordinate(ctx, ao::position + 4);
    charge(ctx, 1);
    goto done;
MIPS_LABEL(0x8004d41c)
    player_coordinate(ctx, ao::position + 8);
    charge(ctx, 1);
    goto done;
MIPS_LABEL(0x8004d43c)
    set(ctx, v0, sext16(lhu(ctx, ctx->r[s0] + ao::health)));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d448)
    stream_halfword(ctx);
    move(ctx, a0, v1);
    charge(ctx, 1);
    CALL(random_next, CHOSEN(0x8004d460));
    charge(ctx, 2);
    goto done;
MIPS_LABEL(0x8004d468)
    set(ctx, v0, lw(ctx, ctx->r[s0] + spawned::stream));
    set(ctx, v1, lbu(ctx, ctx->r[v0]));
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v0] + 2);
    set(ctx, v0, sext16(lhu(ctx, ctx->r[s0] + spawned::counters + (ctx->r[v1] << 1))));
    charge(ctx, 11);
    goto done;
MIPS_LABEL(0x8004d494)
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::entry_index));
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8004d4a0)
    stream_halfword(ctx);
    move(ctx, a1, v1);
    move(ctx, v0, v1);
    charge(ctx, 4);
    if ((ctx->r[a1] & spawned::code_property) != 0) {
        // Each level reads one more halfword of the stream, so a stream of
        // such codes would nest as deep as it is long, the console's stack and
        // the host's with it: past the limit the operand stands as read.
        if (nesting >= value_codes::nesting_limit) {
            log_line(log_core, "object %08X: value codes nested %u deep at stream %08X; operand %04X taken as read",
                     ctx->r[s0], nesting, lw(ctx, ctx->r[s0] + spawned::stream) - 2, ctx->r[a1]);
        } else {
            Nested level;
            class_call(ctx, ctx->r[s0], spawned::entry_value_code, 0x8004d4dc);
        }
        charge(ctx, 1);
    }
    set(ctx, a0, ctx->r[v0] & 0xffff);
    charge(ctx, 2);
    CALL(level_entry_data, CHOSEN(0x8004d4ec));
    // An entry kind without a data area gives a small number, no address:
    // such an entry has no value, 0.
    if (ctx->r[v0] < 0x1000) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        goto done;
    }
    set(ctx, v1, lhu(ctx, ctx->r[v0]));
    charge(ctx, 4);
    if (ctx->r[v1] != 0) {
        set(ctx, v0, lhu(ctx, ctx->r[v0] + 2));
        charge(ctx, 2);
        goto done;
    }
MIPS_LABEL(0x8004d508)
    set(ctx, v0, 0);
    charge(ctx, 1);
done:
    epilogue(ctx, value_by_index_frame);
    charge(ctx, 4);
}
void value_by_index(CpuContext* ctx) { value_by_index_body(ctx, value_by_index_addr); }
MIPS_ENTRY_COPIES(value_by_index_LABELS)
