#include "game/object_base/object_prop_cmd.h"

#include "game/models/model_lookups.h"
#include "game/object_base/object_cmd.h"
#include "game/object_base/object_vars.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_base/stream_reads.h"
#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;
namespace rd = stream_reads;

FRAME_CHOSEN(object_prop_cmd_run, 32, s0, 16, s1, 20, ra, 24);

namespace {

// v0 = the next operand, evaluated, taken as s16 and scaled to world units;
// stored at the position coordinate `offset`.
void position_operand(CpuContext* ctx, u32 offset, u32 ret) {
    move(ctx, a0, s0);
    charge(ctx, 1);
    kit::call(ctx, object_cmd_operand_addr, object_cmd_operand, ret);
    set(ctx, v0, sext16(ctx->r[v0]) << 12);
    sw(ctx, ctx->r[s0] + offset, ctx->r[v0]);
    charge(ctx, 4);
}

// A raw halfword stored at the object's `offset`; v0 = the new pointer.
void halfword_field(CpuContext* ctx, u32 offset) {
    rd::halfword(ctx, v0);
    sh(ctx, ctx->r[s0] + offset, ctx->r[v0]);
    move(ctx, v0, v1);
    charge(ctx, 3);
}

// A byte stored at the object's `offset`; v0 = the new pointer.
void byte_field(CpuContext* ctx, u32 offset) {
    rd::byte(ctx, v0);
    sb(ctx, ctx->r[s0] + offset, ctx->r[v0]);
    move(ctx, v0, v1);
    charge(ctx, 3);
}

}  // namespace

// a0 = object (adjusted), a1 = code (low 16 bits): one property command from
// 0x2100 to 0x2142, its operands read from the stream, as the game's table
// sends the code to a label; any other code does nothing (v0 = 0). s0 = the
// object at every label.
void object_prop_cmd_run_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, object_prop_cmd_run_LABELS)
    prologue(ctx, object_prop_cmd_run_frame);
    move(ctx, s0, a0);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    set(ctx, v1, ctx->r[a1] - prop_codes::first);
    set(ctx, v0, ctx->r[v1] < prop_codes::count ? 1 : 0);
    charge(ctx, 9);
    if (ctx->r[v0] == 0) goto L_0x8004d2a0;
    set(ctx, v0, lw(ctx, prop_codes::table + (ctx->r[v1] << 2)));
    charge(ctx, 5);
    MIPS_DISPATCH(prop_codes::jump_site, ctx->r[v0], object_prop_cmd_run_LABELS)
MIPS_LABEL(0x8004d020)
    rd::aligned_word(ctx, v0);
    sw(ctx, ctx->r[s0] + spawned::prop_word, ctx->r[v0]);
    move(ctx, v0, v1);
    charge(ctx, 3);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d044)
    rd::aligned_word(ctx, a0, false);
    move(ctx, s1, v1);
    set(ctx, a1, lbu(ctx, ctx->r[s0] + ao::model_set));
    charge(ctx, 3);
    CALL(model_lookup, CHOSEN(0x8004d060));
    sh(ctx, ctx->r[s0] + ao::model_item, ctx->r[v0]);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[s1]);
    charge(ctx, 3);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d070)
    position_operand(ctx, ao::position + 0, CHOSEN_CALL(object_cmd_operand, 0x8004d078));
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d088)
    position_operand(ctx, ao::position + 4, CHOSEN_CALL(object_cmd_operand, 0x8004d090));
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d0a0)
    position_operand(ctx, ao::position + 8, CHOSEN_CALL(object_cmd_operand, 0x8004d0a8));
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d0b8)
    rd::halfword(ctx, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::object_flags));
    charge(ctx, 3);
    if (ctx->r[a0] != 0)
        set(ctx, v0, ctx->r[v0] | 0x8);
    else
        set(ctx, v0, ctx->r[v0] & 0xfff7);
    sh(ctx, ctx->r[s0] + ao::object_flags, ctx->r[v0]);
    charge(ctx, 4);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d0fc)
    halfword_field(ctx, spawned::move_param);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d118)
    byte_field(ctx, spawned::prop_byte_a);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d134)
    byte_field(ctx, spawned::prop_byte_b);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d150)
    halfword_field(ctx, ao::health);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d16c)
    halfword_field(ctx, ao::radius);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d188)
    rd::halfword(ctx, a0);
    rd::halfword(ctx, a1);
    sh(ctx, ctx->r[s0] + spawned::params + (ctx->r[a0] << 1), ctx->r[a1]);
    move(ctx, v0, v1);
    charge(ctx, 5);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d1bc)
    rd::halfword(ctx, a1);
    rd::halfword(ctx, a2);
    rd::halfword(ctx, a3);
    move(ctx, a0, s0);
    set(ctx, a1, ctx->r[a1] & 0xff);
    set(ctx, a2, ctx->r[a2] & 0xff);
    charge(ctx, 4);
    CALL(object_var_set, CHOSEN(0x8004d1f0));
    charge(ctx, 1);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d200)
    halfword_field(ctx, spawned::state);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d21c)
    halfword_field(ctx, spawned::sub_state);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d238)
    rd::halfword(ctx, s1);
    set(ctx, s1, ctx->r[s1] & 0xff);
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(object_cmd_operand, CHOSEN(0x8004d254));
    sh(ctx, ctx->r[s0] + spawned::counters + (ctx->r[s1] << 1), ctx->r[v0]);
    charge(ctx, 4);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d264)
    rd::halfword(ctx, v0);
    sw(ctx, ctx->r[s0] + ao::anim_speed, sext16(ctx->r[v0]));
    move(ctx, v0, v1);
    charge(ctx, 4);
    goto L_0x8004d2a0;
MIPS_LABEL(0x8004d288)
    halfword_field(ctx, spawned::clearance);
MIPS_LABEL(0x8004d2a0)
    epilogue(ctx, object_prop_cmd_run_frame);
    charge(ctx, 5);
}
void object_prop_cmd_run(CpuContext* ctx) { object_prop_cmd_run_body(ctx, object_prop_cmd_run_addr); }
MIPS_ENTRY_COPIES(object_prop_cmd_run_LABELS)
