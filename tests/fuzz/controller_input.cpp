// What the game's controller code reads from outside: the receive buffers as
// the controller library wrote them, a demo input list from the disc, and the
// cheat-code tables and ring index of the executable's data. Whatever they
// hold, the processing and the cheat entry write only the port records, the
// samples, their own words, the letter ring and the cheat words; a recording
// stays inside its list and keeps it terminated; a letter leaves the ring index at 0-15;
// the stack is balanced.
//
// Input: a byte whose value modulo 3 is the demo mode; the ring index word;
// twelve codes of a length byte, four letters and an action byte (modulo 12,
// the label); sixteen 8-byte demo events; then up to eight processings, each
// two 34-byte receive buffers and a byte whose low three bits name the
// letter button pressed and whose bit 3 holds L1.
#include <cstring>

#include "game/pad/port_words.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/pad/pad_machine.h"

namespace {

constexpr u32 controller_process = 0x80070748, cheat_code_input = 0x80076d6c, pad_table_clear = 0x80070100;
constexpr u32 ring = 0x801028a8, ring_index = 0x800ff8a8;
constexpr u32 code_letters = 0x800ed4d4, code_lengths = 0x800ed504, code_actions = 0x800a3d74;
constexpr u32 letters_area = 0x80190000, player = 0x80150000;
constexpr u32 list = 0x80180000;
constexpr u32 list_bytes = (portw::demo_capacity + 1) * portw::demo_event_size;
constexpr u32 labels[12] = {0x80076fd4, 0x80076ff4, 0x80077028, 0x80077048, 0x80077068, 0x80077088,
                            0x800770a8, 0x800770c8, 0x800770e8, 0x800770f8, 0x80077118, 0x80077138};
constexpr u32 letter_buttons[8] = {10, 9, 11, 8, 0, 2, 3, 1};
constexpr u32 processings = 8;

struct Area {
    u32 from, to;
};
// What is watched, and inside it what may change.
constexpr Area watched[] = {{0x800ec000, 0x800ed600}, {0x800ff000, 0x80100000}, {0x80102700, 0x80102a00},
                            {list - 64, list + list_bytes + 64}, {player, player + 512}};
constexpr Area writable[] = {
    {portw::port1, portw::port2 + portw::record_size}, {portw::samples, portw::samples + 64},
    {portw::receive1, portw::receive2 + portw::receive_size},  // written by the harness
    {portw::idle_count, portw::idle_count + 4}, {portw::demo_next, portw::demo_next + 4},
    {portw::demo_tick, portw::demo_tick + 4}, {portw::replay_stamp, portw::replay_stamp + 4},
    {portw::run_exit, portw::run_exit + 4}, {portw::last_analog, portw::last_analog + 32},
    {ring_index, ring_index + 4}, {0x800ff318, 0x800ff34c}, {ring, ring + 16},
    {padw::port_done_fn, 0x800fee90},  // the library's words: a restart
    {player + 218, player + 220},
};

bool may_change(u32 a, bool recording) {
    for (const Area& w : writable)
        if (a >= w.from && a < w.to) return true;
    return recording && a >= list && a < list + list_bytes;
}

std::vector<u8> snapshot() {
    std::vector<u8> s;
    for (const Area& w : watched)
        for (u32 a = w.from; a < w.to; a++) s.push_back(ram_read8(a));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    u32 mode = in.byte() % 3;
    u32 index = in.u32le();

    CpuContext* ctx = padt::pad_reset();
    seam_replace(0x80069df0, [](CpuContext*) {});  // the menu sound
    ram_write32(ring_index, index);
    for (u32 i = 0; i < 12; i++) {
        u32 letters = letters_area + 8 * i;
        ram_write8(code_lengths + i, in.byte());
        for (u32 k = 0; k < 4; k++) ram_write8(letters + k, in.byte());
        ram_write32(code_letters + 4 * i, letters);
        ram_write32(code_actions + 4 * i, labels[in.byte() % 12]);
    }
    for (u32 a = 0; a < 128; a++) ram_write8(list + a, in.byte());
    ram_write16(list + 128 + 4, 0xffff);  // the list the disc brings ends
    ram_write32(portw::demo_mode, mode);
    ram_write32(portw::demo_list, list);
    ram_write32(portw::demo_next, list);
    if (mode == portw::mode_recording) ram_write16(list + 4, 0xffff);
    ram_write32(0x800ff5a0, player);
    for (u32 k = 0; k < 4; k++) ram_write32(portw::port1 + portw::digital_masks + 4 * k, 1u << k);
    for (u32 k = 0; k < 4; k++) ram_write32(portw::port1 + portw::analog_masks + 4 * k, 0x10000u << k);

    std::vector<u8> before = snapshot();
    for (u32 n = 0; n < processings && !in.empty(); n++) {
        for (u32 p = 0; p < 2; p++)
            for (u32 b = 0; b < portw::receive_size; b++) ram_write8(portw::receive1 + 34 * p + b, in.byte());
        u8 keys = in.byte();
        u32 sp = ctx->r[29];
        ctx->r[31] = 0x80001000;
        call_mips(ctx, controller_process);
        FUZZ_CHECK(ctx->r[29] == sp, "processing %u: sp %08X", n, ctx->r[29]);
        ram_write8(portw::entry(portw::port1, 4), (keys >> 3) & 1);
        ram_write8(portw::entry(portw::port1, letter_buttons[keys & 7]) + 1, 1);
        u32 index_before = ram_read32(ring_index);
        call_mips(ctx, cheat_code_input);
        u32 index_after = ram_read32(ring_index);
        FUZZ_CHECK(index_after == index_before || index_after < 16, "ring index %u", index_after);
        ctx->r[4] = portw::port1;
        call_mips(ctx, pad_table_clear);
        FUZZ_CHECK(ctx->r[29] == sp, "cheat entry %u: sp %08X", n, ctx->r[29]);
        if (mode == portw::mode_recording) {
            u32 next = ram_read32(portw::demo_next);
            FUZZ_CHECK(next - list <= portw::demo_capacity * portw::demo_event_size, "recording at %08X", next);
            FUZZ_CHECK(ram_read16(next + 4) == 0xffff, "the recorded list is not terminated at %08X", next);
        }
    }
    std::vector<u8> after = snapshot();
    size_t i = 0;
    for (const Area& w : watched)
        for (u32 a = w.from; a < w.to; a++, i++)
            FUZZ_CHECK(before[i] == after[i] || may_change(a, mode == portw::mode_recording), "byte %08X changed", a);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    // Codes "UDLR" (label 0) and "TCXS" (label 11), the others empty; a demo
    // pressing CROSS at tick 1 and releasing it at tick 3; the presses given.
    auto input = [](u8 mode, u32 index, const std::vector<std::pair<u8, u8>>& frames, u8 id) {
        FuzzWriter w;
        w.byte(mode);
        w.u32le(index);
        const char* codes[12] = {"UDLR", "TCXS"};
        for (u32 i = 0; i < 12; i++) {
            const char* c = codes[i] ? codes[i] : "";
            w.byte(u8(std::strlen(c)));
            for (u32 k = 0; k < 4; k++) w.byte(k < std::strlen(c) ? u8(c[k]) : 0);
            w.byte(i == 1 ? 11 : u8(i));
        }
        std::vector<u8> events(128, 0);
        auto event = [&](u32 at, u16 tick, u8 entry, u8 held) {
            events[at + 4] = u8(tick);
            events[at + 5] = u8(tick >> 8);
            events[at + 6] = entry;
            events[at + 7] = held;
        };
        event(0, 1, 3, 1);
        event(8, 3, 3, 0);
        event(16, 0xffff, 0, 0);
        w.append(events.data(), events.size());
        for (auto [buttons, keys] : frames) {
            for (u32 p = 0; p < 2; p++) {
                u8 buffer[34] = {0, id, 0xff, u8(~buttons), 0x80, 0x80, 0x10, 0xf0};
                if (p == 1) buffer[1] = 0x80;  // a multitap on port 2
                w.append(buffer, sizeof buffer);
            }
            w.byte(keys);
        }
        return w.bytes;
    };
    std::vector<std::pair<u8, u8>> typing = {{0, 8 + 0}, {0, 8 + 2}, {0, 8 + 3}, {0, 8 + 1}};
    std::vector<std::pair<u8, u8>> presses = {{0x40, 0}, {0x40, 0}, {0, 0}, {0x40, 8}, {0, 8}};
    return {
        {"normal_typing", input(0, 13, typing, 0x41)},
        {"analog", input(0, 0, presses, 0x73)},
        {"remapped", input(0, 7, presses, 0x53)},
        {"recording", input(1, 0, presses, 0x41)},
        {"playback", input(2, 0, {{0, 0}, {0, 0}, {0, 0}}, 0x41)},
        {"playback_interrupted", input(2, 0, presses, 0x41)},
    };
}
