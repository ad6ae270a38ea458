// The whole controller library on a machine: the game's controller_init sets
// it up over the real serial port with its pad model (or a scripted peer) and
// chains its handler into the BIOS interrupt chain; vertical blanks come from
// the scanline clock, each followed by one game update (controller_process).
#pragma once
#include <array>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "game/pad/pad_words.h"
#include "game/pad/port_words.h"
#include "runtime/bus.h"
#include "runtime/host.h"
#include "runtime/kit.h"
#include "runtime/sio.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace libt {

constexpr u32 controller_init = 0x8006fe4c, controller_process = 0x80070748;
constexpr u32 port1 = padw::port_channels, port2 = padw::port_channels + padw::channel_size;
constexpr u32 user1 = portw::receive1, user2 = portw::receive2;
constexpr u32 ack_hook = 0x80100400;  // the game's own vertical-blank acknowledge

inline u32 slot_channel(u32 port, u32 k) { return padw::slot_channels + 960 * port + padw::channel_size * k; }

// The host's controller on port 1: present or not, the game's button word
// (active high) and the four stick bytes.
struct HostPad {
    bool present = true;
    u32 buttons = 0;
    u8 sticks[4] = {0x80, 0x80, 0x80, 0x80};
};
inline HostPad host_pad;
inline std::vector<std::pair<u8, u8>> motor_calls;

inline u64 host_pad_word(int port, bool) {
    if (port != 0 || !host_pad.present) return 0;
    u32 w = host_pad.buttons;
    u32 active_low = ~((w >> 8) | ((w & 0xff) << 8)) & 0xffff;  // first data byte low
    const u8* s = host_pad.sticks;
    return (u64(1) << 16) | active_low | (u64(s[0]) << 24) | (u64(s[1]) << 32) | (u64(s[2]) << 40) |
           (u64(s[3]) << 48);
}

// The executable's data the library reads: register pointers, the step
// table, both ports polled, no frame routines; the vertical-blank hook word
// names the acknowledge.
inline void library_game_data() {
    using namespace padw;
    ram_write32(irq_regs, 0x1f801070);
    ram_write32(sio_regs, 0x1f801040);
    ram_write32(sio_data_reg, 0x1f801040);
    ram_write32(sio_regs_b, 0x1f801040);
    const u32 steps[5] = {0x8009e1bc, 0x8009e1fc, 0x8009e2d4, 0x8009e394, 0x8009e420};
    for (u32 k = 0; k < 5; k++) ram_write32(step_table + 4 * k, steps[k]);
    ram_write32(first_port, 0);
    ram_write32(last_port, 1);
    ram_write32(frame_fn_enable, 0);
    ram_write32(vblank_fn, ack_hook);
    ram_write32(slot_pending, 0xffffffff);
    ram_write32(slot_pending + 4, 0xffffffff);
}

// A started library; the pad model in digital mode unless `analog`.
inline CpuContext* library_reset(bool analog = false) {
    CpuContext* ctx = startup_reset();
    seam_replace(ack_hook, [](CpuContext* c) { bus_write(c, 0x1f801070, ~1u, 4); });
    host_pad = HostPad{};
    motor_calls.clear();
    host.pad_word = host_pad_word;
    host.rumble = [](int, u8 small, u8 large) { motor_calls.push_back({small, large}); };
    pad.analog = analog ? 1 : 0;
    library_game_data();
    run(ctx, controller_init);
    ctx->cop0[cop0_sr] |= 0x401;
    schedule_event(ctx, slot_scanline, scanline_cycles);
    return ctx;
}

// Runs until the library's handler has run at the next vertical blank.
inline void vblank(CpuContext* ctx) {
    ram_write32(padw::handler_ran, 0);
    u64 limit = ctx->cycles + 2 * frame_cycles;
    while (ram_read32(padw::handler_ran) == 0 && ctx->cycles < limit) {
        ctx->cycles += 64;
        kit::loop_edge(ctx);
    }
}

// One vertical blank, then one game update.
inline void frame(CpuContext* ctx) {
    vblank(ctx);
    run(ctx, controller_process);
}

// What port 1's frames carried: the command byte and the first payload byte
// (a one-byte request's parameter), seen at the header-byte transfers.
struct Wire {
    u8 command, first;
    bool operator==(const Wire&) const = default;
};
inline std::vector<Wire> wire;

inline void wire_watcher(const CpuContext* ctx, CallKind, u32 target) {
    if (target != 0x8009d54c || ram_read32(padw::cur_port) != 0) return;
    u32 step = ram_read32(padw::step);
    if (step == 2) wire.push_back({u8(ctx->r[5]), 0});
    if (step == 4 && !wire.empty()) wire.back().first = u8(ctx->r[5]);
}

inline void wire_watch() {
    wire.clear();
    seam_watch(wire_watcher);
}

inline void PrintTo(const Wire& w, std::ostream* os) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X/%02X", w.command, w.first);
    *os << text;
}

// A controller on port 1 scripted by the test (port 2 answers nothing): a
// plain digital pad that reads every command as 0x42, or a DualShock-like
// controller whose configuration answers come from the description here.
// Replies follow the wire: the answer to position 3 + i is data byte i.
struct ScriptedPad {
    bool configurable = false;
    bool present = true;
    bool config = false;
    u8 mode = 1;                                       // 0 digital (0x41), 1 analog (0x73)
    std::vector<u16> mode_ids = {0x0004, 0x0007};
    std::vector<std::array<u8, 4>> actuators = {{1, 2, 0, 10}, {1, 1, 1, 20}};
    std::vector<std::vector<u8>> combinations = {{0, 1}};
    std::vector<std::vector<u8>> later_combinations;  // answered from the second 0x47 on, when given
    u32 comb_answers = 0;
    u8 read[6] = {0xff, 0xff, 0x80, 0x80, 0x80, 0x80};
    std::vector<u8> map;                               // the last 0x4D's six bytes
    u8 lock = 0;
    u32 bad_ids = 0;                                   // frames answered with the ID 0x03

    u8 command = 0;
    u8 data[6] = {};
    u32 length = 0;
    u32 comb = 0, comb_sent = 0;                       // the combination asked for, its bytes sent
    std::vector<u8> received;

    u8 id() const { return config ? 0xf3 : mode ? 0x73 : 0x41; }

    void begin(u8 cmd) {
        command = cmd;
        received.clear();
        std::memset(data, 0, 6);
        length = config ? 6 : mode ? 6 : 2;
        bool as_read = !configurable || cmd == 0x42 || (cmd == 0x43 && !config);
        if (as_read) {
            std::memcpy(data, read, 6);
        } else if (!config) {
            length = 0;
        } else if (cmd == 0x45) {
            const u8 info[6] = {0x01, u8(mode_ids.size()), mode, u8(actuators.size()), u8(combinations.size()), 0};
            std::memcpy(data, info, 6);
        } else if (cmd == 0x4b) {
            const std::vector<u8>& c = combinations[comb];
            for (u32 i = 0; i < 6 && comb_sent < c.size(); i++) data[i] = c[comb_sent++];
        }
    }

    void argument(u8 b) {
        if (!configurable || !config) return;
        if (command == 0x4c && b < mode_ids.size()) {
            data[2] = u8(mode_ids[b] >> 8);
            data[3] = u8(mode_ids[b]);
        } else if (command == 0x46 && b < actuators.size()) {
            for (u32 i = 0; i < 4; i++) data[2 + i] = actuators[b][i];
        } else if (command == 0x47 && b < combinations.size()) {
            if (comb_answers++ > 0 && !later_combinations.empty()) combinations = later_combinations;
            comb = b;
            comb_sent = 0;
            const std::vector<u8>& c = combinations[b];
            data[2] = u8(c.size());
            for (u32 i = 3; i < 6 && comb_sent < c.size(); i++) data[i] = c[comb_sent++];
        }
    }

    void finish() {
        if (!configurable) return;
        if (command == 0x43 && received.size() > 0) config = received[0] == 1;
        if (command == 0x44 && config && received.size() > 1) {
            mode = received[0];
            lock = received[1];
        }
        if (command == 0x4d && config) map.assign(received.begin(), received.begin() + 6);
    }

    SioPeer peer() {
        SioPeer p;
        p.answer = [this](u32 port, u32 position, u8 b, u8& reply, bool& ack) {
            reply = 0xff;
            ack = false;
            if (port != 0 || !present) return true;
            if (position == 0) {
                ack = b == 0x01;
            } else if (position == 1) {
                begin(b);
                reply = id();
                if (bad_ids > 0) {
                    bad_ids--;
                    reply = 0x03;
                }
                ack = true;
            } else if (position == 2) {
                reply = 0x5a;
                ack = length > 0;
                if (!ack) finish();
            } else {
                u32 i = position - 3;
                received.push_back(b);
                if (i == 0) argument(b);
                reply = i < 6 ? data[i] : 0xff;
                ack = i + 1 < length;
                if (!ack) finish();
            }
            return true;
        };
        return p;
    }
};

// A multitap adaptor on port 1 (port 2 answers nothing): the ID 0x80 and four
// slot blocks of eight bytes, each slot answering with its block whatever it
// was sent; a frame without the tap byte 1 is not answered past the ID. Every
// slot block sent is kept, frame by frame.
struct ScriptedTap {
    std::array<std::array<u8, 8>, 4> blocks{};
    std::vector<std::array<std::array<u8, 8>, 4>> sent;

    SioPeer peer() {
        SioPeer p;
        p.answer = [this](u32 port, u32 position, u8 b, u8& reply, bool& ack) {
            reply = 0xff;
            ack = false;
            if (port != 0) return true;
            if (position == 0) {
                ack = b == 0x01;
            } else if (position == 1) {
                reply = 0x80;
                ack = true;
            } else if (position == 2) {
                reply = 0x5a;
                ack = b == 0x01;
                if (ack) sent.push_back({});
            } else {
                u32 i = position - 3;
                sent.back()[i / 8][i % 8] = b;
                reply = blocks[i / 8][i % 8];
                ack = i < 31;
            }
            return true;
        };
        return p;
    }
};

inline u8 state(u32 c) { return ram_read8(c + padw::ch_cfg_state); }
inline u8 result(u32 c) { return ram_read8(c + padw::ch_cfg_result); }

inline std::vector<u8> bytes_at(u32 addr, u32 n) {
    std::vector<u8> v;
    for (u32 i = 0; i < n; i++) v.push_back(ram_read8(addr + i));
    return v;
}

}  // namespace libt
