#include "game/world/object_list_cull.h"

#include "game/math/gte_commands.h"
#include "game/world/world_words.h"

using namespace kit;

namespace {

constexpr u32 corners = 0x1f800000;
constexpr u32 sets = 0x800eaef8;
constexpr u32 flag_hidden = 0x0001, flag_rotated_or_jointed = 0x0202, flag_scaled = 0x0200;
constexpr u32 flag_culled = 0x8000;
constexpr u32 lcm_v0 = 0x004c6012;  // LCM x V0, sf set, no offset
constexpr u32 l_v0_bk = 0x004a0012;  // L x V0 + BK, sf set


bool outside(s32 d, s32 r) { return d < -r; }

// The sphere and box tests of object o; true when it cannot be seen.
bool culled(CpuContext* ctx, u32 o, u32 f, const u32 plane_corner[6]) {
    if (f & flag_hidden) return true;
    const u32 camera = lw(ctx, world::camera_pointer);
    const s32 dx = (s32(lw(ctx, o + 4)) >> 12) - s32(lw(ctx, camera + 4));
    const s32 dy = (s32(lw(ctx, o + 8)) >> 12) - s32(lw(ctx, camera + 8));
    const s32 dz = (s32(lw(ctx, o + 12)) >> 12) - s32(lw(ctx, camera + 12));
    charge(ctx, 20);
    for (s32 d : {dx, dy, dz})
        if (d > 32766 || d < -32767) return true;
    set(ctx, t0, (u32(dx >> 1) & 0xffff) | (u32(dy >> 1) << 16));
    set(ctx, t1, u32(dz >> 1) & 0xffff);
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    cop2(ctx, l_v0_bk);
    const s32 d0 = s32(gte_mfc2(ctx, gte_mac1)), d1 = s32(gte_mfc2(ctx, gte_mac2)), d2 = s32(gte_mfc2(ctx, gte_mac3));
    const u32 part = lw(ctx, lw(ctx, sets + 64 * lbu(ctx, o + 27) + 16) + 4 * lhu(ctx, o + 22));
    u32 r = lw(ctx, part + 16) >> 13;
    if (f & flag_scaled) {
        s32 s = s16(lhu(ctx, o + 36));
        for (u32 k : {38u, 40u}) s = s16(lhu(ctx, o + k)) > s ? s16(lhu(ctx, o + k)) : s;
        r = (u32(s) * r) >> 12;
        charge(ctx, 12);
    }
    cop2(ctx, lcm_v0);
    const s32 d3 = s32(gte_mfc2(ctx, gte_mac1)), d4 = s32(gte_mfc2(ctx, gte_mac2)), d5 = s32(gte_mfc2(ctx, gte_mac3));
    charge(ctx, 40);
    for (s32 d : {d0, d1, d2, d3, d4, d5})
        if (outside(d, s32(r))) return true;
    if ((lw(ctx, o + 16) | lhu(ctx, o + 20) | (f & flag_rotated_or_jointed)) != 0) return false;
    // The box: first halfwords (maxima) cut to 16 bits before halving.
    s32 first[3], second[3];
    const s32 off[3] = {dx, dy, dz};
    for (u32 a = 0; a < 3; a++) {
        const u32 pair = lw(ctx, part + 20 + 4 * a);
        first[a] = s32(s16(u16(s16(pair) + off[a]))) >> 1;
        second[a] = (s32(s16(pair >> 16)) + off[a]) >> 1;
    }
    for (u32 i = 0; i < 8; i++) {
        for (u32 a = 0; a < 3; a++) sh(ctx, corners + 8 * i + 2 * a, u32((i >> a) & 1 ? second[a] : first[a]));
    }
    charge(ctx, 60);
    for (u32 p = 0; p < 6; p++) {
        lwc2(ctx, gte_vxy0, plane_corner[p]);
        lwc2(ctx, gte_vz0, plane_corner[p] + 4);
        cop2(ctx, p < 3 ? l_v0_bk : lcm_v0);
        charge(ctx, 6);
        if (s32(s16(gte_mfc2(ctx, gte_ir1 + p % 3))) < 0) return true;
    }
    return false;
}

}  // namespace

// a0 = first object of the list (links at +28), 0 for none.
void object_list_cull(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a0] == 0) return;
    u32 plane_corner[6];
    for (u32 p = 0; p < 6; p++) {
        const u32 base = p < 3 ? 8 : 16;  // light matrix, light colour matrix
        const u32 row = p % 3;
        // Row k of a matrix: words k*3/2 ... in the packed control registers.
        const u32 w0 = gte_cfc2(ctx, base + (3 * row) / 2), w1 = gte_cfc2(ctx, base + (3 * row) / 2 + 1);
        s16 x, y, z;
        if (row == 1) {
            x = s16(w0 >> 16), y = s16(w1), z = s16(w1 >> 16);
        } else {
            x = s16(w0), y = s16(w0 >> 16), z = s16(w1);
        }
        plane_corner[p] = corners + 8 * ((x < 0 ? 1 : 0) | (y < 0 ? 2 : 0) | (z < 0 ? 4 : 0));
    }
    charge(ctx, 40);
    for (u32 o = ctx->r[a0]; o != 0;) {
        const u32 f = lhu(ctx, o);
        const u32 next = lw(ctx, o + 28);
        const bool out = culled(ctx, o, f, plane_corner);
        sh(ctx, o, out ? (f | flag_culled) : (f & 0x7fff));
        charge(ctx, 6);
        o = next;
        if (o != 0) loop_edge(ctx);
    }
    set(ctx, a0, 0);
}
