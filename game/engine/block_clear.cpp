#include "game/engine/block_clear.h"

#include <algorithm>

using namespace kit;

namespace {

// The tail is 64 pairs {store 0 at t0; t0 += 4} ending where the unpacker
// starts; a clear of n words enters it n pairs before that end.
constexpr u32 tail_end = 0x80071c00;
constexpr u32 pair_bytes = 8;
constexpr u32 block_words = 64;

void words_clear(CpuContext* ctx, u32 words) {
    for (u32 i = 0; i < words; i++) {
        sw(ctx, ctx->r[t0], 0);
        set(ctx, t0, ctx->r[t0] + 4);
    }
}

// a0 = stream, a1 = output size, a2 = output. Byte 0 of the stream is the mode
// (1: the runs start with a copy, else with a skip), then run lengths that
// alternate copy and skip; a copy run's literal bytes follow its length.
// Skipped bytes keep the zeros the clear left.
void zero_run_unpack(CpuContext* ctx) {
    u32 stream_start = ctx->r[a0];
    move(ctx, t0, a2);  // output position
    move(ctx, t1, a1);  // bytes remaining
    set(ctx, v0, lb(ctx, ctx->r[a0]));
    set(ctx, v1, lbu(ctx, ctx->r[a0] + 1));
    set(ctx, a0, ctx->r[a0] + 2);
    bool copy = ctx->r[v0] == 1;
    charge(ctx, 7);
    for (;;) {
        charge(ctx, 2);
        if (ctx->r[t1] == 0) return;
        // A run longer than what remains is cut at the output's end.
        u32 run = std::min(ctx->r[v1], ctx->r[t1]);
        set(ctx, t1, ctx->r[t1] - run);
        charge(ctx, 2);
        if (!copy) {
            set(ctx, t0, ctx->r[t0] + run);
            charge(ctx, 1);
        } else if (run != 0) {
            for (;;) {
                sb(ctx, ctx->r[t0], lbu(ctx, ctx->r[a0]));
                set(ctx, a0, ctx->r[a0] + 1);
                set(ctx, t0, ctx->r[t0] + 1);
                charge(ctx, 6);
                if (--run == 0) break;
                loop_edge(ctx);
            }
        }
        // Empty runs may follow each other any number of times, so only the
        // memory a stream can lie in bounds a whole one: a stream that has
        // gone on for as many bytes as RAM holds without filling the output
        // is damaged and ends there.
        if (ctx->r[t1] != 0 && ctx->r[a0] - stream_start >= ram_size) return;
        set(ctx, v1, lbu(ctx, ctx->r[a0]));
        set(ctx, a0, ctx->r[a0] + 1);
        copy = !copy;
        charge(ctx, 3);
        loop_edge(ctx);
    }
}

// Runs the tail from `entry` (tail_end - 8 n for n = 0..64 stores), then falls
// through into the unpacker.
void tail_from(CpuContext* ctx, u32 entry) {
    u32 pairs = (tail_end - entry) / pair_bytes;
    words_clear(ctx, pairs);
    charge(ctx, 2 * pairs);
    zero_run_unpack(ctx);
}

}  // namespace

// a0 = stream, a1 = output size in bytes, a2 = output. Clears size AND ~3
// bytes of the output (whole 256-byte blocks, then the rest through a computed
// jump into the tail), then unpacks the stream into it.
void block_clear(CpuContext* ctx) {
    move(ctx, t0, a2);
    set(ctx, t1, ctx->r[a1] >> 8);
    charge(ctx, 4);
    if (ctx->r[t1] != 0) {
        for (;;) {
            words_clear(ctx, block_words);
            set(ctx, t1, ctx->r[t1] - 1);
            charge(ctx, 2 * block_words + 3);
            if (ctx->r[t1] == 0) break;
            loop_edge(ctx);
        }
    }
    set(ctx, t1, (ctx->r[a1] & 0xfc) << 1);
    set(ctx, t2, tail_end - ctx->r[t1]);
    charge(ctx, 7);
    tail_from(ctx, ctx->r[t2]);
}

// Entered at its start: clears 64 words from t0, then unpacks.
void block_clear_tail(CpuContext* ctx) { tail_from(ctx, block_clear_tail_addr); }
