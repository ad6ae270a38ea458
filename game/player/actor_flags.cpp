#include "game/player/actor_flags.h"

using namespace kit;

namespace {

constexpr u32 cmd_running = 380;
constexpr u32 flag_word = 396;
constexpr u32 words484 = 484;
constexpr u32 flag20 = 0x20;

}  // namespace

void actor_flag20_clear(CpuContext* ctx) {
    set(ctx, v1, ~flag20);
    set(ctx, v0, lw(ctx, ctx->r[a0] + flag_word) & ctx->r[v1]);
    sw(ctx, ctx->r[a0] + flag_word, ctx->r[v0]);
    charge(ctx, 5);
}

void actor_flag20_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + flag_word) | flag20);
    sw(ctx, ctx->r[a0] + flag_word, ctx->r[v0]);
    charge(ctx, 5);
}

void actor_cmd_running_clear(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + cmd_running, 0);
    charge(ctx, 2);
}

void actor_cmd_running_set(CpuContext* ctx) {
    set(ctx, v0, 1);
    sb(ctx, ctx->r[a0] + cmd_running, ctx->r[v0]);
    charge(ctx, 3);
}

// a1 = mask: v0 = the flag word's bits in the mask.
void actor_flags_test(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + flag_word) & ctx->r[a1]);
    charge(ctx, 3);
}

void actor_flags_clear(CpuContext* ctx) {
    set(ctx, a1, ~ctx->r[a1]);
    set(ctx, v0, lw(ctx, ctx->r[a0] + flag_word) & ctx->r[a1]);
    sw(ctx, ctx->r[a0] + flag_word, ctx->r[v0]);
    charge(ctx, 5);
}

void actor_flags_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + flag_word) | ctx->r[a1]);
    sw(ctx, ctx->r[a0] + flag_word, ctx->r[v0]);
    charge(ctx, 5);
}

// a1 = three words, read first and then stored at +484, +488, +492.
void actor_words484_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a1]));
    set(ctx, v1, lw(ctx, ctx->r[a1] + 4));
    set(ctx, a2, lw(ctx, ctx->r[a1] + 8));
    sw(ctx, ctx->r[a0] + words484, ctx->r[v0]);
    sw(ctx, ctx->r[a0] + words484 + 4, ctx->r[v1]);
    sw(ctx, ctx->r[a0] + words484 + 8, ctx->r[a2]);
    charge(ctx, 8);
}
