#include "game/spu_lib1/spu_ram_alloc.h"

#include "game/spu_lib1/spu_lib_words.h"

using namespace kit;
using namespace spulib;
using namespace spulib::ram_block;

namespace {

u32 entry_at(CpuContext* ctx, u32 index) { return lw(ctx, spu_ram_table) + bytes * index; }
u32 word_of(CpuContext* ctx, u32 index) { return lw(ctx, entry_at(ctx, index) + word); }
u32 size_of(CpuContext* ctx, u32 index) { return lw(ctx, entry_at(ctx, index) + size); }
void entry_set(CpuContext* ctx, u32 index, u32 w, u32 s) {
    sw(ctx, entry_at(ctx, index) + word, w);
    sw(ctx, entry_at(ctx, index) + size, s);
}
s32 last_index(CpuContext* ctx) { return s32(lw(ctx, spu_ram_table_last)); }
s32 limit(CpuContext* ctx) { return s32(lw(ctx, spu_ram_table_limit)); }

// The walk of both in-use tests from byte address b: 1 when a block in use
// below the tail starts at or above b or reaches past it.
void in_use_walk(CpuContext* ctx, u32 b) {
    u32 table = lw(ctx, spu_ram_table);
    charge(ctx, 4);
    if (table == 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    for (u32 e = table;; e += bytes) {
        u32 w = lw(ctx, e + word);
        charge(ctx, 4);
        if ((w & free_flag) == 0) {
            charge(ctx, 3);
            if (w & tail_flag) {
                set(ctx, v0, 0);
                charge(ctx, 2);
                return;
            }
            u32 end = w + lw(ctx, e + size);
            charge(ctx, 6);
            if (w >= b || b < end) {
                set(ctx, v0, 1);
                charge(ctx, 2);
                return;
            }
        }
        charge(ctx, 2);
        loop_edge(ctx);
    }
}

}  // namespace

// a0 = entry count (the table must hold one more), a1 = the table. Entry 0
// becomes the tail over the managed area, 0x1010 to the end of sound RAM.
// Returns the count, or 0 (nothing written) when it is 0 or below.
void spu_ram_table_init(CpuContext* ctx) {
    charge(ctx, 2);
    if (s32(ctx->r[a0]) <= 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    sw(ctx, ctx->r[a1] + word, tail_flag | managed_start);
    sw(ctx, spu_ram_table, ctx->r[a1]);
    sw(ctx, spu_ram_table_last, 0);
    sw(ctx, spu_ram_table_limit, ctx->r[a0]);
    sw(ctx, ctx->r[a1] + size, sll(0x10000, lw(ctx, spu_addr_shift)) - managed_start);
    move(ctx, v0, a0);
    charge(ctx, 16);
}

// a0 = size in bytes, rounded up to the unit. Returns the block's byte
// address, or -1 when nothing fits or the size rounds to 0 (nothing changed).
FRAME_CHOSEN(spu_ram_alloc, 32, ra, 24, s1, 20, s0, 16);

void spu_ram_alloc(CpuContext* ctx) {
    prologue(ctx, spu_ram_alloc_frame);
    u32 mask = lw(ctx, spu_addr_mask);
    u32 shift = lw(ctx, spu_addr_shift);
    set(ctx, s0, ctx->r[a0]);
    if (ctx->r[s0] & ~mask) set(ctx, s0, ctx->r[s0] + mask);
    set(ctx, s0, sll(srl(ctx->r[s0], shift), shift));
    charge(ctx, 14);
    // A request that rounds to 0 would leave an entry of size 0 that the tidy
    // pass deletes, and the word read back would be no address.
    if (ctx->r[s0] == 0) {
        set(ctx, v0, 0xFFFFFFFFu);
        epilogue(ctx, spu_ram_alloc_frame);
        charge(ctx, 4);
        return;
    }
    charge(ctx, 4);
    if (word_of(ctx, 0) & tail_flag) {
        set(ctx, s1, 0);  // nothing allocated yet
        charge(ctx, 1);
    } else {
        CALL(spu_ram_table_tidy, CHOSEN(0x800953dc));
        set(ctx, s1, 0);
        charge(ctx, 1);
        for (;;) {
            charge(ctx, 4);
            if (!slt(ctx->r[s1], u32(limit(ctx)))) {
                set(ctx, v0, 0xFFFFFFFFu);
                epilogue(ctx, spu_ram_alloc_frame);
                charge(ctx, 4);
                return;
            }
            u32 w = word_of(ctx, ctx->r[s1]);
            charge(ctx, 6);
            if (w & tail_flag) break;
            charge(ctx, 5);
            if ((w & free_flag) && size_of(ctx, ctx->r[s1]) >= ctx->r[s0]) break;
            set(ctx, s1, ctx->r[s1] + 1);
            charge(ctx, 2);
            loop_edge(ctx);
        }
    }
    u32 k = ctx->r[s1];
    u32 w = word_of(ctx, k);
    u32 addr = w & address_mask;
    u32 s = ctx->r[s0];
    charge(ctx, 8);
    if (w & tail_flag) {
        u32 t = size_of(ctx, k);
        charge(ctx, 6);
        if (!slt(k, u32(limit(ctx))) || t < s) {
            set(ctx, v0, 0xFFFFFFFFu);
            epilogue(ctx, spu_ram_alloc_frame);
            charge(ctx, 4);
            return;
        }
        entry_set(ctx, k + 1, (addr + s) | tail_flag, t - s);
        sw(ctx, spu_ram_table_last, k + 1);
        sw(ctx, entry_at(ctx, k) + size, s);
        sw(ctx, entry_at(ctx, k) + word, addr);
        charge(ctx, 20);
    } else {
        u32 f = size_of(ctx, k);
        charge(ctx, 6);
        if (s < f && last_index(ctx) < limit(ctx)) {
            // The remainder takes the tail's place, out of address order until
            // the tidy pass sorts it in; the tail moves up one.
            u32 last = u32(last_index(ctx));
            entry_set(ctx, last + 1, word_of(ctx, last), size_of(ctx, last));
            entry_set(ctx, last, (addr + s) | free_flag, f - s);
            sw(ctx, spu_ram_table_last, last + 1);
            charge(ctx, 24);
        }
        sw(ctx, entry_at(ctx, k) + size, s);
        sw(ctx, entry_at(ctx, k) + word, addr);
        charge(ctx, 8);
    }
    CALL(spu_ram_table_tidy, CHOSEN(0x80095620));
    set(ctx, v0, word_of(ctx, ctx->r[s1]));
    epilogue(ctx, spu_ram_alloc_frame);
    charge(ctx, 10);
}

// a0 = the byte address of a block in use: marks it free; then the tidy pass,
// whether or not a block was found.
FRAME_CHOSEN(spu_ram_free, 24, ra, 16);

void spu_ram_free(CpuContext* ctx) {
    prologue(ctx, spu_ram_free_frame);
    set(ctx, v1, 0);
    charge(ctx, 3);
    for (;;) {
        charge(ctx, 4);
        if (!slt(ctx->r[v1], u32(limit(ctx)))) break;
        u32 w = word_of(ctx, ctx->r[v1]);
        charge(ctx, 7);
        if (w & tail_flag) break;
        if (w == ctx->r[a0]) {
            sw(ctx, entry_at(ctx, ctx->r[v1]) + word, ctx->r[a0] | free_flag);
            charge(ctx, 4);
            break;
        }
        set(ctx, v1, ctx->r[v1] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    CALL(spu_ram_table_tidy, CHOSEN(0x800959c4));
    epilogue(ctx, spu_ram_free_frame);
    charge(ctx, 3);
}

// Merge touching free neighbours, purge empty entries, sort by address,
// shorten the table at the first deleted entry, fold free blocks below the
// tail into it.
void spu_ram_table_tidy(CpuContext* ctx) {
    // Merge.
    s32 l = last_index(ctx);
    charge(ctx, 4);
    for (s32 i = 0; i <= l; i++) {
        for (;;) {
            u32 wi = word_of(ctx, u32(i));
            charge(ctx, 5);
            if ((wi & free_flag) == 0) break;
            u32 j = u32(i) + 1;
            charge(ctx, 1);
            while (word_of(ctx, j) == deleted) {
                j++;
                charge(ctx, 6);
                loop_edge(ctx);
            }
            u32 wj = word_of(ctx, j);
            charge(ctx, 12);
            if ((wj & free_flag) == 0 || (wj & address_mask) != (wi & address_mask) + size_of(ctx, u32(i))) break;
            sw(ctx, entry_at(ctx, j) + word, deleted);
            sw(ctx, entry_at(ctx, u32(i)) + size, size_of(ctx, u32(i)) + size_of(ctx, j));
            charge(ctx, 10);
            loop_edge(ctx);
        }
        charge(ctx, 3);
        loop_edge(ctx);
    }
    // Purge. The tail stays even when it is empty (a request took the whole of
    // it): every scan and walk ends at the tail.
    for (s32 i = 0; i <= last_index(ctx); i++) {
        charge(ctx, 9);
        if (size_of(ctx, u32(i)) == 0 && (word_of(ctx, u32(i)) & tail_flag) == 0) {
            sw(ctx, entry_at(ctx, u32(i)) + word, deleted);
            charge(ctx, 3);
        }
        loop_edge(ctx);
    }
    // Sort: deleted entries (address 0x0FFFFFFF) end up just below the tail.
    for (s32 i = 0; i <= last_index(ctx); i++) {
        charge(ctx, 7);
        if (word_of(ctx, u32(i)) & tail_flag) break;
        s32 l_inner = last_index(ctx);
        for (s32 j = i + 1; j <= l_inner; j++) {
            u32 wj = word_of(ctx, u32(j));
            charge(ctx, 7);
            if (wj & tail_flag) break;
            u32 wi = word_of(ctx, u32(i));
            charge(ctx, 6);
            if ((wj & address_mask) < (wi & address_mask)) {
                u32 si = size_of(ctx, u32(i));
                entry_set(ctx, u32(i), wj, size_of(ctx, u32(j)));
                entry_set(ctx, u32(j), wi, si);
                charge(ctx, 12);
            }
            loop_edge(ctx);
        }
        loop_edge(ctx);
    }
    // Shorten.
    for (s32 i = 0; i <= last_index(ctx); i++) {
        u32 wi = word_of(ctx, u32(i));
        charge(ctx, 9);
        if (wi & tail_flag) break;
        if (wi == deleted) {
            u32 l_old = u32(last_index(ctx));
            entry_set(ctx, u32(i), word_of(ctx, l_old), size_of(ctx, l_old));
            sw(ctx, spu_ram_table_last, u32(i));
            charge(ctx, 14);
            break;
        }
        loop_edge(ctx);
    }
    // Fold.
    for (s32 i = last_index(ctx) - 1; i >= 0; i--) {
        u32 wi = word_of(ctx, u32(i));
        charge(ctx, 7);
        if ((wi & free_flag) == 0) break;
        u32 tail_size = size_of(ctx, u32(i) + 1);
        entry_set(ctx, u32(i), tail_flag | (wi & address_mask), size_of(ctx, u32(i)) + tail_size);
        sw(ctx, spu_ram_table_last, u32(i));
        charge(ctx, 16);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = byte address.
void spu_ram_in_use_from_bytes(CpuContext* ctx) { in_use_walk(ctx, ctx->r[a0]); }

// a0 = address in register units.
void spu_ram_in_use_from(CpuContext* ctx) {
    set(ctx, a0, sll(ctx->r[a0], lw(ctx, spu_addr_shift)));
    charge(ctx, 3);
    in_use_walk(ctx, ctx->r[a0]);
}
