// A small machine for the mesh drawing routine: a cleared ordering table and
// a primitive area, the vertex table with screen, clip and view-space words,
// a colour table, the vertex attribute table and the scratchpad work words,
// and polygon records written field by field.
#pragma once
#include <cstring>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/mesh/mesh_draw.h"
#include "game/mesh/mesh_words.h"
#include "game/world/world_words.h"
#include "runtime/gte_registers.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/ot_walk.h"
#include "tests/support/scratch_words.h"

namespace mesh_test {

constexpr u32 ot = 0x80100000;          // 4,096 entries
constexpr u32 prims = 0x80110000;       // primitive area
constexpr u32 prim_end = 0x80118000;    // the limit word (bit 31 clear)
constexpr u32 vertices = 0x800ee750;    // the game's vertex table
constexpr u32 colours = 0x80120000;
constexpr u32 records = 0x80121000;


// Vertex k lies at offset 8k.
inline void vertex_put(u32 k, s32 x, s32 y, s16 z, u32 outcodes = 0, s16 vx = 0, s16 vy = 0) {
    const u32 at = vertices + 8 * k;
    ram_write32(at, u32(u16(x)) | u32(u16(y)) << 16);
    ram_write32(at + 4, u32(u16(z)) | (outcodes & 0xff) << 16 | (~outcodes & 0xff) << 24);
    ram_write32(at + mesh::vertex_view, u32(u16(vx)) | u32(u16(vy)) << 16);
}

struct Poly {
    u32 flags;
    u32 v[4];
    u32 colour = 0;
    u32 light = 0;
    u32 tex[3] = {};
    u32 window = 0;
    u32 size = 36;
};

inline void poly_put(u32 at, const Poly& p) {
    ram_write32(at, (p.flags & 0xffff) | p.size << 16);
    ram_write32(at + 4, 8 * p.v[0] | (8 * p.v[1]) << 16);
    ram_write32(at + 8, 8 * p.v[2] | (8 * p.v[3]) << 16);
    ram_write32(at + mesh::poly_colour, p.colour);
    ram_write32(at + mesh::poly_light, p.light);
    for (u32 i = 0; i < 3; i++) ram_write32(at + mesh::poly_tex0 + 4 * i, p.tex[i]);
    ram_write32(at + mesh::poly_window, p.window);
}

// A light or texture entry of vertex k in the attribute table.
inline void attribute_put(u32 k, s16 x, s16 y, s16 z) {
    const u32 at = mesh::attributes + 8 * k;
    ram_write32(at, u32(u16(x)) | u32(u16(y)) << 16);
    ram_write32(at + 4, u32(u16(z)));
}

// Colour-table entry i: (8i, 8i + 1, 8i + 2) with code byte i.
inline u32 palette_colour(u32 i) { return (8 * i) | (8 * i + 1) << 8 | (8 * i + 2) << 16 | i << 24; }

inline CpuContext* mesh_machine() {
    CpuContext* ctx = startup_reset();
    ot_clear(ot);
    ram_write32(world::world_ot_pointer, ot);
    ram_write32(engine::prim_pointer, prims & 0x00ffffff);
    ram_write32(engine::prim_limit, prim_end & 0x7fffffff);
    ram_write32(world::vertex_work_pointer, vertices);
    ram_write32(world::model_colour_table_pointer, colours);
    for (u32 i = 0; i < 256; i++) ram_write32(colours + 4 * i, palette_colour(i));
    scratch_write32(mesh::work_flag_mask, 0xffff0000);
    scratch_write32(mesh::work_fog_start, 0x7fff);
    scratch_write32(mesh::work_fog_shift, 0);
    // A quad 10..50 square facing the viewer (vertices 0, 1, 2, 3 in the
    // GPU's quad order), depths 100 to 160.
    vertex_put(0, 10, 10, 100);
    vertex_put(1, 50, 10, 120);
    vertex_put(2, 10, 50, 140);
    vertex_put(3, 50, 50, 160);
    return ctx;
}

inline u32 xy(s32 x, s32 y) { return u32(u16(x)) | u32(u16(y)) << 16; }

// Draws `n` records from `records`; returns v0.
inline u32 draw(CpuContext* ctx, u32 n, u32 first = records) { return run(ctx, mesh_draw_addr, first, 0, n); }

inline std::vector<u32> words_at(u32 at, u32 n) {
    std::vector<u32> w;
    for (u32 i = 0; i < n; i++) w.push_back(ram_read32(at + 4 * i));
    return w;
}

}  // namespace mesh_test
