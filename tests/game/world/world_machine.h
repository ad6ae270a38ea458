// A machine for the world drawing's routines: the real function table, the
// game's sine and square-root tables and the geometry library's root tables
// made from their definitions, the library's screen size, a frame record
// with a cleared ordering table, a camera view and a view window.
#pragma once
#include <gtest/gtest.h>

#include "game/engine/engine_words.h"
#include "game/gpu_lib/gpu_lib_words.h"
#include "game/world/world_words.h"
#include "runtime/gte_registers.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/game_tables.h"
#include "tests/support/ot_walk.h"

namespace world_test {

constexpr u32 camera = 0x800ed51c;   // the game's CameraView
constexpr u32 window = 0x800a67b8;   // the game's ViewWindow
constexpr u32 record = engine::frame_record0;
constexpr u32 ot = record + engine::record_ot;
constexpr u32 prims = record + engine::record_prims;
constexpr u16 record_y = 256;  // the drawing environment's y of the record

struct Window {
    u16 right, bottom, left, top, near, far, centre_x, centre_y, distance;
};
constexpr Window window_512{512, 240, 0, 0, 10, 8000, 256, 120, 256};

inline void window_put(const Window& w) {
    const u16 f[9] = {w.right, w.bottom, w.left, w.top, w.near, w.far, w.centre_x, w.centre_y, w.distance};
    for (u32 i = 0; i < 9; i++) ram_write16(window + 2 * i, f[i]);
}

struct M3 {
    s16 m[9];
    bool operator==(const M3&) const = default;
};
constexpr M3 identity{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}};

inline void m3_put(u32 at, const M3& m) {
    for (u32 i = 0; i < 9; i++) ram_write16(at + 2 * i, u16(m.m[i]));
}
inline M3 m3_at(u32 at) {
    M3 m{};
    for (u32 i = 0; i < 9; i++) m.m[i] = s16(ram_read16(at + 2 * i));
    return m;
}

struct Plane {
    s16 nx, ny, nz, d;
    bool operator==(const Plane&) const = default;
};
inline void PrintTo(const Plane& p, std::ostream* os) {
    *os << "(" << p.nx << ", " << p.ny << ", " << p.nz << ", " << p.d << ")";
}
inline Plane plane_at(u32 i) {
    const u32 at = world::view_planes + 8 * i;
    return {s16(ram_read16(at)), s16(ram_read16(at + 2)), s16(ram_read16(at + 4)), s16(ram_read16(at + 6))};
}

// The GTE as the view set-up leaves it for these tests: distance 256, centre
// (256, 120), identity rotation, no translation; so a vertex at depth 256
// lands at (256 + x, 120 + y).
inline void gte_view_put(CpuContext* ctx) {
    gte_ctc2(ctx, gte_rt + 0, 0x1000);
    gte_ctc2(ctx, gte_rt + 1, 0);
    gte_ctc2(ctx, gte_rt + 2, 0x1000);
    gte_ctc2(ctx, gte_rt + 3, 0);
    gte_ctc2(ctx, gte_rt + 4, 0x1000);
    for (u32 r = gte_trx; r <= gte_trz; r++) gte_ctc2(ctx, r, 0);
    gte_ctc2(ctx, gte_ofx, 256u << 16);
    gte_ctc2(ctx, gte_ofy, 120u << 16);
    gte_ctc2(ctx, gte_h, 256);
}

inline CpuContext* world_machine() {
    CpuContext* ctx = startup_reset();
    game_tables::sine_table_lay_out();
    game_tables::sqrt_table_lay_out();
    geom_test::geom_tables_lay_out();
    ram_write16(gpulib::vram_width_limit, 1024);
    ram_write16(gpulib::vram_height_limit, 512);
    ram_write32(engine::frame_current, record);
    ram_write16(record + 2, record_y);
    ram_write32(engine::prim_pointer, prims);
    ot_clear(ot);
    window_put(window_512);
    m3_put(camera + 52, identity);
    // No model sets in the world slots; the script's set is record 0, empty.
    ram_write32(0x800ff778, 0xffffffffu);
    ram_write32(0x800ff77c, 0xffffffffu);
    ram_write8(0x800ff644, 0);
    return ctx;
}

}  // namespace world_test
