// Inline operands of a command stream as the command executors read them at
// the object in s0: each moves the pointer at +400 past what it read and
// stores it back. The register that `to` names receives the value; v1 holds
// the new pointer.
#pragma once
#include "game/object_base/spawned_fields.h"
#include "runtime/kit.h"

namespace stream_reads {

// A raw halfword. Four instructions.
inline void halfword(CpuContext* ctx, kit::Reg to) {
    using namespace kit;
    set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
    set(ctx, to, lhu(ctx, ctx->r[v1]));
    set(ctx, v1, ctx->r[v1] + 2);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1]);
    charge(ctx, 4);
}

// The first (low) byte of a halfword slot. Four instructions.
inline void byte(CpuContext* ctx, kit::Reg to) {
    using namespace kit;
    set(ctx, v1, lw(ctx, ctx->r[s0] + spawned::stream));
    set(ctx, to, lbu(ctx, ctx->r[v1]));
    set(ctx, v1, ctx->r[v1] + 2);
    sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1]);
    charge(ctx, 4);
}

// A word at the next multiple of 4; the pointer is stored back only when
// `store` (an executor that calls out first stores it after the call).
// Six instructions, five without the store.
inline void aligned_word(CpuContext* ctx, kit::Reg to, bool store = true) {
    using namespace kit;
    set(ctx, v1, (lw(ctx, ctx->r[s0] + spawned::stream) + 3) & ~3u);
    set(ctx, to, lw(ctx, ctx->r[v1]));
    set(ctx, v1, ctx->r[v1] + 4);
    charge(ctx, 5);
    if (store) {
        sw(ctx, ctx->r[s0] + spawned::stream, ctx->r[v1]);
        charge(ctx, 1);
    }
}

}  // namespace stream_reads
