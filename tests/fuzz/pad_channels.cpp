// What a controller describes of itself to the controller library's channel
// state machine: whatever its modes, actuators and combinations (and a
// description that contradicts its probe), and whichever frames it misses or
// answers with a bad ID, the library writes only its own area and the two
// result buffers, the channels keep their links, and the tables of a
// channel lie inside its own description area.
//
// Input: a flags byte (bit 0 analog mode, bit 1 the game's actuator map
// requested after the first 16 vertical blanks), the mode count (low two
// bits + 1) with a 16-bit ID per mode, the actuator count (low two bits) with
// four bytes each, then twice (the probe's combinations, then the
// description's) a combination count (low two bits) with a length byte and
// that many bytes each; then one byte per vertical blank (bit 0 no answer,
// bit 1 a bad ID), as many as are left, up to 48.
#include "tests/fuzz/support/harness.h"
#include "tests/game/pad/library_machine.h"

namespace {

constexpr u32 words_from = 0x800fedf4, words_to = 0x800fee90;  // the library's words
constexpr u32 lib_from = 0x80107cc8, lib_to = 0x801086f0;      // its records and channels
constexpr u32 game_from = 0x80010000, game_to = 0x801e0000;  // below the stack
constexpr u32 map_area = 0x80100800;

bool library_may_write(u32 a) {
    return (a >= words_from && a < words_to) || (a >= lib_from && a < lib_to) || (a >= libt::user1 && a < libt::user1 + 2 * portw::receive_size);
}

std::vector<std::vector<u8>> combinations(FuzzReader& in) {
    std::vector<std::vector<u8>> v(in.byte() & 3);
    for (auto& c : v) c = in.bytes(in.byte());
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    static libt::ScriptedPad sp;
    sp = libt::ScriptedPad{};
    sp.configurable = true;
    u8 flags = in.byte();
    sp.mode = flags & 1;
    sp.mode_ids.assign((in.byte() & 3) + 1, 0);
    for (u16& id : sp.mode_ids) id = in.u16le();
    sp.actuators.assign(in.byte() & 3, {});
    for (auto& a : sp.actuators)
        for (u8& b : a) b = in.byte();
    sp.combinations = combinations(in);
    sp.later_combinations = combinations(in);
    std::vector<u8> faults = in.bytes(48);

    CpuContext* ctx = libt::library_reset();
    sio_peer_set(sp.peer());
    ctx->cop0[cop0_sr] &= ~1u;  // the handler is run here directly, once per vertical blank
    cancel_event(ctx, slot_scanline);
    for (u32 i = 0; i < 6; i++) ram_write8(map_area + i, i < 2 ? u8(i) : 0xff);
    std::vector<u8> before(game_to - game_from);
    for (u32 a = game_from; a < game_to; a++) before[a - game_from] = ram_read8(a);

    for (size_t f = 0; f < faults.size(); f++) {
        sp.present = !(faults[f] & 1);
        sp.bad_ids = (faults[f] & 2) ? 1 : 0;
        if (f == 16 && (flags & 2)) run(ctx, 0x8009cb8c, 0x00, map_area);  // pad_act_align_request
        run(ctx, 0x8009ce08);  // pad_vblank_handler
    }
    for (u32 a = game_from; a < game_to; a++)
        FUZZ_CHECK(library_may_write(a) || ram_read8(a) == before[a - game_from], "byte %08X changed", a);
    for (u32 p = 0; p < 2; p++) {
        u32 port = libt::port1 + padw::channel_size * p;
        FUZZ_CHECK(ram_read32(port + padw::ch_owner) == port, "port %u's owner changed", p + 1);
        FUZZ_CHECK(ram_read32(port + padw::ch_slots) == libt::slot_channel(p, 0), "port %u's slots changed", p + 1);
        for (u32 k = 0; k < 5; k++) {
            u32 c = k == 4 ? port : libt::slot_channel(p, k);
            FUZZ_CHECK(k == 4 || ram_read32(c + padw::ch_owner) == port, "slot %u of port %u lost its owner", k, p + 1);
            u32 area = c + padw::ch_desc_area;
            for (u32 t : {padw::ch_mode_table, padw::ch_act_table, padw::ch_comb_table}) {
                u32 table = ram_read32(c + t);
                FUZZ_CHECK(table == 0 || (table >= area && table <= area + padw::desc_area_size),
                           "channel %08X's table +%u at %08X outside its area", c, t, table);
            }
        }
    }
    sio_peer_set(SioPeer{});
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    auto seed = [](u8 flags, std::vector<u16> modes, std::vector<std::array<u8, 4>> acts,
                   std::vector<std::vector<u8>> probed, std::vector<std::vector<u8>> described, std::vector<u8> faults) {
        FuzzWriter w;
        w.byte(flags);
        w.byte(u8(modes.size() - 1));
        for (u16 m : modes) w.u16le(m);
        w.byte(u8(acts.size()));
        for (const auto& a : acts) w.append(a.data(), 4);
        for (const auto* list : {&probed, &described}) {
            w.byte(u8(list->size()));
            for (const auto& c : *list) {
                w.byte(u8(c.size()));
                w.append(c.data(), c.size());
            }
        }
        w.append(faults.data(), faults.size());
        return w.bytes;
    };
    std::vector<u8> quiet(40, 0);
    std::vector<u8> lossy = quiet;
    for (u32 i = 3; i < lossy.size(); i += 5) lossy[i] = i % 2 ? 1 : 2;
    const std::vector<std::array<u8, 4>> dualshock = {{1, 2, 0, 10}, {1, 1, 1, 20}};
    return {
        {"dualshock", seed(3, {4, 7}, dualshock, {{0, 1}}, {}, quiet)},
        {"long_combination", seed(3, {4, 7}, dualshock, {std::vector<u8>(10, 3)}, {}, quiet)},
        {"too_big", seed(1, {4, 7}, dualshock, std::vector<std::vector<u8>>(3, std::vector<u8>(40, 1)), {}, quiet)},
        {"contradicting", seed(3, {4, 7}, dualshock, {{0, 1}}, {std::vector<u8>(200, 0x5c)}, quiet)},
        {"lossy", seed(3, {4, 7}, dualshock, {{0, 1}}, {}, lossy)},
    };
}
