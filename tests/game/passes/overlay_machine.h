// A machine for the overlay passes and their state: the game's heap set up,
// a frame record with a cleared ordering table and its primitive area, the
// pass-mark hook recording what it sees, and step records for messages.
#pragma once
#include <utility>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/passes/screen_messages.h"
#include "runtime/device_ports.h"
#include "tests/game/engine/heap_machine.h"
#include "tests/support/call_trace.h"
#include "tests/support/ot_walk.h"

namespace overlay_test {

constexpr u32 record = engine::frame_record0;
constexpr u32 ot = record + engine::record_ot;
constexpr u32 prims = (record + engine::record_prims) & 0x00ffffff;
constexpr u32 limit = (record + engine::record_prim_limit) & 0x00ffffff;

// Marks seen by the pass-mark hook: {site, ra}.
inline std::vector<std::pair<u32, u32>> marks;

inline CpuContext* overlay_machine() {
    CpuContext* ctx = heap_test::heap_machine();
    ram_write32(engine::frame_current, record);
    ram_write32(engine::prim_pointer, prims);
    ram_write32(engine::prim_limit, limit);
    ot_clear(ot);
    marks.clear();
    device_ports.hook_prim_buffer_mark = [](CpuContext* c, u32 site) { marks.push_back({site, c->r[31]}); };
    return ctx;
}

// A step record's fields, as a test writes them.
struct Step {
    u16 duration = 0;
    u8 translucent = 0, mode = 0;
    u16 scale_from = 256, scale_to = 256;
    u8 from[3] = {128, 128, 128}, to[3] = {128, 128, 128};
    u16 effect_from = 0, effect_to = 0;
    s16 x_from = 0, y_from = 0, x_to = 0, y_to = 0;
    u8 blink = 0;
    s8 link = 0;
};

inline void step_write(u32 at, const Step& s) {
    using namespace screen_message;
    ram_write16(at + duration, s.duration);
    ram_write8(at + translucent, s.translucent);
    ram_write8(at + mode, s.mode);
    ram_write16(at + scale_from, s.scale_from);
    ram_write16(at + scale_from + 2, s.scale_to);
    for (u32 i = 0; i < 3; i++) {
        ram_write8(at + colour_from + i, s.from[i]);
        ram_write8(at + colour_from + 3 + i, s.to[i]);
    }
    ram_write16(at + effect_from, s.effect_from);
    ram_write16(at + effect_from + 2, s.effect_to);
    ram_write16(at + x_from, u16(s.x_from));
    ram_write16(at + x_from + 2, u16(s.y_from));
    ram_write16(at + x_from + 4, u16(s.x_to));
    ram_write16(at + x_from + 6, u16(s.y_to));
    ram_write8(at + blink, s.blink);
    ram_write8(at + link_to, u8(s.link));
}

// The calls made from the routines at [from, to) (and the test's own call),
// without the calls the heap and other callees make inside themselves.
inline CallTrace calls_from(u32 from, u32 to) {
    CallTrace out;
    for (const TracedCall& c : call_trace())
        if ((c.ra >= from && c.ra < to) || c.ra == test_return) out.push_back(c);
    return out;
}
inline constexpr u32 message_code = 0x8001b654, message_code_end = 0x8001b8bc;

// The nodes of the list from its head.
inline std::vector<u32> message_nodes() {
    std::vector<u32> out;
    for (u32 n = ram_read32(screen_message::head); n != 0 && out.size() < 1000; n = ram_read32(n + screen_message::next))
        out.push_back(n);
    return out;
}

}  // namespace overlay_test
