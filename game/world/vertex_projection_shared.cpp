#include "game/math/gte_commands.h"
#include "game/world/vertex_projection.h"
#include "game/world/world_words.h"
#include "runtime/mesh_draw_params.h"

using namespace kit;

namespace {

constexpr u32 all_outside = 0xff;
constexpr u32 flag_push = 0x1;
constexpr u32 flag_shared = 0x2;
// The first slot of the shared-vertex stack: the work area's last entry.
constexpr u32 stack_base = 8 * (world::vertex_work_entries - 1);

// Whether the part's n entries and the stack's slots, those in use below
// `base` down to `top` and those the part pushes, fit in the work area.
bool entries_fit(CpuContext* ctx, u32 records, u32 n, u32 base, u32 top) {
    const u32 used = (base - top) / 8;
    if (used > world::vertex_work_entries || n + used > world::vertex_work_entries) return false;
    if (n + used + n <= world::vertex_work_entries) return true;
    u32 pushes = 0;
    for (u32 i = 0; i < n; i++)
        if ((lhu(ctx, records + 8 * i + 6) & (flag_push | flag_shared)) == flag_push) pushes++;
    return n + used + pushes <= world::vertex_work_entries;
}

}  // namespace

// a0 = first vertex record, a1 = count. Projects like vertices_project; a
// record with flag 0x2 takes the entries of the stack slot its word +0 names
// (8 k for slot k) instead of its own projection, and one with flag 0x1 alone
// also pushes its entries onto the stack at shared_vertex_top, which grows
// down from the work area's last entry. A part whose entries and slots would
// not fit the work area is treated as wholly off screen and writes nothing.
void vertices_project_shared(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a1] == 0) {
        set(ctx, v0, all_outside);
        charge(ctx, 2);
        return;
    }
    set(ctx, t0, lw(ctx, world::vertex_work_pointer));
    set(ctx, a2, ctx->r[t0] + stack_base);
    set(ctx, a3, lw(ctx, world::shared_vertex_top));
    charge(ctx, 6);
    if (!entries_fit(ctx, ctx->r[a0], ctx->r[a1], ctx->r[a2], ctx->r[a3])) {
        set(ctx, v0, all_outside);
        charge(ctx, 2);
        return;
    }
    world::view_limits_load(ctx);
    set(ctx, t1, lw(ctx, world::view_vertex_pointer));
    set(ctx, v1, ctx->r[t1] - ctx->r[t0]);  // from a work entry to its view-space twin
    set(ctx, v0, 0xffff);
    charge(ctx, 5);
    for (;;) {
        const u32 record = ctx->r[a0];
        lwc2(ctx, gte_vxy0, record);
        lwc2(ctx, gte_vz0, record + 4);
        cop2(ctx, gtecmd::rtps);
        const u32 flags = lhu(ctx, record + 6);
        if (flags & flag_shared) {
            const u32 slot = ctx->r[a2] - lw(ctx, record);
            load_word(ctx, t8, slot);
            store_word(ctx, t8, ctx->r[t0]);
            load_word(ctx, t9, slot + 4);
            store_word(ctx, t9, ctx->r[t0] + 4);
            set(ctx, v0, ctx->r[v0] & (ctx->r[t9] >> 16));
            load_word(ctx, t8, slot + ctx->r[v1]);
            store_word(ctx, t8, ctx->r[t1]);
            charge(ctx, 20);
        } else {
            mfc2(ctx, t8, gte_ir1);
            mfc2(ctx, t9, gte_ir2);
            set(ctx, at, (ctx->r[t8] & 0xffff) | (ctx->r[t9] << 16));
            store_word(ctx, at, ctx->r[t1]);
            mfc2(ctx, t8, gte_sxy2);
            mfc2(ctx, t9, gte_ir3);
            const u32 pair = world::code_pair(world::outcode(ctx, s16(ctx->r[t8]), s32(ctx->r[t8]) >> 16,
                                                            s16(ctx->r[t9]), true));
            set(ctx, t9, (ctx->r[t9] & 0xffff) | (pair << 16));
            store_word(ctx, t8, ctx->r[t0]);
            store_word(ctx, t9, ctx->r[t0] + 4);
            set(ctx, v0, ctx->r[v0] & pair);
            charge(ctx, 38);
            if (flags & flag_push) {
                const u32 top = ctx->r[a3];
                store_word(ctx, t8, top);
                store_word(ctx, t9, top + 4);
                store_word(ctx, at, top + ctx->r[v1]);
                set(ctx, a3, top - 8);
                charge(ctx, 6);
            }
        }
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, a1, ctx->r[a1] - 1);
        set(ctx, t0, ctx->r[t0] + 8);
        set(ctx, t1, ctx->r[t1] + 8);
        charge(ctx, 6);
        if (ctx->r[a1] == 0) break;
        loop_edge(ctx);
    }
    sw(ctx, world::shared_vertex_top, ctx->r[a3]);
    sw(ctx, mesh_params::vertex_end_pointer, ctx->r[t0]);
    charge(ctx, 4);
}
