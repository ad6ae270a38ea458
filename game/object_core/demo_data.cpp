#include "game/object_core/demo_data.h"

#include <string>

#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/models/model_load_queue.h"
#include "runtime/log.h"

using namespace kit;
namespace dd = demo_data;

FRAME_CHOSEN(demo_data_free, 24, ra, 16);
FRAME_CHOSEN(demo_load_next, 32, s0, 16, s1, 20, ra, 24);

namespace {

// A file name of the game's data for a log line, at most 63 characters.
std::string name_at(CpuContext* ctx, u32 addr) {
    std::string s;
    for (u32 c; s.size() < 63 && (c = lbu(ctx, addr + u32(s.size()))) != 0;) s += char(c);
    return s;
}

}  // namespace

// The recorded input's block goes back to the heap (not the block at
// 0x80600000, nor none) and the demo mode is off.
void demo_data_free(CpuContext* ctx) {
    prologue(ctx, demo_data_free_frame);
    set(ctx, a0, lw(ctx, dd::block));
    charge(ctx, 6);
    if (ctx->r[a0] != dd::kept_block && ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x80063a64));
        sw(ctx, dd::block, 0);
        charge(ctx, 1);
    }
    sw(ctx, dd::mode, 0);
    epilogue(ctx, demo_data_free_frame);
    charge(ctx, 4);
}

// The pending model sets loaded, the previous input given back, then the
// next entry of the demo table: its file read whole into a new block, the
// playback on at the block's start, its level the current one, and the
// rotation 0, 1, 2 moved on. A file the archive does not have (or an empty
// one) loads nothing and leaves the demo mode off; the rotation moves on so
// that the next call tries the next demo.
void demo_load_next(CpuContext* ctx) {
    prologue(ctx, demo_load_next_frame);
    charge(ctx, 4);
    CALL(model_set_load, CHOSEN(0x80063a90));
    charge(ctx, 1);
    CALL(demo_data_free, CHOSEN(0x80063a98));
    set(ctx, s1, lw(ctx, dd::next_entry));
    set(ctx, s0, dd::table + dd::entry_size * ctx->r[s1]);
    sw(ctx, dd::entry_word, lw(ctx, ctx->r[s0] + 8));
    set(ctx, a0, lw(ctx, ctx->r[s0] + 4));
    charge(ctx, 10);
    CALL(cd_file_find, CHOSEN(0x80063ac8));
    set(ctx, v1, ctx->r[s1] + 1 >= dd::entries ? 0 : ctx->r[s1] + 1);
    if (ctx->r[v0] == 0) {
        log_line(log_cd, "demo input \"%s\" is missing or empty: no demo",
                 name_at(ctx, lw(ctx, ctx->r[s0] + 4)).c_str());
        sw(ctx, dd::next_entry, ctx->r[v1]);
        epilogue(ctx, demo_load_next_frame);
        charge(ctx, 6);
        return;
    }
    move(ctx, a0, v0);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 3);
    CALL(heap_alloc, CHOSEN(0x80063ad8));
    sw(ctx, dd::block, ctx->r[v0]);
    charge(ctx, 3);
    if (ctx->r[v0] == 0) {
        epilogue(ctx, demo_load_next_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, a0, v0);
    charge(ctx, 1);
    CALL(cd_file_read, CHOSEN(0x80063af0));
    charge(ctx, 1);
    CALL(cd_file_wait, CHOSEN(0x80063af8));
    sw(ctx, dd::mode, dd::mode_playing);
    set(ctx, v1, ctx->r[s1] + 1 >= dd::entries ? 0 : ctx->r[s1] + 1);
    sw(ctx, dd::next_entry, ctx->r[v1]);
    sw(ctx, dd::position, lw(ctx, dd::block));
    sw(ctx, dd::level_name, lw(ctx, ctx->r[s0] + 0));
    epilogue(ctx, demo_load_next_frame);
    charge(ctx, 16);
}
