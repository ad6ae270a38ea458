// A machine for the light-object 3-D draw pass: the real function table,
// sine and square-root tables, a frame record with a cleared ordering table and its primitive
// area, the camera (identity rotation at the origin), a view record (screen
// centre 256, 120, projection distance 256), the depth range 10..8000, the
// mode primitive template and 13 empty lists.
#pragma once
#include "game/engine/engine_words.h"
#include "game/passes/lobj_draw_3d.h"
#include "runtime/gte_registers.h"
#include "runtime/gte.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/game_tables.h"
#include "tests/support/light_objects.h"
#include "tests/support/ot_walk.h"

namespace draw_test {

constexpr u32 record = engine::frame_record0;
constexpr u32 ot = record + engine::record_ot;
constexpr u32 prims = (record + engine::record_prims) & 0x00ffffff;  // as the game keeps the pointer
constexpr u32 limit = (record + engine::record_prim_limit) & 0x00ffffff;
constexpr u32 view = 0x800a67b8;
constexpr u32 frame_draw_return = 0x80030a28;
constexpr u32 menu_return = 0x80015030;

// The lists.
constexpr u32 self_list = 0x800ff458, figures = 0x800ff450, gouraud_lines = 0x800ff460, flat_lines = 0x800ff45c,
              triangles = 0x800ff454, lines = 0x800ff464, attached = 0x800ff438, quads = 0x800ff444,
              shards = 0x800ff44c, particles = 0x800ff440, trails = 0x800ff43c;

inline u32 xy(s32 x, s32 y) { return u32(u16(x)) | u32(u16(y)) << 16; }
inline s32 units(s32 u) { return s32(u32(u) << 12); }
inline lobjs::PolyPoint at(s32 x, s32 y, s32 z, u32 colour = 0) { return {units(x), units(y), units(z), colour}; }

// The GTE's screen offset and projection distance as the world drawing
// leaves them for the pass (the pass sets only the rotation and translation).
inline void gte_view(CpuContext* ctx) {
    gte_ctc2(ctx, 24, 256u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 256);
}

// The pass's words, tables and GTE view on a machine already reset.
inline void draw_lay_out(CpuContext* ctx) {
    game_tables::sine_table_lay_out();
    game_tables::sqrt_table_lay_out();
    ram_write32(engine::frame_current, record);
    ram_write32(engine::prim_pointer, prims);
    ram_write32(engine::prim_limit, limit);
    ot_clear(ot);
    const s16 identity[10] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0};
    for (u32 i = 0; i < 10; i++) ram_write16(0x800ed590 + 2 * i, u16(identity[i]));
    for (u32 i = 0; i < 3; i++) ram_write32(0x800ed520 + 4 * i, 0);
    ram_write16(view + 12, 256);
    ram_write16(view + 14, 120);
    ram_write16(view + 16, 256);
    ram_write32(0x800ffb08, view);
    ram_write32(0x800ffae8, 10);
    ram_write32(0x800ffad8, 8000);
    ram_write32(0x800ff468, 0x01000000);
    ram_write32(0x800ff46c, 0xe1000620);
    for (u32 i = 0; i < 13; i++) ram_write32(0x800ff434 + 4 * i, 0);
    gte_view(ctx);
}

inline CpuContext* draw_machine() {
    CpuContext* ctx = startup_reset();
    draw_lay_out(ctx);
    return ctx;
}

// Runs the pass as frame_draw calls it (or from another return address).
inline void draw(CpuContext* ctx, u32 ret = frame_draw_return) {
    ctx->r[31] = ret;
    call_mips(ctx, lobj_draw_3d_addr);
}

inline u32 prim_pointer() { return ram_read32(engine::prim_pointer); }
inline u32 entry(u32 k) { return ot + 4 * k; }

// What the GTE makes of a camera-relative point under the pass's set-up:
// the screen word (SXY2) and the depth (MAC3).
struct Projected {
    u32 screen;
    s32 depth;
};
inline Projected project(CpuContext* ctx, s32 x, s32 y, s32 z) {
    CpuContext saved = *ctx;
    const u32 rotation[5] = {4096, 0, 4096, 0, 4096};
    for (u32 i = 0; i < 5; i++) gte_ctc2(ctx, i, rotation[i]);
    for (u32 i = 5; i < 8; i++) gte_ctc2(ctx, i, 0);
    gte_ctc2(ctx, 24, 256u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 256);
    gte_mtc2(ctx, 0, xy(x, y));
    gte_mtc2(ctx, 1, u32(z));
    gte_execute(ctx, 0x180001);
    const Projected p{gte_mfc2(ctx, 14), s32(gte_mfc2(ctx, 27))};
    *ctx = saved;
    return p;
}

// The words of the packet whose tag is at `p` (its length from the tag).
inline std::vector<u32> packet(u32 p) {
    std::vector<u32> w;
    const u32 n = ram_read32(0x80000000 | p) >> 24;
    for (u32 i = 0; i < n; i++) w.push_back(ram_read32(0x80000000 | (p + 4 + 4 * i)));
    return w;
}

// The packets of the walked chain as (entry, tag address low 24 bits).
inline std::vector<std::pair<u32, u32>> chain(CpuContext* ctx) {
    std::vector<std::pair<u32, u32>> out;
    for (const DecodedPacket& p : ot_walk(ctx, ot)) out.push_back({p.entry, p.address & 0x00ffffff});
    return out;
}

}  // namespace draw_test
