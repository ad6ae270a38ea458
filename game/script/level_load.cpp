// Loading a level file: read whole into one heap block, its offset table made
// the entry table, the block cut after the closing entry, the checkpoint names
// collected and the start scripts run before anything is spawned.
#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/models/model_sets.h"
#include "game/script/level_entries.h"
#include "game/script/level_load.h"
#include "game/script/level_spawn.h"
#include "game/script/level_words.h"
#include "game/script/script_run.h"
#include "runtime/log.h"

#include <string>

using namespace kit;

namespace {

constexpr u32 name_size = 32;  // the file-name buffer, zero byte included

std::string text_at(CpuContext* ctx, u32 addr, u32 max) {
    std::string s;
    for (u32 i = 0; i < max; i++) {
        const char c = char(lbu(ctx, addr + i));
        if (!c) break;
        s += c;
    }
    return s;
}

}  // namespace

// The file name at sp+16 (32 bytes), the scratch position at sp+48.
FRAME_CHOSEN(level_load, 80, s0, 64, s1, 68, s2, 72, ra, 76);
FRAME_CHOSEN(level_free, 24, ra, 16);

// a0 = the level's name. A name too long for the file-name buffer with the
// suffix is cut short; a file that is not on the disc, or whose table or
// entries lie outside the file, stops the run with a report naming the file.
void level_load(CpuContext* ctx) {
    using namespace level;
    prologue(ctx, level_load_frame);
    move(ctx, s0, a0);
    sw(ctx, tally_a, 0);
    sw(ctx, tally_kills, 0);
    charge(ctx, 6);

    // The file name: the level's name, then the suffix, then a zero byte.
    const u32 buffer = ctx->r[sp] + 16;
    u32 n = 0;
    for (u32 src = ctx->r[s0]; n < name_size - 1; src++, n++) {
        const u32 c = lbu(ctx, src);
        charge(ctx, 5);
        if (!c) break;
        sb(ctx, buffer + n, c);
        loop_edge(ctx);
    }
    for (u32 src = file_suffix; n < name_size - 1; src++, n++) {
        const u32 c = lbu(ctx, src);
        charge(ctx, 5);
        if (!c) break;
        sb(ctx, buffer + n, c);
        loop_edge(ctx);
    }
    if (n == name_size - 1 && (lbu(ctx, ctx->r[s0] + n) != 0 || lbu(ctx, file_suffix) != 0))
        log_line(log_cd, "level name cut to fit the file name \"%s\"", text_at(ctx, buffer, n).c_str());
    sb(ctx, buffer + n, 0);
    const std::string file = text_at(ctx, buffer, name_size);

    set(ctx, a0, buffer);
    charge(ctx, 2);
    CALL(cd_file_find, CHOSEN(0x80063fd0));
    if (ctx->r[v0] == 0) fatal_error("level file \"%s\" is not on the disc", file.c_str());
    move(ctx, s1, v0);  // the size, whole sectors
    move(ctx, a0, v0);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 4);
    CALL(heap_alloc, CHOSEN(0x80063fe4));
    move(ctx, s0, v0);
    sw(ctx, block, ctx->r[s0]);
    move(ctx, a0, s0);
    charge(ctx, 4);
    CALL(cd_file_read, CHOSEN(0x80063ff4));
    charge(ctx, 2);
    CALL(cd_file_wait, CHOSEN(0x80063ffc));

    // The offset table becomes the entry table.
    set(ctx, a1, lhu(ctx, ctx->r[s0] + 8));
    const u32 count = ctx->r[a1];
    const u32 size = ctx->r[s1];
    if (12 + 4 * u64(count) > size) fatal_error("level file \"%s\": its table of %u entries leaves the file", file.c_str(), count);
    for (u32 i = 0; i < count; i++) {
        const u32 off = lw(ctx, ctx->r[s0] + 12 + 4 * i);
        if (off < 12 || u64(off) + 2 > size)
            fatal_error("level file \"%s\": entry %u at offset %u leaves the file", file.c_str(), i, off);
    }
    set(ctx, v0, ctx->r[s0] + 12);
    sw(ctx, entries, ctx->r[v0]);
    sw(ctx, entry_count, ctx->r[a1]);
    charge(ctx, 8);
    for (u32 i = 0; i < count; i++) {
        const u32 w = ctx->r[s0] + 12 + 4 * i;
        sw(ctx, w, lw(ctx, w) + ctx->r[s0]);
        charge(ctx, 7);
        loop_edge(ctx);
    }

    // Everything after the closing entry's kind is given back.
    charge(ctx, 3);
    if (count > 0) {
        const u32 last = lw(ctx, ctx->r[s0] + 12 + 4 * (count - 1));
        charge(ctx, 6);
        if (s16(lhu(ctx, last)) == 255) {
            move(ctx, a0, s0);
            set(ctx, a1, ((last - ctx->r[s0]) + 5) & ~3u);
            charge(ctx, 4);
            CALL(heap_shrink, CHOSEN(0x80064060));
        }
    }
    charge(ctx, 1);
    CALL(model_sets_reset, CHOSEN(0x80064068));

    // The checkpoint names, before any script runs.
    sw(ctx, checkpoint_name_count, 0);
    set(ctx, s1, 0);
    charge(ctx, 3);
    while (ctx->r[s1] < lw(ctx, entry_count)) {
        const u32 entry = lw(ctx, lw(ctx, entries) + (ctx->r[s1] << 2));
        charge(ctx, 8);
        if (s16(lhu(ctx, entry)) == 8) {
            set(ctx, a0, ctx->r[sp] + 48);
            move(ctx, a1, s1);
            charge(ctx, 2);
            CALL(level_entry_get, CHOSEN(0x800640a8));
            const u32 k = lw(ctx, checkpoint_name_count);
            charge(ctx, 8);
            if (k < checkpoint_name_max) {
                sw(ctx, checkpoint_names + 4 * k, ctx->r[v0] + 6);
                sw(ctx, checkpoint_name_count, k + 1);
            } else {
                log_line(log_cd, "level file \"%s\": checkpoint entry %u beyond the %u names kept", file.c_str(),
                         ctx->r[s1], checkpoint_name_max);
            }
        }
        set(ctx, s1, ctx->r[s1] + 1);
        loop_edge(ctx);
    }
    set(ctx, v0, 0xffff);
    sw(ctx, checkpoint_current, ctx->r[v0]);
    set(ctx, s1, 0);
    charge(ctx, 4);

    // The start scripts, in index order.
    while (ctx->r[s1] < lw(ctx, entry_count)) {
        const u32 entry = lw(ctx, lw(ctx, entries) + (ctx->r[s1] << 2));
        charge(ctx, 8);
        if (s16(lhu(ctx, entry)) == 4) {
            set(ctx, a0, entry + 2);
            move(ctx, a1, s1);
            set(ctx, a2, 1);
            charge(ctx, 3);
            CALL(script_run, CHOSEN(0x8006410c));
        }
        set(ctx, s1, ctx->r[s1] + 1);
        loop_edge(ctx);
    }
    charge(ctx, 1);
    CALL(level_spawn_initial, CHOSEN(0x80064124));
    epilogue(ctx, level_load_frame);
    charge(ctx, 6);
}

// Gives the level block back, when one is held; no checkpoint names remain.
void level_free(CpuContext* ctx) {
    prologue(ctx, level_free_frame);
    set(ctx, a0, lw(ctx, level::block));
    charge(ctx, 4);
    if (ctx->r[a0] != 0) {
        CALL(heap_free, CHOSEN(0x80063f34));
        sw(ctx, level::block, 0);
        charge(ctx, 1);
    }
    sw(ctx, level::checkpoint_name_count, 0);
    epilogue(ctx, level_free_frame);
    charge(ctx, 4);
}
