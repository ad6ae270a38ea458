#include "game/object_base/object_vars.h"

#include "game/engine/heap.h"
#include "game/object_base/spawned_fields.h"

using namespace kit;

FRAME_CHOSEN(object_vars_alloc, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(object_vars_free, 24, s0, 16, ra, 20);

namespace {

// The element's address: table + 2 x (row x columns + column), row and column
// by their low bytes. Leaves it in v0.
void element_address(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, ctx->r[a0] + spawned::var_columns));
    set(ctx, a1, ctx->r[a1] & 0xff);
    set(ctx, a2, ctx->r[a2] & 0xff);
    set(ctx, v0, ctx->r[a1] * ctx->r[v0] + ctx->r[a2]);
    set(ctx, v1, lw(ctx, ctx->r[a0] + spawned::vars));
    set(ctx, v0, (ctx->r[v0] << 1) + ctx->r[v1]);
    charge(ctx, 9);
}

}  // namespace

// a0 = object, a1 = rows, a2 = columns (low bytes): a table already held is
// freed, then 2 x rows x columns bytes come from pool 0 with the heap's halt
// on exhaustion; the contents are left as the heap gives them.
void object_vars_alloc(CpuContext* ctx) {
    prologue(ctx, object_vars_alloc_frame);
    move(ctx, s0, a0);
    set(ctx, s1, ctx->r[a1] & 0xff);
    set(ctx, s2, ctx->r[a2] & 0xff);
    set(ctx, a0, lw(ctx, ctx->r[s0] + spawned::vars));
    charge(ctx, 9);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x8004bd34));
    }
    set(ctx, a0, (ctx->r[s1] * ctx->r[s2]) << 1);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 6);
    CALL(heap_alloc, CHOSEN(0x8004bd50));
    sw(ctx, ctx->r[s0] + spawned::vars, ctx->r[v0]);
    sb(ctx, ctx->r[s0] + spawned::var_rows, ctx->r[s1]);
    sb(ctx, ctx->r[s0] + spawned::var_columns, ctx->r[s2]);
    epilogue(ctx, object_vars_alloc_frame);
    charge(ctx, 9);
}

// a0 = object: the table goes back to the heap and the object holds none.
// An object without a table makes no heap call.
void object_vars_free(CpuContext* ctx) {
    prologue(ctx, object_vars_free_frame);
    move(ctx, s0, a0);
    set(ctx, a0, lw(ctx, ctx->r[a0] + spawned::vars));
    charge(ctx, 5);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x8004bdac));
    }
    sw(ctx, ctx->r[s0] + spawned::vars, 0);
    sb(ctx, ctx->r[s0] + spawned::var_rows, 0);
    sb(ctx, ctx->r[s0] + spawned::var_columns, 0);
    epilogue(ctx, object_vars_free_frame);
    charge(ctx, 7);
}

// a0 = object, a1 = row, a2 = column, a3 = value: the element = the value's
// low 16 bits. Neither the table nor the bounds are checked. No frame.
void object_var_set(CpuContext* ctx) {
    element_address(ctx);
    sh(ctx, ctx->r[v0], ctx->r[a3]);
    charge(ctx, 3);
}

// a0 = object, a1 = row, a2 = column: v0 = the element, zero-extended. No frame.
void object_var_get(CpuContext* ctx) {
    element_address(ctx);
    set(ctx, v0, lhu(ctx, ctx->r[v0]));
    charge(ctx, 3);
}
