// RAM words of the game heap and the layout of its blocks.
#pragma once
#include "runtime/kit.h"

namespace heap {

constexpr u32 pool_bounds = 0x800e6c08;  // {start, end} of pool 0, then of pool 1
constexpr u32 records = 0x800e6c18;      // the small records, 168 bytes each
constexpr u32 record_count = 100;
constexpr u32 record_size = 168;
constexpr u32 record_payload = 160;

constexpr u32 stop_rect = 0x800ff720;      // game data: {x, y, w, h} filled by the fatal stop
constexpr u32 arena_start = 0x800ff728;
constexpr u32 arena_end = 0x800ff72c;
constexpr u32 arena_bottom = 0x800ff730;   // header of the block at the area's start, 0 = none
constexpr u32 arena_top = 0x800ff734;      // header of the block ending at the area's end, 0 = none
constexpr u32 low_memory = 0x800ff738;     // 1 while pool 0's bytes in use reach the threshold
constexpr u32 low_threshold = 0x800ff73c;  // 80 % of pool 0
constexpr u32 stamp_counter = 0x800ff740;
constexpr u32 free_records = 0x800ff744;   // stack of free small records
constexpr u32 in_use = 0x800ff748;         // bytes in use (payloads and headers) of pool 0, pool 1
constexpr u32 free_heads = 0x800ff750;     // free lists of pool 0, pool 1, in address order

// Header: +0 the stamp of an allocated block or the link of a free one, +4 the
// payload size in bits 4-31 and the kind, a signed 4-bit value, in bits 0-3.
constexpr u32 header_bytes = 8;
constexpr u32 kind_mask = 0xf;
constexpr u32 kind_arena = 0xe;   // -2
constexpr u32 kind_record = 0xf;  // -1
constexpr u32 selector_arena = 0xfffffffe;
constexpr u32 selector_record = 0xffffffff;
constexpr u32 stamp_mask = 0x7fffffff;
// Written over the stamp of a block that stops being one, where no list link
// takes its place: bit 31 set, and no link, so no reference matches it.
constexpr u32 stamp_gone = 0xffffffff;

inline s32 kind_of(u32 size_word) { return s32(size_word << 28) >> 28; }

// The low-memory flag from pool 0's bytes in use.
inline void low_memory_update(CpuContext* ctx) {
    using namespace kit;
    set(ctx, v0, lw(ctx, in_use));
    set(ctx, v1, lw(ctx, low_threshold));
    set(ctx, v0, sltu(ctx->r[v0], ctx->r[v1]) ^ 1);
    sw(ctx, low_memory, ctx->r[v0]);
    charge(ctx, 6);
}

}  // namespace heap
