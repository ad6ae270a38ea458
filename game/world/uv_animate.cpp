#include "game/world/uv_animate.h"

#include "game/models/model_set_words.h"
#include "game/world/world_words.h"

using namespace kit;

// Locals: the four corners' u at sp+16 and v at sp+32, 8.8 fixed point.
FRAME_CHOSEN(model_uv_animate, 88, s0, 48, s1, 52, s2, 56, s3, 60, s4, 64, s5, 68, s6, 72, s7, 76, ra, 80);

namespace {

// ModelSetRecord: the part table, the loaded file and the animation list.
constexpr u32 set_parts = 16;
constexpr u32 set_file = 20;
constexpr u32 set_uv_list = 36;

// UvAnimEntry (16 bytes), followed by its UvAnimQuad records (16 bytes, four
// corners {u, v, wave byte of u, wave byte of v}).
constexpr u32 entry_object = 0;
constexpr u32 entry_u_speed = 4;
constexpr u32 entry_v_speed = 6;
constexpr u32 entry_wave_speed = 8;
constexpr u32 entry_quads = 12;
constexpr u32 entry_size = 16;
constexpr u32 quad_size = 16;

// PlacedObject: flags (0x8000 culled), part index, model-set index.
constexpr u32 object_culled = 0x8000;

// ModelPart: vertex and second-array counts; polygons after both arrays.
constexpr u32 part_vertices = 4;
constexpr u32 part_second = 8;
constexpr u32 part_header = 32;

// PartPolygon: size, corner words and the texture-window word.
constexpr u32 poly_size = 2;
constexpr u32 poly_uv0 = 20;
constexpr u32 poly_uv1 = 24;
constexpr u32 poly_uv23 = 28;
constexpr u32 poly_window = 32;

// A window step s = (32 - m) x 0x800 goes round 0x10000 in at most 32 steps
// (32 s is a whole number of 0x10000): four coordinates that 32 steps have not
// brought to one side of the wrap never get there, and stand where they
// started in their written bits.
constexpr u32 wrap_steps_max = 32;

u32 wave_offset(CpuContext* ctx, u32 b) {
    const u32 column = (lw(ctx, world::wave_phase) + 4 * (b & 15)) & 63;
    return lh(ctx, world::wave_table + 128 * (b >> 4) + 2 * column);
}

void wave(CpuContext* ctx, u32 byte) {
    const u32 b = lbu(ctx, ctx->r[a0] + byte);
    charge(ctx, 3);
    if (b < 16) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, wave_offset(ctx, b));
    charge(ctx, 12);
}

// Adds the window's step to the four values at `at` until bit 16 is the
// same in all four.
void wrap_check(CpuContext* ctx, u32 at, u32 step) {
    for (u32 n = 0;; n++) {
        const u32 bits = (lw(ctx, at) & 0x10000) + (lw(ctx, at + 4) & 0x10000) + (lw(ctx, at + 8) & 0x10000) +
                         (lw(ctx, at + 12) & 0x10000);
        charge(ctx, 12);
        if (bits == 0 || bits == 0x40000 || step == 0 || n == wrap_steps_max) return;
        for (u32 k = 0; k < 4; k++) sw(ctx, at + 4 * k, lw(ctx, at + 4 * k) + step);
        charge(ctx, 13);
        loop_edge(ctx);
    }
}

}  // namespace

// a0 = a corner: v0 = the wave offset of its u (wave byte +2) at the wave
// phase, from row (byte >> 4), 0 for row 0.
void uv_wave_u(CpuContext* ctx) { wave(ctx, 2); }

// The same for its v (wave byte +3).
void uv_wave_v(CpuContext* ctx) { wave(ctx, 3); }

// a0 = model-set index, -1 for none. Each entry of the set's list whose
// placed object is not culled: scroll and wave phase from the clock, then per
// quad, in the part's polygons from the first, the four corners' base
// coordinates in 8.8 with scroll and wave added, brought to one side of the
// 256-texel wrap by the texture window's step, written as texels. A window
// mask of 0 (step 0) leaves straddling coordinates as they are. An entry with
// a negative quad count ends the list (it would lead back onto itself).
void model_uv_animate(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] == 0xffffffffu) return;
    const u32 rec = models::record_of(ctx->r[a0]);
    charge(ctx, 6);
    if (lw(ctx, rec + set_uv_list) == 0 || lw(ctx, lw(ctx, rec + set_uv_list)) == 0) return;
    const Frame& f = model_uv_animate_frame;
    prologue(ctx, f);
    set(ctx, s6, rec);
    set(ctx, s0, lw(ctx, rec + set_uv_list));
    charge(ctx, 4);
    while (lw(ctx, ctx->r[s0] + entry_object) != 0) {
        const u32 e = ctx->r[s0];
        set(ctx, s7, lw(ctx, ctx->r[s6] + set_file) + lw(ctx, e + entry_object));
        set(ctx, s3, lw(ctx, e + entry_quads));
        charge(ctx, 7);
        if (s32(ctx->r[s3]) < 0) break;
        if ((lhu(ctx, ctx->r[s7]) & object_culled) == 0) {
            const u32 clock = lw(ctx, world::animation_clock);
            mult(ctx, lh(ctx, e + entry_u_speed), clock);
            set(ctx, s4, sra(ctx->lo, 4));
            mult(ctx, lw(ctx, e + entry_wave_speed), clock);
            sw(ctx, world::wave_phase, sra(ctx->lo, 10));
            mult(ctx, lh(ctx, e + entry_v_speed), clock);
            set(ctx, s5, sra(ctx->lo, 4));
            const u32 object = ctx->r[s7];
            const u32 parts = lw(ctx, models::record_of(lbu(ctx, object + models::obj_set)) + set_parts);
            const u32 part = lw(ctx, parts + 4 * lhu(ctx, object + models::obj_model));
            set(ctx, s2, part + part_header + 8 * lw(ctx, part + part_vertices) + 8 * lw(ctx, part + part_second));
            set(ctx, s1, e + entry_size);
            charge(ctx, 30);
            for (;;) {
                charge(ctx, 2);
                if (s32(ctx->r[s3]) <= 0) break;
                const u32 q = ctx->r[s1], local = ctx->r[sp] + 16;
                for (u32 k = 0; k < 4; k++) {
                    sw(ctx, local + 4 * k, (lbu(ctx, q + 4 * k) << 8) + ctx->r[s4]);
                    sw(ctx, local + 16 + 4 * k, (lbu(ctx, q + 4 * k + 1) << 8) + ctx->r[s5]);
                }
                charge(ctx, 24);
                set(ctx, s7, 0);
                charge(ctx, 1);
                for (;;) {
                    set(ctx, a0, ctx->r[s1] + ctx->r[s7]);
                    charge(ctx, 2);
                    CALL(uv_wave_u, CHOSEN(0x80080120));
                    const u32 lu = ctx->r[sp] + 16 + ctx->r[s7];
                    sw(ctx, lu, lw(ctx, lu) + ctx->r[v0]);
                    set(ctx, a0, ctx->r[s1] + ctx->r[s7]);
                    charge(ctx, 6);
                    CALL(uv_wave_v, CHOSEN(0x80080138));
                    const u32 lv = ctx->r[sp] + 32 + ctx->r[s7];
                    sw(ctx, lv, lw(ctx, lv) + ctx->r[v0]);
                    set(ctx, s7, ctx->r[s7] + 4);
                    charge(ctx, 7);
                    if (ctx->r[s7] == 16) break;
                    loop_edge(ctx);
                }
                const u32 p = ctx->r[s2], window = lw(ctx, p + poly_window);
                const u32 step_u = (0x10000 - (window & 31) * 0x800) & 0xffff;
                const u32 step_v = (0x10000 - ((window >> 5) & 31) * 0x800) & 0xffff;
                charge(ctx, 10);
                wrap_check(ctx, ctx->r[sp] + 16, step_u);
                wrap_check(ctx, ctx->r[sp] + 32, step_v);
                const u32 at = ctx->r[sp] + 16;
                u32 u[4], v[4];
                for (u32 k = 0; k < 4; k++) {
                    u[k] = (lw(ctx, at + 4 * k) >> 8) & 255;
                    v[k] = (lw(ctx, at + 16 + 4 * k) >> 8) & 255;
                }
                sh(ctx, p + poly_uv0, u[0] | v[0] << 8);
                sh(ctx, p + poly_uv1, u[1] | v[1] << 8);
                sw(ctx, p + poly_uv23, u[2] | v[2] << 8 | u[3] << 16 | v[3] << 24);
                set(ctx, s1, ctx->r[s1] + quad_size);
                set(ctx, s2, p + (lhu(ctx, p + poly_size) & 0xfffc));
                set(ctx, s3, ctx->r[s3] - 1);
                charge(ctx, 30);
                loop_edge(ctx);
            }
        }
        set(ctx, s0, e + entry_size + quad_size * lw(ctx, e + entry_quads));
        charge(ctx, 5);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}
