// A machine for the controller library: the real serial port with its pad
// model (or a scripted peer), root counter 2, the BIOS interrupt chain, and
// the library's words and channel records laid out as its initialisation and
// the executable leave them. The routines the library reaches only through
// its routine words and that live elsewhere (the end of a port, the slot
// processing, the channel look-up) are small test natives here.
#pragma once
#include <vector>

#include "game/pad/pad_words.h"
#include "runtime/bus.h"
#include "runtime/host.h"
#include "runtime/sio.h"
#include "runtime/test_seam.h"
#include "runtime/timers.h"
#include "tests/game/startup/startup_machine.h"

namespace padt {

constexpr u32 port_done = 0x8009ea80;
constexpr u32 channel_reset = 0x8009e9bc;
constexpr u32 next_byte = 0x8009ebd4;
constexpr u32 channel_begin = 0x8009ece4;
constexpr u32 channel_find = 0x8009efdc;
constexpr u32 prepare = 0x8009f090;
constexpr u32 task_check = 0x8009f87c;
constexpr u32 slot_done = 0x8009f240;
constexpr u32 port_post = 0x8009eb90;
constexpr u32 exchange_begin = 0x8009d098;
constexpr u32 steps[5] = {0x8009e1bc, 0x8009e1fc, 0x8009e2d4, 0x8009e394, 0x8009e420};

constexpr u32 port1 = 0x80107d88;
constexpr u32 port2 = 0x80107e78;
constexpr u32 slots1 = 0x80107f68;
constexpr u32 rx1 = 0x80107cf8;
constexpr u32 tx1 = 0x80107d40;
constexpr u32 user1 = 0x800ec3f0;
constexpr u32 user2 = 0x800ec412;

inline u32 port_channel(u32 port) { return port1 + padw::channel_size * port; }
inline u32 slot_channel(u32 port, u32 k) { return slots1 + 960 * port + padw::channel_size * k; }

// What the test natives saw.
struct PadWatch {
    std::vector<u32> codes;         // the port-done routine's codes, in order
    std::vector<u32> code_ports;    // the port each code ended
    std::vector<u32> resets;        // channels reset
    std::vector<u32> slot_updates;  // channels processed
    std::vector<u32> posts;         // port channels aged
    u32 hook_calls = 0;
};
inline PadWatch watch;

// The library's initialisation and the executable's words: both ports polled,
// multitap frames on, the register pointers and the step table.
inline void pad_words_layout() {
    using namespace padw;
    ram_write32(port_done_fn, padt::port_done);
    ram_write32(channel_reset_fn, padt::channel_reset);
    ram_write32(next_byte_fn, padt::next_byte);
    ram_write32(channel_begin_fn, padt::channel_begin);
    ram_write32(channel_find_fn, padt::channel_find);
    ram_write32(prepare_fn, padt::prepare);
    ram_write32(task_check_fn, padt::task_check);
    ram_write32(slot_done_fn, padt::slot_done);
    ram_write32(port_post_fn, padt::port_post);
    ram_write32(channels, port1);
    ram_write32(started, 1);
    ram_write32(tap_enabled, 1);
    ram_write32(first_port, 0);
    ram_write32(last_port, 1);
    ram_write32(slot_pending, 0xffffffff);
    ram_write32(slot_pending + 4, 0xffffffff);
    ram_write32(irq_regs, 0x1f801070);
    ram_write32(sio_regs, 0x1f801040);
    ram_write32(sio_data_reg, 0x1f801040);
    ram_write32(sio_regs_b, 0x1f801040);
    for (u32 k = 0; k < 5; k++) ram_write32(step_table + 4 * k, padt::steps[k]);
    for (u32 p = 0; p < 2; p++) {
        u32 c = port_channel(p);
        u32 user = p ? user2 : user1;
        ram_write32(c + ch_slots, slot_channel(p, 0));
        ram_write32(c + ch_owner, c);
        ram_write32(c + ch_user_buf, user);
        ram_write32(c + ch_rx_buf, rx1 + 35 * p);
        ram_write32(c + ch_tx_buf, tx1 + 35 * p);
        for (u32 v = 0; v < 6; v++) ram_write8(c + ch_act_map + v, 0xff);
        ram_write8(user, 0xff);
        for (u32 k = 0; k < 4; k++) {
            u32 t = slot_channel(p, k);
            ram_write32(t + ch_owner, c);
            ram_write32(t + ch_user_buf, user + 2 + 8 * k);
            ram_write32(t + ch_rx_buf, rx1 + 2 + 35 * p + 8 * k);
            ram_write32(t + ch_tx_buf, tx1 + 3 + 35 * p + 8 * k);
            for (u32 v = 0; v < 6; v++) ram_write8(t + ch_act_map + v, 0xff);
        }
    }
}

// The end of a port as the library's state machine does it, without the
// reply processing: the pending count, the step index, the serial control,
// the next port started (a port that does not start ends with 0xFFFF).
inline void port_done_native(CpuContext* ctx) {
    using namespace padw;
    u32 code = ctx->r[4];
    for (;;) {
        u32 i = ram_read32(cur_port);
        watch.codes.push_back(code);
        watch.code_ports.push_back(i);
        if (code == 0) {
            u32 rx = ram_read32(port_channel(i) + ch_rx_buf);
            ram_write32(slot_pending + 4 * i, (ram_read8(rx) >> 4) == 8 ? 4 : 0);
        }
        ram_write32(step, 0);
        bus_write(ctx, ram_read32(sio_regs_b) + sio_ctrl, 0, 2);
        ram_write32(cur_port, i + 1);
        if (s32(ram_read32(last_port)) < s32(i + 1)) {
            ctx->r[2] = 1;
            return;
        }
        u32 ra = ctx->r[31];
        ctx->r[4] = port_channel(i + 1);
        call_mips(ctx, exchange_begin);
        ctx->r[31] = ra;
        if (ctx->r[2] != 0) return;
        code = 0xffff;
    }
}

// The channel of a port code, as the library finds it.
inline void channel_find_native(CpuContext* ctx) {
    u32 a = ctx->r[4];
    u32 c = port_channel((a & 0xf0) ? 1 : 0);
    if (ram_read32(padw::tap_enabled) == 0) ctx->r[2] = c;
    else if (ram_read8(c + padw::ch_kind) == 8 && (a & 0xf) == 0) ctx->r[2] = ram_read32(c + padw::ch_slots);
    else if ((a & 3) == 0) ctx->r[2] = c;
    else ctx->r[2] = ram_read32(c + padw::ch_slots) + padw::channel_size * (a & 3);
}

inline void install_test_natives() {
    watch = PadWatch{};
    seam_replace(port_done, port_done_native);
    seam_replace(channel_reset, [](CpuContext* c) { watch.resets.push_back(c->r[4]); });
    seam_replace(channel_find, channel_find_native);
    seam_replace(prepare, [](CpuContext* c) { c->r[2] = 0; });
    seam_replace(task_check, [](CpuContext* c) { c->r[2] = 0; });
    seam_replace(slot_done, [](CpuContext* c) { watch.slot_updates.push_back(c->r[4]); });
    seam_replace(port_post, [](CpuContext* c) { watch.posts.push_back(c->r[4]); });
}

// The host's controller: bit 16 present, buttons active low.
inline u64 pad_word_value = 0;
inline std::vector<std::pair<u8, u8>> rumbles;

inline u64 host_pad_word(int port, bool analog) {
    if (port != 0) return 0;
    return pad_word_value;
}

// Buttons 0xbeef pressed as given (active low) and sticks at 0x11 0x22 0x33 0x44.
constexpr u64 present_pad = (u64(1) << 16) | 0x1234 | (u64(0x11) << 24) | (u64(0x22) << 32) | (u64(0x33) << 40) |
                            (u64(0x44) << 48);

// A machine with the library laid out, its handler not yet chained.
inline CpuContext* pad_reset(u64 word = present_pad) {
    CpuContext* ctx = startup_reset();
    install_test_natives();
    pad_words_layout();
    pad_word_value = word;
    rumbles.clear();
    host.pad_word = host_pad_word;
    host.rumble = [](int, u8 small, u8 large) { rumbles.push_back({small, large}); };
    return ctx;
}

// One run of the handler as the BIOS chain runs it, outside an interrupt.
inline void run_handler(CpuContext* ctx) { run(ctx, 0x8009ce08, 1); }

inline std::vector<u8> bytes_at(u32 addr, u32 n) {
    std::vector<u8> v;
    for (u32 i = 0; i < n; i++) v.push_back(ram_read8(addr + i));
    return v;
}

}  // namespace padt
