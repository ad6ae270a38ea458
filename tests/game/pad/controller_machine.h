// A machine for the game's side of the controllers: the controller library
// laid out and its routines real (start, stop, the state query), the receive
// buffers written by the test as the library writes them, and helpers to read
// the port records.
#pragma once
#include <array>

#include "game/pad/port_words.h"
#include "tests/game/pad/pad_machine.h"

namespace ctlt {

constexpr u32 controller_process = 0x80070748;

// One controller's reply into a receive buffer (or a multitap's reply k):
// status, ID, the two button bytes (active low), four analog bytes.
struct Reply {
    u8 status = 0, id = portw::id_digital, b0 = 0xff, b1 = 0xff;
    std::array<u8, 4> analog{0x80, 0x80, 0x80, 0x80};
};

inline void reply_at(u32 addr, const Reply& r) {
    ram_write8(addr + 0, r.status);
    ram_write8(addr + 1, r.id);
    ram_write8(addr + 2, r.b0);
    ram_write8(addr + 3, r.b1);
    for (u32 i = 0; i < 4; i++) ram_write8(addr + 4 + i, r.analog[i]);
}

inline u32 receive(u32 index) { return portw::receive1 + portw::receive_size * index; }
inline void reply(u32 index, const Reply& r) { reply_at(receive(index), r); }

// A digital pad with the given active-high buttons of the button word.
inline Reply pressed(u32 word, u8 id = portw::id_digital) {
    Reply r;
    r.id = id;
    r.b0 = u8(~(word >> 8));
    r.b1 = u8(~word);
    return r;
}

struct Entry {
    u8 held, went_down;
    u32 held_for, up_for, since_down;
    bool operator==(const Entry&) const = default;
};

inline Entry entry(u32 index, u32 k) {
    u32 e = portw::entry(portw::record(index), k);
    return {ram_read8(e), ram_read8(e + 1), ram_read32(e + 4), ram_read32(e + 8), ram_read32(e + 12)};
}

inline void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{held " << int(e.held) << ", down " << int(e.went_down) << ", " << e.held_for << ", " << e.up_for
        << ", " << e.since_down << "}";
}

// The library started with both ports' IDs known, no controller changes, and
// the action masks of the executable's usual configuration (crouch L2, jump
// R2, smart bomb L1, weapon select R1) in both sets of port 1.
inline CpuContext* controller_reset() {
    CpuContext* ctx = padt::pad_reset();
    for (u32 p = 0; p < 2; p++) {
        reply(p, Reply{});
        u32 r = portw::record(p);
        for (u32 k = 0; k < portw::entries; k++) {
            u32 e = portw::entry(r, k);
            for (u32 b = 0; b < 16; b++) ram_write8(e + b, 0);
        }
        for (u32 i = 0; i < 4; i++) ram_write8(r + portw::analog_source + i, u8(3 - i));
        for (u32 s = 0; s < 4; s++) ram_write8(portw::sample(p, s) + 1, portw::id_digital);
    }
    const u32 masks[4] = {0x01, 0x02, 0x04, 0x08};
    for (u32 k = 0; k < 4; k++) {
        ram_write32(portw::port1 + portw::digital_masks + 4 * k, masks[k]);
        ram_write32(portw::port1 + portw::analog_masks + 4 * k, masks[k]);
    }
    for (u32 i = 0; i < 8; i++) ram_write32(portw::last_analog + 4 * i, 0x80);
    return ctx;
}

inline void process(CpuContext* ctx) { run(ctx, controller_process); }

}  // namespace ctlt
