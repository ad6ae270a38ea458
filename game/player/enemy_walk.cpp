#include "game/player/enemy_walk.h"

using namespace kit;

FRAME_CHOSEN(enemy_list_entry2_walk, 24, s0, 16, ra, 20);

namespace {

constexpr u32 enemy_list = 0x800ff4e8;
constexpr u32 selector_table = 0x800a31b8;  // 11 code addresses, selectors 200-210
constexpr u32 obj_next = 28;
constexpr u32 obj_selector = 58;
constexpr u32 first_selector = 200;
constexpr u32 last_index = 10;
constexpr u32 jump_site = 0x8005c380;

}  // namespace

// Entry 2 of each enemy whose selector the table sends to the call; the next
// enemy is read before the call, so an enemy may unlink itself.
void enemy_list_entry2_walk_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, enemy_list_entry2_walk_LABELS)
    prologue(ctx, enemy_list_entry2_walk_frame);
    set(ctx, a1, lw(ctx, enemy_list));
    charge(ctx, 5);
    if (ctx->r[a1] == 0) goto done;
walk:
    set(ctx, v1, lhu(ctx, ctx->r[a1] + obj_selector));
    set(ctx, s0, lw(ctx, ctx->r[a1] + obj_next));
    set(ctx, v0, ctx->r[v1] - first_selector);
    charge(ctx, 5);
    if (ctx->r[v0] > last_index) goto next;
    set(ctx, v0, lw(ctx, selector_table + 4 * ctx->r[v0]));
    charge(ctx, 5);
    MIPS_DISPATCH(jump_site, ctx->r[v0], enemy_list_entry2_walk_LABELS)
MIPS_LABEL(0x8005c388)
    class_call(ctx, ctx->r[a1], 2, 0x8005c3a4);
MIPS_LABEL(0x8005c3a4)
next:
    move(ctx, a1, s0);
    charge(ctx, 2);
    if (ctx->r[a1] != 0) {
        loop_edge(ctx);
        goto walk;
    }
done:
    epilogue(ctx, enemy_list_entry2_walk_frame);
    charge(ctx, 4);
}
void enemy_list_entry2_walk(CpuContext* ctx) { enemy_list_entry2_walk_body(ctx, enemy_list_entry2_walk_addr); }
MIPS_ENTRY_COPIES(enemy_list_entry2_walk_LABELS)
