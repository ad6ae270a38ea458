#include "game/object_base/listed_enemy_cmds.h"

#include "game/models/model_lookups.h"
#include "game/object_base/object_cmd.h"
#include "game/object_base/object_prop_cmd.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_base/stream_reads.h"
#include "game/object_base/value_codes.h"
#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;
namespace le = listed_enemy;
namespace rd = stream_reads;

FRAME_CHOSEN(listed_enemy_prop_cmd_run, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(listed_enemy_value_get, 24, ra, 16);

namespace {

// The three evaluated operands of a vector label: x in s1, y in s2, z in v0,
// one operand call each at its return address.
void three_operands(CpuContext* ctx, u32 ret_x, u32 ret_y, u32 ret_z) {
    move(ctx, a0, s0);
    charge(ctx, 2);
    kit::call(ctx, object_cmd_operand_addr, object_cmd_operand, ret_x);
    move(ctx, s1, v0);
    move(ctx, a0, s0);
    charge(ctx, 3);
    kit::call(ctx, object_cmd_operand_addr, object_cmd_operand, ret_y);
    move(ctx, s2, v0);
    move(ctx, a0, s0);
    charge(ctx, 3);
    kit::call(ctx, object_cmd_operand_addr, object_cmd_operand, ret_z);
}

// Stores x, y, z as three halfwords at the object's `offset`; v0 = z.
void short_vector(CpuContext* ctx, u32 offset) {
    sh(ctx, ctx->r[s0] + offset + 0, ctx->r[s1]);
    sh(ctx, ctx->r[s0] + offset + 2, ctx->r[s2]);
    sh(ctx, ctx->r[s0] + offset + 4, ctx->r[v0]);
    charge(ctx, 4);
}

}  // namespace

// a0 = object (adjusted), a1 = code (low 16 bits). The class's own codes go
// to its labels by its table; every other code, and the codes the table sends
// to 0x8003d0cc, go unchanged to the default entry 9. s0 = the object and
// a1 = the code at every label.
void listed_enemy_prop_cmd_run_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, listed_enemy_prop_cmd_run_LABELS)
    prologue(ctx, listed_enemy_prop_cmd_run_frame);
    move(ctx, s0, a0);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    set(ctx, v1, ctx->r[a1] - le::first_code);
    set(ctx, v0, ctx->r[v1] < le::code_count ? 1 : 0);
    charge(ctx, 10);
    if (ctx->r[v0] == 0) goto L_0x8003d0cc;
    set(ctx, v0, lw(ctx, le::table + (ctx->r[v1] << 2)));
    charge(ctx, 5);
    MIPS_DISPATCH(le::jump_site, ctx->r[v0], listed_enemy_prop_cmd_run_LABELS)
MIPS_LABEL(0x8003cf84)
    rd::byte(ctx, v0);
    sb(ctx, ctx->r[s0] + spawned::class_byte, ctx->r[v0]);
    move(ctx, v0, v1);
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8003cfa0)
    rd::halfword(ctx, v0);
    sh(ctx, ctx->r[s0] + ao::model_item, ctx->r[v0]);
    move(ctx, v0, v1);
    charge(ctx, 3);
    goto done;
MIPS_LABEL(0x8003cfbc)
    rd::aligned_word(ctx, a0, false);
    move(ctx, s1, v1);
    set(ctx, a1, lbu(ctx, ctx->r[s0] + ao::model_set));
    charge(ctx, 3);
    CALL(model_lookup, CHOSEN(0x8003cfd8));
    sh(ctx, ctx->r[s0] + ao::model_item, ctx->r[v0]);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[s1]);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::object_flags) & 0xfffe);
    sh(ctx, ctx->r[s0] + ao::object_flags, ctx->r[v0]);
    charge(ctx, 7);
    goto done;
MIPS_LABEL(0x8003cff4)
    three_operands(ctx, NAMED_CALL(object_cmd_operand, 0x8003cffc), NAMED_CALL(object_cmd_operand, 0x8003d008),
                   NAMED_CALL(object_cmd_operand, 0x8003d014));
    sw(ctx, ctx->r[s0] + le::velocity + 0, sext16(ctx->r[s1]) << 12);
    sw(ctx, ctx->r[s0] + le::velocity + 4, sext16(ctx->r[s2]) << 12);
    set(ctx, v0, sext16(ctx->r[v0]) << 12);
    sw(ctx, ctx->r[s0] + le::velocity + 8, ctx->r[v0]);
    charge(ctx, 12);
    goto done;
MIPS_LABEL(0x8003d040)
    three_operands(ctx, NAMED_CALL(object_cmd_operand, 0x8003d048), NAMED_CALL(object_cmd_operand, 0x8003d054),
                   NAMED_CALL(object_cmd_operand, 0x8003d060));
    short_vector(ctx, ao::rotation);
    goto done;
MIPS_LABEL(0x8003d06c)
    three_operands(ctx, NAMED_CALL(object_cmd_operand, 0x8003d074), NAMED_CALL(object_cmd_operand, 0x8003d080),
                   NAMED_CALL(object_cmd_operand, 0x8003d08c));
    short_vector(ctx, le::spin);
    goto done;
MIPS_LABEL(0x8003d098)
    three_operands(ctx, NAMED_CALL(object_cmd_operand, 0x8003d0a0), NAMED_CALL(object_cmd_operand, 0x8003d0ac),
                   NAMED_CALL(object_cmd_operand, 0x8003d0b8));
    short_vector(ctx, le::spin_change);
    goto done;
MIPS_LABEL(0x8003d0cc)
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(object_prop_cmd_run, 0x8003d0d8);
done:
    epilogue(ctx, listed_enemy_prop_cmd_run_frame);
    charge(ctx, 6);
}
void listed_enemy_prop_cmd_run(CpuContext* ctx) {
    listed_enemy_prop_cmd_run_body(ctx, listed_enemy_prop_cmd_run_addr);
}
MIPS_ENTRY_COPIES(listed_enemy_prop_cmd_run_LABELS)

// a0 = object, a1 = code (low 16 bits): 0x2200 gives the updates since the
// player last stood on it (the whole word); every other code the default's
// answer, sign-extended from 16 bits.
void listed_enemy_value_get(CpuContext* ctx) {
    prologue(ctx, listed_enemy_value_get_frame);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    charge(ctx, 5);
    if (ctx->r[a1] == le::value_code) {
        set(ctx, v0, lw(ctx, ctx->r[a0] + le::since_stood_on));
        epilogue(ctx, listed_enemy_value_get_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 1);
    CALL(value_by_index, 0x8003d10c);
    set(ctx, v0, sext16(ctx->r[v0]));
    epilogue(ctx, listed_enemy_value_get_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = value: the first parameter (+436) = its low 16 bits; v0
// is left as it was. No frame.
void listed_enemy_param0_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + spawned::params, ctx->r[a1]);
    charge(ctx, 2);
}
