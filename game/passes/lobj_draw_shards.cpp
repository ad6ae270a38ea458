// The shards of list 0x800ff44c: three base corners and an apex (whole
// units) projected, the whole shard dropped when one lies outside the depth
// range, then four textured triangles with back faces culled, all in the
// entry of the deepest point, optionally between a texture-window packet
// of the shard's own and one that turns the window off.
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff44c;
constexpr u32 points = 104;  // four points of 3 x s32, whole units
constexpr u32 texture = 160, colours = 172, window = 188;
constexpr u32 worst_case = 152;  // two window packets and four faces
// Each face's three points and its colour word (+172 + 4 x face).
constexpr u32 faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

u32 slot(CpuContext* ctx, u32 k) { return ctx->r[sp] + frame_shard_points + 8 * k; }

}  // namespace

// s1 = the shard, s2 = the deepest depth, s3 = the entry, s4 = the second
// window packet, a0 = where the next face goes. The room test reserves the
// worst case once; the pointer moves only by what was written.
bool draw_shards(CpuContext* ctx) {
    set(ctx, s1, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[s1] != 0) {
        const u32 o = ctx->r[s1];
        set(ctx, v1, lw(ctx, engine::prim_pointer));
        charge(ctx, 5);
        if (lw(ctx, engine::prim_limit) < ctx->r[v1] + worst_case) return true;
        set(ctx, s2, 0xffffffff);
        bool drawn = true;
        for (u32 k = 0; k < 4 && drawn; k++) {
            set(ctx, a0, ctx->r[sp] + frame_relative);
            set(ctx, a1, o + points + 12 * k);
            set(ctx, a2, ctx->r[sp] + frame_camera);
            charge(ctx, 3);
            const u32 returns[4] = {CHOSEN_CALL(vec3_sub, 0x80038c00), CHOSEN_CALL(vec3_sub, 0x80038c80),
                                    CHOSEN_CALL(vec3_sub, 0x80038d00), CHOSEN_CALL(vec3_sub, 0x80038d80)};
            call(ctx, vec3_sub_addr, vec3_sub, returns[k]);
            const u32 rel = ctx->r[sp] + frame_relative;
            set(ctx, t0, (lw(ctx, rel + 4) << 16) | (lw(ctx, rel) & 0xffff));
            set(ctx, t1, lw(ctx, rel + 8));
            mtc2(ctx, t0, 0);
            mtc2(ctx, t1, 1);
            cop2(ctx, 0x180001);
            mfc2(ctx, v0, 27);
            mfc2(ctx, v1, 14);
            sw(ctx, slot(ctx, k), ctx->r[v0]);
            sw(ctx, slot(ctx, k) + 4, ctx->r[v1]);
            charge(ctx, 14);
            if (!depth_in_range(ctx, ctx->r[v0])) {
                drawn = false;
                break;
            }
            if (s32(ctx->r[s2]) < s32(ctx->r[v0])) set(ctx, s2, ctx->r[v0]);
            charge(ctx, 3);
        }
        if (drawn) {
            set(ctx, s3, ot_entry(ctx, ctx->r[s2] & 0x3ffc));
            set(ctx, s5, lw(ctx, o + window));
            charge(ctx, 6);
            if (ctx->r[s5] != 0) {
                const u32 p = lw(ctx, engine::prim_pointer);
                sw(ctx, p, 0x02000000);
                sw(ctx, p + 4, 0xe2000000);
                sw(ctx, p + 8, 0);
                sw(ctx, p + 12, 0x02000000);
                store_word(ctx, s5, p + 16);
                sw(ctx, p + 20, 0);
                set(ctx, s4, p + 12);
                sw(ctx, engine::prim_pointer, p + 24);
                charge(ctx, 12);
                ot_link(ctx, ctx->r[s3], p);
            }
            set(ctx, a0, lw(ctx, engine::prim_pointer));
            charge(ctx, 2);
            for (u32 f = 0; f < 4; f++) {
                for (u32 i = 0; i < 3; i++) {
                    set(ctx, t0, lw(ctx, slot(ctx, faces[f][i]) + 4));
                    mtc2(ctx, t0, 12 + i);
                }
                cop2(ctx, 0x1400006);
                mfc2(ctx, t1, 24);
                charge(ctx, 10);
                if (s32(ctx->r[t1]) > 0) continue;
                const u32 q = ctx->r[a0];
                sw(ctx, q, 0x07000000);
                sw(ctx, q + 4, lw(ctx, o + colours + 4 * f) | 0x24000000);
                sw(ctx, q + 8, lw(ctx, slot(ctx, faces[f][0]) + 4));
                sw(ctx, q + 12, lw(ctx, o + texture));
                sw(ctx, q + 16, lw(ctx, slot(ctx, faces[f][1]) + 4));
                sw(ctx, q + 20, lw(ctx, o + texture + 4));
                sw(ctx, q + 24, lw(ctx, slot(ctx, faces[f][2]) + 4));
                sh(ctx, q + 28, lhu(ctx, o + texture + 8));
                charge(ctx, 20);
                ot_link(ctx, ctx->r[s3], q);
                set(ctx, a0, q + 32);
                charge(ctx, 1);
            }
            render_hooks.precise_lobj_hook_5(ctx);
            sw(ctx, engine::prim_pointer, ctx->r[a0]);
            charge(ctx, 2);
            if (ctx->r[s5] != 0) ot_link(ctx, ctx->r[s3], ctx->r[s4]);
        }
        set(ctx, s1, lw(ctx, o + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
