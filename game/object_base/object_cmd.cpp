#include "game/object_base/object_cmd.h"

#include "game/object_base/spawned_fields.h"
#include "runtime/log.h"

using namespace kit;

FRAME_CHOSEN(object_cmd_step, 24, s0, 16, ra, 20);
FRAME_CHOSEN(object_cmd_operand, 24, s0, 16, ra, 20);

// a0 = object, a1 = the address to go on from (stored at +400). Each halfword
// is consumed before its command runs: 0x4100 ends the stream (running byte
// 0, the pointer left on it); bit 0x4000 goes to class entry 8, whose 0 ends
// this call; else bit 0x2000 goes to entry 9; anything else is passed over.
// s0 = the object; the code travels in a1.
//
// A stream that runs on for object_cmd::runaway_limit halfwords without
// yielding (game data with no end code over memory that holds none, or a loop
// without a wait) would hold the game forever: it is stopped as if it had
// met its end code, with one log line.
void object_cmd_step(CpuContext* ctx) {
    prologue(ctx, object_cmd_step_frame);
    move(ctx, s0, a0);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[a1]);
    charge(ctx, 5);
    for (u32 read = 1;; read++) {
        set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
        set(ctx, a1, lhu(ctx, ctx->r[v1]));
        set(ctx, v0, spawned::code_end);
        charge(ctx, 5);
        if (ctx->r[a1] == ctx->r[v0]) {
            sb(ctx, ctx->r[s0] + spawned::stream_running, 0);
            charge(ctx, 1);
            break;
        }
        sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1] + 2);
        set(ctx, v0, ctx->r[a1] & spawned::code_action);
        charge(ctx, 4);
        if (ctx->r[v0] != 0) {
            class_call(ctx, ctx->r[s0], spawned::entry_action, 0x8004beec);
            charge(ctx, 3);
            if (ctx->r[v0] == 0) break;
        } else {
            set(ctx, v0, ctx->r[a1] & spawned::code_property);
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                class_call(ctx, ctx->r[s0], spawned::entry_property, 0x8004bf20);
                charge(ctx, 2);
            }
        }
        if (read >= object_cmd::runaway_limit) {
            log_line(log_core, "command stream of object %08X ran %u halfwords without yielding (now at %08X); stopped",
                     ctx->r[s0], read, lw(ctx, ctx->r[s0] + spawned::stream));
            sb(ctx, ctx->r[s0] + spawned::stream_running, 0);
            break;
        }
        loop_edge(ctx);
    }
    epilogue(ctx, object_cmd_step_frame);
    charge(ctx, 4);
}

// a0 = object: the next halfword of its stream (consumed). With bit 0x8000 or
// without bit 0x2000 it is a literal; else a value code, answered by class
// entry 10 (a1 = the code). v0 = the result's low 16 bits.
void object_cmd_operand(CpuContext* ctx) {
    prologue(ctx, object_cmd_operand_frame);
    move(ctx, s0, a0);
    set(ctx, v1, lw(ctx, ctx->r[a0] + spawned::stream));
    set(ctx, a1, lhu(ctx, ctx->r[v1]));
    sw(ctx, ctx->r[a0] + spawned::stream, ctx->r[v1] + 2);
    set(ctx, v0, ctx->r[a1] & spawned::operand_literal);
    charge(ctx, 10);
    if (ctx->r[v0] == 0 && (ctx->r[a1] & spawned::code_property) != 0) {
        charge(ctx, 2);
        class_call(ctx, ctx->r[s0], spawned::entry_value_code, 0x8004cfc8);
        charge(ctx, 1);
    } else {
        move(ctx, v0, a1);
        charge(ctx, 3);
    }
    set(ctx, v0, ctx->r[v0] & 0xffff);
    epilogue(ctx, object_cmd_operand_frame);
    charge(ctx, 4);
}
