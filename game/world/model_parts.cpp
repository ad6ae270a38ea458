// Preparing a freshly unpacked model set for drawing and casts: each part's
// box as halfword bounds, vertex and normal references as byte offsets,
// textured polygons as GPU texture words, summary flags; the placed objects
// chained and told their set.
#include "game/world/model_parts.h"

#include <string>

#include "game/models/model_set_words.h"
#include "runtime/log.h"
#include "runtime/memory.h"

using namespace kit;

namespace {

constexpr u32 sets = 0x800eaef8;

// Part flags.
constexpr u32 part_box_done = 0x08, part_all_bit0 = 0x10, part_no_c0 = 0x20, part_some_1000 = 0x40;

// The bytes of a polygon that the preparation reads or writes.
u32 polygon_reach(u32 flags) {
    if ((flags & 3) != 3) return 20;
    return (flags & 0x20) != 0 ? 36 : 32;
}

// Whether the parts and placed objects of the file at `file` lie within its
// heap block, walked as the preparation walks them. Reads only.
const char* parts_problem(CpuContext* ctx, u32 table, u32 file) {
    if (!is_ram_address(file) || (file & 3) != 0 || file < 8) return "the file is not in RAM";
    const u64 end = u64(file) + (lw(ctx, file - 4) >> 4);
    if (u64(file) + 12 > end) return "the file is shorter than its header";
    if (u64(file) + 12 + 36 * u64(lw(ctx, file + 8)) > end) return "its placed objects run past the file";
    const s32 count = s32(lw(ctx, table - 4));
    if (count <= 0) return nullptr;
    if (!is_ram_address(table) || table < u64(file) + 4 || u64(table) + 4 * u64(count) > end)
        return "its part table lies outside the file";
    u64 part = lw(ctx, table);
    if (!is_ram_address(u32(part))) return "its first part lies outside the file";
    for (s32 p = 0; p < count; p++) {
        if (part < file || part + 32 > end) return "a part runs past the file";
        const u32 nv = lw(ctx, u32(part) + 4), nn = lw(ctx, u32(part) + 8), np = lw(ctx, u32(part) + 12);
        u64 q = part + 32 + 8 * u64(nv) + 8 * u64(nn);
        if (q > end) return "a part's vertices run past the file";
        for (u32 k = 0; k < np; k++) {
            if (q + 4 > end) return "a part's polygons run past the file";
            const u32 reach = polygon_reach(lhu(ctx, u32(q)));
            const u32 step = lhu(ctx, u32(q) + 2) & 0xfffc;
            if (q + reach > end || q + step > end) return "a part's polygons run past the file";
            if (step < reach) return "a polygon is shorter than the words it holds";
            q += step;
        }
        part = q;
    }
    return nullptr;
}

}  // namespace

// a0 = set index: v0 = 1 once the set's file is prepared; a file whose parts
// or placed objects run past its heap block is left as it is, with a line in
// the log naming the set, and v0 = 0.
void model_parts_prepare(CpuContext* ctx) {
    const u32 index = ctx->r[a0];
    const u32 r = sets + 64 * (index & 0xff);
    const u32 table = lw(ctx, r + 16);
    const u32 file = lw(ctx, r + 20);
    charge(ctx, 10);
    if (const char* problem = parts_problem(ctx, table, file)) {
        log_line(log_cd, "model set \"%s\": %s; its parts are not prepared",
                 models::name_at(r, models::name_room).c_str(), problem);
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    const s32 count = s32(lw(ctx, table - 4));
    u32 part = lw(ctx, table);
    for (s32 p = 0; p < count; p++) {
        u32 orf = 0, andf = 0xffffffffu;
        u32 flags = lw(ctx, part);
        charge(ctx, 6);
        if ((flags & part_box_done) == 0) {
            for (u32 w = 0; w < 3; w++) {
                const u32 e = sra(lw(ctx, part + 20 + 4 * w) + 4095, 12);
                sw(ctx, part + 20 + 4 * w, (e & 0xffff) | (0u - e) << 16);
            }
            flags |= part_box_done;
            sw(ctx, part, flags);
            charge(ctx, 22);
        }
        const u32 nv = lw(ctx, part + 4), nn = lw(ctx, part + 8), np = lw(ctx, part + 12);
        charge(ctx, 4);
        for (u32 v = 0; v < nv; v++) {
            const u32 vx = part + 32 + 8 * v;
            charge(ctx, 5);
            if ((lhu(ctx, vx + 6) & 2) != 0) {
                sh(ctx, vx, lhu(ctx, vx + 2) << 3);
                sh(ctx, vx + 2, 0);
                charge(ctx, 4);
            }
            loop_edge(ctx);
        }
        u32 q = part + 32 + 8 * nv + 8 * nn;
        charge(ctx, 5);
        for (u32 k = 0; k < np; k++) {
            for (u32 h : {4u, 6u, 8u, 10u, 16u}) sh(ctx, q + h, lhu(ctx, q + h) << 3);
            u32 pf = lw(ctx, q);
            if ((pf & 0x40) == 0) pf ^= 0x80;
            sw(ctx, q, pf);
            if ((pf & 0x800) == 0) sw(ctx, q + 12, lw(ctx, q + 12) & 0x00ffffff);
            charge(ctx, 24);
            if ((pf & 3) == 3) {
                const u32 t = lw(ctx, q + 20);
                u32 uv[4];
                for (u32 c = 0; c < 4; c++) uv[c] = lhu(ctx, q + 24 + 2 * c);
                if ((pf & 0x20) != 0) {
                    sw(ctx, q + 32, lw(ctx, t + 12));
                    charge(ctx, 3);
                } else {
                    const u32 origin = lhu(ctx, t);
                    for (u32& c : uv) c = (c + origin) & 0xffff;
                    charge(ctx, 9);
                }
                sw(ctx, q + 20, lhu(ctx, t + 2) << 16 | uv[0]);
                sw(ctx, q + 24, lhu(ctx, t + 6) << 16 | uv[1]);
                sw(ctx, q + 28, uv[3] << 16 | uv[2]);
                charge(ctx, 20);
            }
            orf |= pf;
            andf &= lhu(ctx, q + 18);
            if ((pf & 0x10) != 0) sh(ctx, q + 10, lhu(ctx, q + 8));
            q += lhu(ctx, q + 2) & 0xfffc;
            charge(ctx, 10);
            loop_edge(ctx);
        }
        if ((andf & 1) != 0) flags |= part_all_bit0;
        if ((orf & 0xc0) == 0) flags |= part_no_c0;
        if ((orf & 0x1000) != 0) flags |= part_some_1000;
        sw(ctx, part, flags);
        part = q;
        charge(ctx, 12);
        loop_edge(ctx);
    }
    const u32 n = lw(ctx, file + 8);
    charge(ctx, 4);
    for (u32 i = 0; i < n; i++) {
        const u32 o = file + 12 + 36 * i;
        sw(ctx, o + 28, i + 1 < n ? o + 36 : 0);
        sb(ctx, o + 27, index);
        sb(ctx, o + 26, 0);
        const u32 selected = lw(ctx, table + 4 * lhu(ctx, o + 22));
        charge(ctx, 12);
        if ((lw(ctx, selected) & part_all_bit0) != 0) {
            sh(ctx, o, lhu(ctx, o) | 0x20);
            charge(ctx, 3);
        }
        loop_edge(ctx);
    }
    set(ctx, v0, 1);
    charge(ctx, 3);
}
