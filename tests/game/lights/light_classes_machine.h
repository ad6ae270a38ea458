// A machine for the light-object classes: the object core's small heap, the
// game's sine and square-root tables, 13 empty lists and a live count of 0; a recording
// random_next double that answers from a script; and a recording heap_alloc.
#pragma once
#include <deque>
#include <vector>

#include "tests/game/object_core/object_machine.h"
#include "tests/support/game_tables.h"
#include "tests/support/light_objects.h"

namespace classes_test {

using object_test::block;

constexpr u32 live_count = 0x800ff3a8;

inline CpuContext* classes_machine() {
    CpuContext* ctx = object_test::object_machine();
    game_tables::sine_table_lay_out();
    game_tables::sqrt_table_lay_out();
    for (u32 i = 0; i < 13; i++) ram_write32(0x800ff434 + 4 * i, 0);
    ram_write32(live_count, 0);
    return ctx;
}

// random_next(n) answers the next scripted value (0 once the script is
// spent) and records n.
struct Randoms {
    std::deque<u32> answers;
    std::vector<u32> ranges;
};
inline Randoms* randoms;
inline void randoms_install(Randoms& r) {
    randoms = &r;
    seam_replace(0x80066570, [](CpuContext* c) {
        randoms->ranges.push_back(c->r[4]);
        c->r[2] = randoms->answers.empty() ? 0 : randoms->answers.front();
        if (!randoms->answers.empty()) randoms->answers.pop_front();
    });
}

inline s32 word(u32 addr) { return s32(ram_read32(addr)); }
inline s32 half(u32 addr) { return s16(ram_read16(addr)); }

// Runs a routine with stack words 5 and up (sp+16 ...) as a caller lays
// them out.
inline u32 run_args(CpuContext* ctx, u32 addr, std::initializer_list<u32> regs, std::initializer_list<u32> stack) {
    u32 n = 0;
    for (u32 w : stack) ram_write32(ctx->r[29] + 16 + 4 * n++, w);
    u32 r[4] = {};
    n = 0;
    for (u32 w : regs) r[n++] = w;
    return run(ctx, addr, r[0], r[1], r[2], r[3]);
}

}  // namespace classes_test
