// What controllers answer to the controller library's vertical-blank
// exchange: whatever the bytes, each polled port ends exactly once per
// vertical blank with one of the library's codes, within a bounded time,
// and the exchange writes only the receive areas, the first send byte and
// the channels' exchange fields.
//
// Input: a settings byte (bit 0 multitap frames on, bit 1 a pending 0x4D
// request with six parameters on port 1, bit 2 port 1's record already an
// adaptor's), then for port 1 and port 2 forty answers of two bytes each:
// the byte received back for the byte sent at that position since the
// selection, and its flags (bit 0 acknowledged, bit 1 no byte comes back).
#include <cstring>

#include "tests/fuzz/support/harness.h"
#include "tests/game/pad/pad_machine.h"

namespace {

constexpr u32 positions = 40;
constexpr u32 area_from = 0x80107c00, area_to = 0x80108800;

struct Answer {
    u8 reply, flags;
};
Answer answers[2][positions];

// Bytes the exchange may write in the library's area.
bool writable(u32 a) {
    using namespace padt;
    if (a >= rx1 && a < rx1 + 70) return true;
    if (a == tx1 || a == tx1 + 35) return true;
    if (a >= padw::timeout_t0 && a < padw::timeout_limit + 4) return true;
    for (u32 p = 0; p < 2; p++) {
        u32 chans[5] = {port_channel(p), slot_channel(p, 0), slot_channel(p, 1), slot_channel(p, 2), slot_channel(p, 3)};
        for (u32 c : chans) {
            if (a == c + padw::ch_rx_index || a == c + padw::ch_tx_count) return true;
            if (a >= c + padw::ch_act_gate && a < c + padw::ch_act_gate + 6) return true;
        }
    }
    return false;
}

bool known_code(u32 code) {
    return code == 0 || code == 0xfffffffe || code == 0xfffffffd || code == 0xfffffff7 || code == 0xffffffec ||
           code == 0xffff;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    u8 settings = in.byte();
    for (auto& port : answers)
        for (Answer& a : port) a = {in.byte(), in.byte()};

    CpuContext* ctx = padt::pad_reset();
    ram_write32(padw::tap_enabled, settings & 1);
    if (settings & 2) {
        ram_write8(padt::port1 + padw::ch_req_cmd, 0x4d);
        ram_write8(padt::port1 + padw::ch_req_len, 6);
        ram_write32(padt::port1 + padw::ch_req_data, 0x80100000);
    }
    if (settings & 4) ram_write8(padt::port1 + padw::ch_kind, 8);
    SioPeer peer;
    peer.answer = [](u32 port, u32 position, u8, u8& reply, bool& ack) {
        const Answer& a = answers[port & 1][position < positions ? position : positions - 1];
        reply = a.reply;
        ack = (a.flags & 1) != 0;
        return (a.flags & 2) == 0;
    };
    sio_peer_set(peer);

    std::vector<u8> before(area_to - area_from);
    for (u32 a = area_from; a < area_to; a++) before[a - area_from] = ram_read8(a);
    // Two vertical blanks: the second also runs what the first left pending.
    for (int blank = 0; blank < 2; blank++) {
        padt::watch.codes.clear();
        u64 start = ctx->cycles;
        padt::run_handler(ctx);
        FUZZ_CHECK(padt::watch.codes.size() == 2, "%zu port ends in one vertical blank", padt::watch.codes.size());
        for (u32 code : padt::watch.codes) FUZZ_CHECK(known_code(code), "port ended with code %08X", code);
        FUZZ_CHECK(ctx->cycles - start < frame_cycles / 2, "the exchange took %llu cycles",
                   (unsigned long long)(ctx->cycles - start));
        for (u32 p = 0; p < 2; p++) {
            u32 index = ram_read8(padt::port_channel(p) + padw::ch_rx_index);
            FUZZ_CHECK(index <= 34 || index == 0xff, "port %u receive index %u past its 35 bytes", p + 1, index);
        }
    }
    for (u32 a = area_from; a < area_to; a++)
        FUZZ_CHECK(writable(a) || ram_read8(a) == before[a - area_from], "byte %08X changed", a);
    sio_peer_set(SioPeer{});
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    // A controller answering `id`, 0x5A and `data` bytes, acknowledging all but the last.
    auto pad = [](u8 settings, u8 id, u32 data) {
        FuzzWriter w;
        w.byte(settings);
        for (u32 port = 0; port < 2; port++) {
            for (u32 p = 0; p < positions; p++) {
                bool present = port == 0 && p < 3 + data;
                u8 reply = p == 0 ? 0xff : p == 1 ? id : p == 2 ? 0x5a : u8(p);
                w.byte(present ? reply : 0xff);
                w.byte(present && p + 1 < 3 + data ? 1 : 0);
            }
        }
        return w.bytes;
    };
    std::vector<FuzzSeed> seeds = {
        {"digital", pad(1, 0x41, 2)},
        {"analog", pad(1, 0x73, 6)},
        {"multitap", pad(5, 0x80, 32)},
        {"request_on_adaptor", pad(7, 0x81, 2)},
        {"config_mode", pad(0, 0xf3, 6)},
        {"bad_id", pad(1, 0x05, 2)},
    };
    std::vector<u8> silent = pad(1, 0x41, 2);
    for (u32 i = 2 + 2 * 3; i < silent.size(); i += 2) silent[i] |= 2;  // nothing after the tap byte comes back
    seeds.push_back({"silent", silent});
    return seeds;
}
