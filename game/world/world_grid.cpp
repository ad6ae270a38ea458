// The grids of placed objects of the two world slots: cleared when a slot's
// set goes, built from a world set's grid chunk when it is unpacked.
#include "game/world/world_grid.h"

#include <algorithm>
#include <string>

#include "game/math/cast_words.h"
#include "game/models/model_set_words.h"
#include "runtime/log.h"
#include "runtime/memory.h"

using namespace kit;

namespace {

constexpr u32 slot_sets = 0x800ff778;  // the set index of slot 0, then slot 1
constexpr u32 sets = 0x800eaef8;

// A grid chunk that the build may not take: a slot outside the two, more
// cells than the table holds, a cell list that runs past the chunk or the
// file's heap block, an object index past the file's placed objects. Reads
// only; returns what is wrong, or nullptr.
const char* grid_chunk_problem(CpuContext* ctx, u32 slot, u32 chunk) {
    if (slot > 1) return "no world slot";
    const u32 set = lw(ctx, slot_sets + 4 * slot);
    if (set >= 40) return "its slot holds no set";
    const u32 file = lw(ctx, sets + 64 * set + 20);
    if (!is_ram_address(file) || (file & 3) != 0 || (chunk & 3) != 0 || !is_ram_address(chunk - 4))
        return "the chunk or the file is not in RAM";
    const u64 file_end = u64(file) + (lw(ctx, file - 4) >> 4);
    const u64 chunk_end = std::min<u64>(u64(chunk) + lw(ctx, chunk - 4), file_end);
    if (u64(chunk) + 20 > chunk_end) return "the chunk is shorter than its header";
    const s32 nx = s16(lhu(ctx, chunk + 16)), nz = s16(lhu(ctx, chunk + 18));
    if (nx > cast::zone_max_cells || nz > cast::zone_max_cells) return "more cells than the grid holds";
    const u32 objects = lw(ctx, file + 8);
    u64 k = u64(chunk) + 20;
    for (s32 j = 0; j < nz; j++)
        for (s32 i = 0; i < nx; i++) {
            if (k + 12 > chunk_end) return "a cell list runs past the chunk";
            const s32 n = s32(lw(ctx, u32(k) + 8));
            const u64 entries = n > 0 ? u64(n) : 0;
            if (k + 12 + 4 * entries + 4 > chunk_end) return "a cell list runs past the chunk";
            for (u64 e = 0; e < entries; e++)
                if (lw(ctx, u32(k + 12 + 4 * e)) >= objects) return "a cell names an object past the file's";
            k += 12 + 4 * entries + 4;
        }
    return nullptr;
}

}  // namespace

// a0 = slot (0 or 1; any other does nothing): the grid is marked unbuilt and
// its 400 cell words cleared; its bounds stay.
void world_grid_clear(CpuContext* ctx) {
    const u32 slot = ctx->r[a0];
    charge(ctx, 3);
    if (slot > 1) return;
    const u32 g = cast::zones + cast::zone_size * slot;
    sw(ctx, g + cast::zone_in_use, 0);
    charge(ctx, 5);
    for (u32 i = 0; i < 20; i++) {
        for (u32 j = 0; j < 20; j++) {
            sw(ctx, g + cast::zone_cells + cast::zone_row * i + 4 * j, 0);
            charge(ctx, 4);
            loop_edge(ctx);
        }
        charge(ctx, 3);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

FRAME_CHOSEN(world_grids_clear, 24, ra, 16);

void world_grids_clear(CpuContext* ctx) {
    prologue(ctx, world_grids_clear_frame);
    set(ctx, a0, 0);
    charge(ctx, 3);
    CALL(world_grid_clear, CHOSEN(0x8007dcec));
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(world_grid_clear, CHOSEN(0x8007dcf4));
    epilogue(ctx, world_grids_clear_frame);
    charge(ctx, 3);
}

// a0 = slot, a1 = the data of a grid chunk (its size in the word before):
// the slot's grid takes the chunk's bounds, cell counts and cell size, and
// every cell list its place in the table, its object indexes turned into the
// placed objects' addresses in place. A chunk that the grid or the file
// cannot hold is passed over with a line in the log; both grids stay.
void world_grid_build(CpuContext* ctx) {
    const u32 slot = ctx->r[a0], chunk = ctx->r[a1];
    if (const char* problem = grid_chunk_problem(ctx, slot, chunk)) {
        const u32 set = slot <= 1 ? lw(ctx, slot_sets + 4 * slot) : 0xffffffffu;
        const std::string name = set < 40 ? models::name_at(sets + 64 * set, models::name_room) : "?";
        log_line(log_cd, "world grid of set \"%s\" (slot %d): %s; not built", name.c_str(), s32(slot), problem);
        charge(ctx, 2);
        return;
    }
    const u32 g = cast::zones + cast::zone_size * slot;
    for (u32 w = 0; w < 4; w++) sw(ctx, g + 4 + 4 * w, lw(ctx, chunk + 4 * w));
    sh(ctx, g + cast::zone_nx, lhu(ctx, chunk + 16));
    div(ctx, lw(ctx, g + cast::zone_x1) - lw(ctx, g + cast::zone_x0), sext16(lhu(ctx, g + cast::zone_nx)));
    sw(ctx, g + cast::zone_in_use, 1);
    sh(ctx, g + cast::zone_nz, lhu(ctx, chunk + 18));
    sw(ctx, g + cast::zone_cell, ctx->lo);
    set(ctx, t0, chunk + 20);
    charge(ctx, 26);
    const u32 file = lw(ctx, sets + 64 * lw(ctx, slot_sets + 4 * slot) + 20);
    for (s32 j = 0; j < s16(lhu(ctx, g + cast::zone_nz)); j++) {
        for (s32 i = 0; i < s16(lhu(ctx, g + cast::zone_nx)); i++) {
            set(ctx, t0, ctx->r[t0] + 8);
            s32 n = s32(lw(ctx, ctx->r[t0]));
            set(ctx, t0, ctx->r[t0] + 4);
            sw(ctx, g + cast::zone_cells + cast::zone_row * u32(i) + 4 * u32(j), ctx->r[t0]);
            charge(ctx, 12);
            while (n > 0) {
                sw(ctx, ctx->r[t0], file + 12 + 36 * lw(ctx, ctx->r[t0]));
                set(ctx, t0, ctx->r[t0] + 4);
                n--;
                charge(ctx, 8);
                loop_edge(ctx);
            }
            set(ctx, t0, ctx->r[t0] + 4);
            charge(ctx, 4);
            loop_edge(ctx);
        }
        charge(ctx, 4);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
