#include "game/mesh/mesh_draw.h"

#include "game/engine/engine_words.h"
#include "game/math/gte_commands.h"
#include "game/mesh/mesh_colour_leaves.h"
#include "game/mesh/mesh_grid_draw.h"
#include "game/mesh/mesh_split.h"
#include "game/mesh/mesh_words.h"
#include "game/world/world_words.h"
#include "runtime/render_hooks.h"

using namespace kit;
using namespace mesh;

FRAME(mesh_draw, 40, ra, 0, s0, 4, s1, 8, s2, 12, s3, 16, s4, 20, s5, 24, s6, 28, s7, 32, at, 36);

namespace {

constexpr u32 limit_room = 100;  // the most one undivided polygon writes is 76 bytes
constexpr u32 cmd_op = 0x0170000c;     // cross product of RT's diagonal and IR, no shift
constexpr u32 cmd_dcpl = 0x00680029;   // RGBC x IR cued toward the far colour by IR0
constexpr u32 cmd_rt_ir = 0x0041e012;  // RT x IR, no shift
constexpr u32 draw_mode = 0xe1000200;
constexpr u32 texture_window = 0xe2000000;
constexpr u32 facing_pass = 0x7fff0000;  // the size measure after the 3-D facing test

// The subdivision targets by packet kind: the grid drivers' first instructions.
constexpr u32 grid_f3 = 0x80082800, grid_f4 = 0x800828b4, grid_g3 = 0x800829a0, grid_g4 = 0x80082a7c;
constexpr u32 grid_ft3 = 0x80082b90, grid_ft4 = 0x80082c7c, grid_gt3 = 0x80082dac, grid_gt4 = 0x80082eb8;

// The colour-table index of vertex k: byte k of t7 moved to bits 2-9.
inline void palette_index(CpuContext* ctx, u32 k) {
    const u32 w = ctx->r[t7];
    set(ctx, t0, k == 0 ? w << 2 : w >> (8 * k - 2));
}

// The end of every packet tail: t0 = t8 << 19, BLTZAL to the size test (only
// for flag 0x1000), then the subdivision target when MAC0 > 2048, else t2 =
// the length and on to the ordering-table step (0). The gouraud textured quad
// sets t2 in the delay slot of its BLTZ and falls through.
u32 subdivide_test(CpuContext* ctx, u32 ret, u32 length, u32 target, bool length_in_delay_slot) {
    set(ctx, t0, ctx->r[t8] << 19);
    charge(ctx, 3);
    BLTZAL(ctx->r[t0], mesh_subdivide_test, ret);
    if (length_in_delay_slot) {
        set(ctx, t2, length);
        charge(ctx, 2);
        return s32(ctx->r[t0]) < 0 ? target : 0;
    }
    if (s32(ctx->r[t0]) < 0) {
        charge(ctx, 2);
        return target;
    }
    set(ctx, t2, length);
    charge(ctx, 4);
    return 0;
}

// The texture words of a flat polygon from the record (flag 0x1) or from the
// vertex attribute table (flag 0x2): t1, t2, t3. False when untextured.
bool flat_texture_words(CpuContext* ctx, bool quad) {
    const u32 flags = ctx->r[t8];
    set(ctx, t9, flags & flag_table_texture);
    charge(ctx, 4);
    if (flags & flag_textured) {
        const u32 rec = ctx->r[a0];
        load_word(ctx, t1, rec + poly_tex0);
        load_word(ctx, t2, rec + poly_tex1);
        load_word(ctx, t3, rec + poly_tex2);
        charge(ctx, 5);
        return true;
    }
    set(ctx, t1, ctx->r[s0] + ctx->r[s5]);
    charge(ctx, 2);
    if (ctx->r[t9] == 0) return false;
    set(ctx, t2, ctx->r[s1] + ctx->r[s5]);
    set(ctx, t3, ctx->r[s2] + ctx->r[s5]);
    if (quad) set(ctx, t9, ctx->r[s3] + ctx->r[s5]);
    set(ctx, s6, lw(ctx, work_clut_or));
    set(ctx, t1, lw(ctx, ctx->r[t1] + 4));
    set(ctx, t2, lw(ctx, ctx->r[t2] + 4));
    set(ctx, t1, ctx->r[t1] | ctx->r[s6]);
    set(ctx, s6, lw(ctx, work_page_or));
    set(ctx, t3, lw(ctx, ctx->r[t3] + 4));
    if (quad) set(ctx, t9, lw(ctx, ctx->r[t9] + 4));
    set(ctx, t2, ctx->r[t2] | ctx->r[s6]);
    if (quad) set(ctx, t3, ctx->r[t3] | (ctx->r[t9] << 16));
    charge(ctx, quad ? 13 : 9);
    return true;
}

// The semi-transparency mode of flags 0x180 into the texture-page word t2.
inline void page_semi_mode(CpuContext* ctx) {
    set(ctx, t9, (ctx->r[t8] << 14) & 0x600000);
    set(ctx, t2, ctx->r[t2] | ctx->r[t9]);
}

// Flat packets: F3 0x20, F4 0x28, FT3 0x24, FT4 0x2c.
u32 flat_tail(CpuContext* ctx, bool quad) {
    const u32 p = ctx->r[v0];
    if (!flat_texture_words(ctx, quad)) {
        swc2(ctx, gte_sxy0, p + 12);
        swc2(ctx, gte_sxy1, p + 16);
        if (quad) swc2(ctx, gte_sxy2, p + 20);
        mfc2(ctx, t0, gte_rgb2);
        set(ctx, t9, quad ? 0x28000000 : 0x20000000);
        charge(ctx, quad ? 7 : 6);
        if (quad) {
            CALL(mesh_colour_word_store, 0x80081d88);
            return subdivide_test(ctx, 0x80081d94, 0x05000000, grid_f4, false);
        }
        CALL(mesh_colour_word_store, 0x80081a90);
        return subdivide_test(ctx, 0x80081a9c, 0x04000000, grid_f3, false);
    }
    swc2(ctx, gte_sxy0, p + 16);
    swc2(ctx, gte_sxy1, p + 24);
    if (quad) swc2(ctx, gte_sxy2, p + 32);
    page_semi_mode(ctx);
    store_word(ctx, t1, p + 12);
    store_word(ctx, t2, p + 20);
    store_word(ctx, t3, p + 28);
    if (quad) {
        set(ctx, t3, ctx->r[t3] >> 16);
        store_word(ctx, t3, p + 36);
    }
    mfc2(ctx, t0, gte_rgb2);
    set(ctx, t9, quad ? 0x2c000000 : 0x24000000);
    charge(ctx, quad ? 15 : 12);
    if (quad) {
        CALL(mesh_colour_word_store, 0x80081de8);
        return subdivide_test(ctx, 0x80081df4, 0x09000000, grid_ft4, false);
    }
    CALL(mesh_colour_word_store, 0x80081ae4);
    return subdivide_test(ctx, 0x80081af0, 0x07000000, grid_ft3, false);
}

// Gouraud packets: G3 0x30, G4 0x38, GT3 0x34, GT4 0x3c. A quad's colour
// step leaves c0 in t0 and c1-c3 in the FIFO; a triangle's c0-c2 in the FIFO.
u32 gouraud_tail(CpuContext* ctx, bool quad) {
    const u32 p = ctx->r[v0];
    set(ctx, t9, ctx->r[t8] & flag_textured);
    charge(ctx, 3);
    if (ctx->r[t9] == 0) {
        swc2(ctx, gte_sxy0, p + 16);
        swc2(ctx, gte_sxy1, p + 24);
        if (quad) {
            swc2(ctx, gte_sxy2, p + 32);
            set(ctx, t9, 0x38000000);
            charge(ctx, 6);
            CALL(mesh_colour_word_store, 0x80081fa8);
            swc2(ctx, gte_rgb0, p + 12);
            swc2(ctx, gte_rgb1, p + 20);
            swc2(ctx, gte_rgb2, p + 28);
            charge(ctx, 3);
            return subdivide_test(ctx, 0x80081fc0, 0x08000000, grid_g4, false);
        }
        mfc2(ctx, t0, gte_rgb0);
        set(ctx, t9, 0x30000000);
        charge(ctx, 6);
        CALL(mesh_colour_word_store, 0x80081c44);
        swc2(ctx, gte_rgb1, p + 12);
        swc2(ctx, gte_rgb2, p + 20);
        charge(ctx, 2);
        return subdivide_test(ctx, 0x80081c58, 0x06000000, grid_g3, false);
    }
    const u32 rec = ctx->r[a0];
    swc2(ctx, gte_sxy0, p + 20);
    swc2(ctx, gte_sxy1, p + 32);
    if (quad) swc2(ctx, gte_sxy2, p + 44);
    load_word(ctx, t1, rec + poly_tex0);
    load_word(ctx, t2, rec + poly_tex1);
    load_word(ctx, t3, rec + poly_tex2);
    page_semi_mode(ctx);
    store_word(ctx, t1, p + 12);
    store_word(ctx, t2, p + 24);
    store_word(ctx, t3, p + 36);
    if (quad) {
        set(ctx, t3, ctx->r[t3] >> 16);
        store_word(ctx, t3, p + 48);
        set(ctx, t9, 0x3c000000);
        charge(ctx, 17);
        CALL(mesh_colour_word_store, 0x80082010);
        swc2(ctx, gte_rgb0, p + 16);
        swc2(ctx, gte_rgb1, p + 28);
        swc2(ctx, gte_rgb2, p + 40);
        charge(ctx, 3);
        return subdivide_test(ctx, 0x80082028, 0x0c000000, grid_gt4, true);
    }
    mfc2(ctx, t0, gte_rgb0);
    set(ctx, t9, 0x34000000);
    charge(ctx, 15);
    CALL(mesh_colour_word_store, 0x80081ca0);
    swc2(ctx, gte_rgb1, p + 16);
    swc2(ctx, gte_rgb2, p + 28);
    charge(ctx, 2);
    return subdivide_test(ctx, 0x80081cb4, 0x09000000, grid_gt3, false);
}

// The colour source: RGBC = the record's colour, or t7 = its four palette
// indexes (flag 0x800); t9 = flag 0x8.
void colour_source(CpuContext* ctx) {
    const u32 rec = ctx->r[a0];
    if (ctx->r[t9] == 0) lwc2(ctx, gte_rgbc, rec + poly_colour);
    else set(ctx, t7, lw(ctx, rec + poly_colour));
    set(ctx, t9, ctx->r[t8] & flag_light_fixed);
    charge(ctx, 7);
}

inline void light_entry_address(CpuContext* ctx) {
    set(ctx, t3, lw(ctx, ctx->r[a0] + poly_light) + ctx->r[s5]);
}

inline void fixed_light_words(CpuContext* ctx) {
    set(ctx, t1, lw(ctx, work_light_r));
    set(ctx, t2, lw(ctx, work_light_g));
    set(ctx, t3, lw(ctx, work_light_b));
}

inline void vertex_entry(CpuContext* ctx, Reg offset) { set(ctx, t3, ctx->r[s5] + ctx->r[offset]); }

// Three vertices from 0x800819e0: a colour step, then the flat or gouraud
// tail. Returns the subdivision target, or 0 for the ordering-table step.
u32 three_vertex_path(CpuContext* ctx) {
    const u32 flags = ctx->r[t8];
    colour_source(ctx);
    const bool entry = flags & flag_light_entry, fixed = flags & flag_light_fixed;
    if (!(flags & flag_palette)) {
        if (!entry && !fixed) {
            cop2(ctx, gtecmd::dpcs);
            charge(ctx, 3);
            return flat_tail(ctx, false);
        }
        if (!entry) {
            charge(ctx, 2);
            CALL(mesh_work_ir_load, 0x80081a14);
            cop2(ctx, cmd_dcpl);
            charge(ctx, 3);
            return flat_tail(ctx, false);
        }
        if (!fixed) {
            light_entry_address(ctx);
            charge(ctx, 4);
            CALL(mesh_vector_load_ir, 0x80081a38);
            cop2(ctx, cmd_dcpl);
            charge(ctx, 3);
            return flat_tail(ctx, false);
        }
        vertex_entry(ctx, s0);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081b08);
        cop2(ctx, cmd_dcpl);
        vertex_entry(ctx, s1);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081b14);
        cop2(ctx, cmd_dcpl);
        vertex_entry(ctx, s2);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081b20);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 3);
        return gouraud_tail(ctx, false);
    }
    if (!entry && !fixed) {
        palette_index(ctx, 0);
        charge(ctx, 4);
        CALL(mesh_colour_lookup, 0x80081b4c);
        mtc2(ctx, t0, gte_rgb0);
        palette_index(ctx, 1);
        charge(ctx, 3);
        CALL(mesh_colour_lookup, 0x80081b58);
        mtc2(ctx, t0, gte_rgb1);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup, 0x80081b64);
        mtc2(ctx, t0, gte_rgb2);
        cop2(ctx, gtecmd::dpct);
        charge(ctx, 4);
        return gouraud_tail(ctx, false);
    }
    if (!entry) {
        fixed_light_words(ctx);
        palette_index(ctx, 0);
        charge(ctx, 7);
        CALL(mesh_colour_lookup_ir, 0x80081b90);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 1);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081b9c);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081ba8);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 3);
        return gouraud_tail(ctx, false);
    }
    if (!fixed) {
        light_entry_address(ctx);
        charge(ctx, 4);
        CALL(mesh_vector_load, 0x80081bcc);
        palette_index(ctx, 0);
        charge(ctx, 2);
        CALL(mesh_colour_lookup_ir, 0x80081bd4);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 1);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081be0);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081bec);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 3);
        return gouraud_tail(ctx, false);
    }
    palette_index(ctx, 0);
    vertex_entry(ctx, s0);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081c00);
    cop2(ctx, cmd_dcpl);
    palette_index(ctx, 1);
    vertex_entry(ctx, s1);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081c10);
    cop2(ctx, cmd_dcpl);
    palette_index(ctx, 2);
    vertex_entry(ctx, s2);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081c20);
    cop2(ctx, cmd_dcpl);
    charge(ctx, 3);
    return gouraud_tail(ctx, false);
}

// Four vertices: as three, a gouraud step treating vertex 3 too, with t0 =
// RGB0 (c0) read before its fourth colour command.
u32 four_vertex_path(CpuContext* ctx) {
    const u32 flags = ctx->r[t8];
    colour_source(ctx);
    const bool entry = flags & flag_light_entry, fixed = flags & flag_light_fixed;
    if (!(flags & flag_palette)) {
        if (!entry && !fixed) {
            cop2(ctx, gtecmd::dpcs);
            charge(ctx, 3);
            return flat_tail(ctx, true);
        }
        if (!entry) {
            charge(ctx, 2);
            CALL(mesh_work_ir_load, 0x80081cfc);
            cop2(ctx, cmd_dcpl);
            charge(ctx, 3);
            return flat_tail(ctx, true);
        }
        if (!fixed) {
            light_entry_address(ctx);
            charge(ctx, 4);
            CALL(mesh_vector_load_ir, 0x80081d1c);
            cop2(ctx, cmd_dcpl);
            charge(ctx, 3);
            return flat_tail(ctx, true);
        }
        vertex_entry(ctx, s0);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081e0c);
        cop2(ctx, cmd_dcpl);
        vertex_entry(ctx, s1);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081e18);
        cop2(ctx, cmd_dcpl);
        vertex_entry(ctx, s2);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081e24);
        cop2(ctx, cmd_dcpl);
        vertex_entry(ctx, s3);
        charge(ctx, 3);
        CALL(mesh_vector_load_ir, 0x80081e30);
        mfc2(ctx, t0, gte_rgb0);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 4);
        return gouraud_tail(ctx, true);
    }
    if (!entry && !fixed) {
        palette_index(ctx, 0);
        charge(ctx, 4);
        CALL(mesh_colour_lookup, 0x80081e60);
        mtc2(ctx, t0, gte_rgbc);
        cop2(ctx, gtecmd::dpcs);
        palette_index(ctx, 1);
        charge(ctx, 4);
        CALL(mesh_colour_lookup, 0x80081e78);
        mtc2(ctx, t0, gte_rgb0);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup, 0x80081e84);
        mtc2(ctx, t0, gte_rgb1);
        palette_index(ctx, 3);
        charge(ctx, 3);
        CALL(mesh_colour_lookup, 0x80081e90);
        mfc2(ctx, t3, gte_rgb2);
        mtc2(ctx, t0, gte_rgb2);
        move(ctx, t0, t3);
        cop2(ctx, gtecmd::dpct);
        charge(ctx, 5);
        return gouraud_tail(ctx, true);
    }
    if (!entry) {
        fixed_light_words(ctx);
        palette_index(ctx, 0);
        charge(ctx, 7);
        CALL(mesh_colour_lookup_ir, 0x80081ec0);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 1);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081ecc);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081ed8);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 3);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081ee4);
        mfc2(ctx, t0, gte_rgb0);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 4);
        return gouraud_tail(ctx, true);
    }
    if (!fixed) {
        light_entry_address(ctx);
        charge(ctx, 4);
        CALL(mesh_vector_load, 0x80081f08);
        palette_index(ctx, 0);
        charge(ctx, 2);
        CALL(mesh_colour_lookup_ir, 0x80081f10);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 1);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081f1c);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 2);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081f28);
        cop2(ctx, cmd_dcpl);
        palette_index(ctx, 3);
        charge(ctx, 3);
        CALL(mesh_colour_lookup_ir, 0x80081f34);
        mfc2(ctx, t0, gte_rgb0);
        cop2(ctx, cmd_dcpl);
        charge(ctx, 4);
        return gouraud_tail(ctx, true);
    }
    palette_index(ctx, 0);
    vertex_entry(ctx, s0);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081f50);
    cop2(ctx, cmd_dcpl);
    palette_index(ctx, 1);
    vertex_entry(ctx, s1);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081f60);
    cop2(ctx, cmd_dcpl);
    palette_index(ctx, 2);
    vertex_entry(ctx, s2);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081f70);
    cop2(ctx, cmd_dcpl);
    palette_index(ctx, 3);
    vertex_entry(ctx, s3);
    charge(ctx, 4);
    CALL(mesh_colour_vector_load_ir, 0x80081f80);
    mfc2(ctx, t0, gte_rgb0);
    cop2(ctx, cmd_dcpl);
    charge(ctx, 4);
    return gouraud_tail(ctx, true);
}

// Both colour paths choose flat or gouraud by the palette and light flags.
u32 colour_path(CpuContext* ctx, bool quad) {
    return quad ? four_vertex_path(ctx) : three_vertex_path(ctx);
}

// The three-dimensional facing test for a polygon with a vertex beyond the
// side planes: the sign of P2 . (P0 x P1) from the view-space positions,
// with the cross product scaled down when OP saturates. True when it faces
// the viewer (t9 = 0x7fff0000); false drops it. Its exits branch backward.
bool facing_test(CpuContext* ctx) {
    set(ctx, t9, ctx->r[t8] & flag_subdivide);
    charge(ctx, 3);
    if (ctx->r[t9] == 0) return false;
    const u32 table = ctx->r[v1];
    set(ctx, t9, table + ctx->r[s0]);
    set(ctx, t4, lw(ctx, ctx->r[t9] + vertex_view));
    set(ctx, t9, lw(ctx, ctx->r[t9] + vertex_clip));
    ctc2(ctx, t4, gte_rt + 0);
    set(ctx, t4, ctx->r[t4] >> 16);
    ctc2(ctx, t4, gte_rt + 2);
    ctc2(ctx, t9, gte_rt + 4);
    set(ctx, t9, table + ctx->r[s1]);
    set(ctx, t4, lw(ctx, ctx->r[t9] + vertex_view));
    set(ctx, t9, lw(ctx, ctx->r[t9] + vertex_clip));
    mtc2(ctx, t4, gte_ir1);
    set(ctx, t4, ctx->r[t4] >> 16);
    mtc2(ctx, t4, gte_ir2);
    mtc2(ctx, t9, gte_ir3);
    cop2(ctx, cmd_op);
    cfc2(ctx, t9, gte_flag);
    charge(ctx, 21);
    if (s32(ctx->r[t9]) < 0) {
        mfc2(ctx, t4, gte_mac1);
        mfc2(ctx, t5, gte_mac2);
        mfc2(ctx, t6, gte_mac3);
        charge(ctx, 5);
        const Reg parts[3] = {t4, t5, t6};
        for (u32 i = 0; i < 3; i++) {
            if (s32(ctx->r[parts[i]]) < 0) {
                set(ctx, parts[i], 0 - ctx->r[parts[i]]);
                charge(ctx, 1);
            }
            if (i < 2) charge(ctx, 2);
        }
        set(ctx, t9, ctx->r[t4] | ctx->r[t5] | ctx->r[t6]);
        mtc2(ctx, t9, gte_lzcs);
        mfc2(ctx, t9, gte_lzcr);
        set(ctx, t9, 17 - ctx->r[t9]);
        const u32 shift = ctx->r[t9];
        for (u32 i = 0; i < 3; i++) {
            mfc2(ctx, parts[i], gte_mac1 + i);
            set(ctx, parts[i], sra(ctx->r[parts[i]], shift));
        }
        mtc2(ctx, t4, gte_ir1);
        mtc2(ctx, t5, gte_ir2);
        mtc2(ctx, t6, gte_ir3);
        charge(ctx, 18);
    }
    set(ctx, t9, table + ctx->r[s2]);
    set(ctx, t4, lw(ctx, ctx->r[t9] + vertex_view));
    set(ctx, t9, lw(ctx, ctx->r[t9] + vertex_clip));
    ctc2(ctx, t4, gte_rt + 0);
    ctc2(ctx, t9, gte_rt + 1);
    cop2(ctx, cmd_rt_ir);
    mfc2(ctx, t9, gte_mac1);
    charge(ctx, 12);
    if (s32(ctx->r[t9]) < 0) return false;
    set(ctx, t9, facing_pass);
    charge(ctx, 2);
    return true;
}

}  // namespace

// a0 = first MeshPolygon, a2 = count. For each record: the masked flags,
// the four vertices' screen words and clip words; dropped when switched off,
// when all vertices share an outcode or one has O5, when facing away (NCLIP,
// or the 3-D test for vertices beyond the side planes); then depth (the
// farthest vertex), fog, a colour path writing the packet at v0, and the link
// into the ordering table at the biased depth. Ends when the list is done or
// the primitive area is full; v0 = the new pointer, stored back.
Exit mesh_draw_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, mesh_draw_LABELS)
    set(ctx, a3, ctx->r[a2] - 1);
    charge(ctx, 2);
    if (ctx->r[a2] == 0) goto L_return;
    set(ctx, a1, lw(ctx, world::world_ot_pointer));
    prologue(ctx, mesh_draw_frame);
    set(ctx, v0, lw(ctx, engine::prim_pointer) & 0x00ffffff);
    set(ctx, v1, lw(ctx, world::vertex_work_pointer));
    set(ctx, s4, lw(ctx, world::model_colour_table_pointer));
    set(ctx, s5, attributes);
    set(ctx, s7, scratch);
    set(ctx, at, lw(ctx, engine::prim_limit) - limit_room);
    gte_ctc2(ctx, gte_trx, 0);
    gte_ctc2(ctx, gte_try, 0);
    gte_ctc2(ctx, gte_trz, 0);
    gte_ctc2(ctx, gte_dqb, 0x10000000);
    gte_ctc2(ctx, gte_dqa, 0);
    sw(ctx, work_deferred_write, deferred_buffer);
    sw(ctx, work_deferred_count, 0);
    charge(ctx, 38);

L_fetch: {
    const u32 rec = ctx->r[a0];
    const u32 mask = lw(ctx, work_flag_mask);
    const u32 first = lw(ctx, rec + poly_vertices01), second = lw(ctx, rec + poly_vertices23);
    const u32 flags = (lw(ctx, rec) & sra(mask, 16)) | (mask & 0xffff);
    set(ctx, t9, mask & 0xffff);
    set(ctx, t8, flags);
    set(ctx, s0, first & 0xffff);
    set(ctx, s1, first >> 16);
    set(ctx, s2, second & 0xffff);
    set(ctx, s3, second >> 16);
    const u32 table = ctx->r[v1];
    set(ctx, t0, table + (first & 0xffff));
    set(ctx, t1, table + (first >> 16));
    set(ctx, t2, table + (second & 0xffff));
    set(ctx, t3, table + (second >> 16));
    lwc2(ctx, gte_sxy0, ctx->r[t0]);
    lwc2(ctx, gte_sxy1, ctx->r[t1]);
    lwc2(ctx, gte_sxy2, ctx->r[t2]);
    charge(ctx, 22);
    if ((flags & flag_drawn) == 0) goto L_advance;
}
    {
        cop2(ctx, gtecmd::nclip);
        const u32 v3 = ctx->r[t3];
        load_word(ctx, t9, v3);
        const u32 c0 = lw(ctx, ctx->r[t0] + vertex_clip), c1 = lw(ctx, ctx->r[t1] + vertex_clip);
        const u32 c2 = lw(ctx, ctx->r[t2] + vertex_clip), c3 = lw(ctx, v3 + vertex_clip);
        set(ctx, t0, c0);
        set(ctx, t1, c1);
        set(ctx, t2, c2);
        set(ctx, t3, c3);
        swc2(ctx, gte_sxy0, ctx->r[v0] + 8);
        const u32 codes = ((c0 & c1 & c2 & c3) >> 16) ^ 0xff00;
        set(ctx, t7, codes);
        mtc2(ctx, t9, gte_sxyp);
        mfc2(ctx, t9, gte_mac0);
        cop2(ctx, gtecmd::nclip);
        set(ctx, t6, codes & 0x5000);
        charge(ctx, 18);
        if (codes & 0x20ff) goto L_advance;
        charge(ctx, 2);
        if (codes & 0x5000) goto L_facing;
        charge(ctx, 2);
        if (s32(ctx->r[t9]) > 0) goto L_size;
        mfc2(ctx, t9, gte_mac0);
        const bool away = s32(ctx->r[t9]) >= 0;
        set(ctx, t9, 0 - ctx->r[t9]);
        charge(ctx, 4);
        if (away) goto L_advance;
    }
L_size: {
    mtc2(ctx, t9, gte_mac0);
    const bool full = ctx->r[v0] >= ctx->r[at];
    set(ctx, t9, ctx->r[t7] & 0x8000);
    charge(ctx, 4);
    if (full) goto L_exit;
    set(ctx, t6, ctx->r[t0] << 16);
    charge(ctx, 2);
    if (ctx->r[t9] != 0) {
        split_polygon(ctx);
        loop_edge(ctx);
        goto L_advance;
    }
}
    {
        // Depth: the largest z of the four, compared as 32-bit differences of
        // the values in the high half.
        set(ctx, t1, ctx->r[t1] << 16);
        set(ctx, t2, ctx->r[t2] << 16);
        set(ctx, t3, ctx->r[t3] << 16);
        set(ctx, t9, ctx->r[t6] - ctx->r[t1]);
        charge(ctx, 4);
        if (s32(ctx->r[t9]) < 0) {
            set(ctx, t6, ctx->r[t1]);
            charge(ctx, 1);
        }
        set(ctx, t9, ctx->r[t6] - ctx->r[t2]);
        charge(ctx, 3);
        if (s32(ctx->r[t9]) < 0) {
            set(ctx, t6, ctx->r[t2]);
            charge(ctx, 1);
        }
        set(ctx, t9, ctx->r[t6] - ctx->r[t3]);
        set(ctx, t6, sra(ctx->r[t6], 16));
        charge(ctx, 3);
        if (s32(ctx->r[t9]) < 0) {
            set(ctx, t6, sra(ctx->r[t3], 16));
            charge(ctx, 1);
        }
        // Fog: IR0 grows with the depth beyond the fog start.
        set(ctx, t7, ctx->r[t6] - lw(ctx, work_fog_start));
        set(ctx, t9, lw(ctx, work_fog_shift));
        set(ctx, t0, 0);
        charge(ctx, 5);
        if (s32(ctx->r[t7]) > 0) {
            set(ctx, t0, sll(ctx->r[t7], ctx->r[t9]));
            charge(ctx, 2);
            if (s32(ctx->r[t9]) < 0) {
                set(ctx, t9, 0 - ctx->r[t9]);
                set(ctx, t0, srl(ctx->r[t7], ctx->r[t9]));
                charge(ctx, 2);
            }
        }
        mtc2(ctx, t0, gte_ir0);
        charge(ctx, 1);
        set(ctx, t9, ctx->r[t8] & flag_palette);
        charge(ctx, 4);
        if (u32 target = colour_path(ctx, !(ctx->r[t8] & flag_triangle))) {
            switch (grid_draw(ctx, target)) {
                case GridEnd::finished: return Exit::finished;
                case GridEnd::advance: loop_edge(ctx); goto L_advance;
                case GridEnd::link: loop_edge(ctx); goto L_link;
            }
        }
    }
L_link:
    {
        // Ordering-table step: the packet at v0 (length t2, first packet t3)
        // linked at entry depth / 4 with the flags' bias.
        const u32 flags = ctx->r[t8];
        set(ctx, t9, flags & flag_bias_a);
        charge(ctx, 3);
        if (flags & (flag_bias_a | flag_bias_b)) {
            charge(ctx, 2);
            if (ctx->r[t9] != 0) {
                set(ctx, t1, lw(ctx, work_bias_a));
            } else {
                set(ctx, t1, lw(ctx, work_bias_b));
                charge(ctx, 1);
            }
            set(ctx, t6, ctx->r[t6] + ctx->r[t1]);
            charge(ctx, 2);
        }
        set(ctx, t1, ctx->r[t6] & 0xfffc);
        charge(ctx, 3);
        if (ctx->r[t6] >= 0x4000) {
            set(ctx, t1, 0x3ffc);
            charge(ctx, 1);
        }
        const u32 slot = ctx->r[a1] + ctx->r[t1];
        set(ctx, t0, slot);
        set(ctx, t9, flags & flag_window);
        set(ctx, t1, lw(ctx, slot));
        charge(ctx, 4);
        const u32 p = ctx->r[v0], first_packet = ctx->r[t3], old_link = ctx->r[t1];
        if (flags & flag_window) {
            const u32 length = ctx->r[t2] + 0x03000000;
            set(ctx, t9, lw(ctx, ctx->r[a0] + poly_window));
            sw(ctx, p, length | old_link);
            set(ctx, t2, (length >> 22) + 4);
            const u32 wrapper = p + ctx->r[t2];
            sw(ctx, slot, wrapper);
            sw(ctx, wrapper - 12, 0);
            sw(ctx, wrapper - 8, texture_window);
            sw(ctx, wrapper - 4, 0);
            set(ctx, t3, first_packet | 0x02000000);
            sw(ctx, wrapper, ctx->r[t3]);
            sw(ctx, wrapper + 4, ctx->r[t9]);
            sw(ctx, wrapper + 8, 0);
            set(ctx, v0, wrapper + 12);
            charge(ctx, 20);
            loop_edge(ctx);
            goto L_advance;
        }
        sw(ctx, slot, first_packet);
        sw(ctx, p, ctx->r[t2] | old_link);
        set(ctx, t2, (ctx->r[t2] >> 22) + 4);
        set(ctx, t9, flags & 0x41);
        charge(ctx, 8);
        if (ctx->r[t9] == flag_semi) {
            set(ctx, t9, draw_mode | ((flags >> 2) & 0x60));
            const u32 mode = p + ctx->r[t2];
            set(ctx, t1, mode);
            sw(ctx, mode + 4, ctx->r[t9]);
            sw(ctx, mode, first_packet | 0x01000000);
            sw(ctx, slot, mode);
            set(ctx, v0, mode + 8);
            charge(ctx, 13);
            loop_edge(ctx);
            goto L_advance;
        }
        set(ctx, v0, p + ctx->r[t2]);
        charge(ctx, 1);
    }
L_advance: {
    set(ctx, t8, ctx->r[t8] >> 16);
    set(ctx, a0, ctx->r[a0] + ctx->r[t8]);
    const u32 left = ctx->r[a3];
    set(ctx, a3, left - 1);
    charge(ctx, 4);
    if (left != 0) {
        loop_edge(ctx);
        goto L_fetch;
    }
    set(ctx, a3, lw(ctx, work_deferred_count));
    charge(ctx, 4);
    if (ctx->r[a3] == 0) goto L_exit;
    set(ctx, a3, ctx->r[a3] - 1);
    set(ctx, a0, deferred_buffer);
    sw(ctx, work_deferred_count, 0);
    charge(ctx, 4);
    loop_edge(ctx);
    goto L_fetch;
}
L_facing:
    if (!facing_test(ctx)) {
        loop_edge(ctx);
        goto L_advance;
    }
    loop_edge(ctx);
    goto L_size;
L_exit:
    sw(ctx, engine::prim_pointer, ctx->r[v0]);
    epilogue(ctx, mesh_draw_frame);
    set(ctx, t0, engine::prim_pointer);
    charge(ctx, 14);
L_return:
    charge(ctx, 2);
    return Exit::finished;

    // The strip routines' loops. A JR RA returns to the driver; a failed
    // space test goes on at the grid end, and from there through the rest of
    // the call.
MIPS_LABEL(0x800827a4)
MIPS_LABEL(0x80082930)
MIPS_LABEL(0x80082b14)
MIPS_LABEL(0x80082d1c)
    if (strip_run(ctx, entry)) return Exit::returned;
    if (grid_end(ctx) == GridEnd::advance) {
        loop_edge(ctx);
        goto L_advance;
    }
    loop_edge(ctx);
    goto L_link;
}

void mesh_draw(CpuContext* ctx) {
    if (render_hooks.precise_mesh_draw(ctx)) return;
    mesh_draw_body(ctx, mesh_draw_addr);
}

void mesh_strip_flat(CpuContext* ctx) { mesh_draw_body(ctx, mesh_strip_flat_addr); }
void mesh_strip_gouraud(CpuContext* ctx) { mesh_draw_body(ctx, mesh_strip_gouraud_addr); }
void mesh_strip_textured(CpuContext* ctx) { mesh_draw_body(ctx, mesh_strip_textured_addr); }
void mesh_strip_gouraud_textured(CpuContext* ctx) { mesh_draw_body(ctx, mesh_strip_gouraud_textured_addr); }
