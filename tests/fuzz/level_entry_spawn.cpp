// A level entry as the disc brings it, created by the spawner: whatever the
// entry's kind, type, linked entries and option bytes, and whatever the type
// table names, the spawner returns in bounded time with the stack balanced,
// writes nothing in low RAM, leaves the dormant and home lists well linked,
// and gives back either nothing or the block the class init built, stamped
// with its entry; a table word that is no case label ends in the jump-table
// report and nothing else.
//
// Input: the entry count (low 3 bits + 1), the index, the home list the
// inits link into (0-3: enemies, actors, the third list, none), a byte whose
// bit 0 makes the allocation fail, 4 bytes picking the type table's words
// (cycled: the 26 case labels, the no-object label, a word that is no label),
// then up to 256 bytes of the entry.
#include <cstring>
#include <string>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 spawn = 0x800641e8;
constexpr u32 entry_table = 0x800ff624;
constexpr u32 entry_count = 0x800ff628;
constexpr u32 pointers = 0x80170000;
constexpr u32 entries = 0x80171000;
constexpr u32 type_table = 0x800a3400;
constexpr u32 record = 0x80180000;  // the class record the inits store
constexpr u32 empty_method = 0x80022894;
constexpr u32 stack_top = 0x801fff00;
constexpr u32 low_end = 0x1000;
constexpr u8 untouched = 0xA5;
const u32 heads[] = {0x800ff4e8, 0x800ff5dc, 0x800ff204, 0};
constexpr u32 dormant = 0x800ff5e0;

const u32 labels[] = {0x800642f4, 0x8006431c, 0x80064344, 0x8006436c, 0x80064394, 0x800643bc, 0x800643e4,
                      0x80064410, 0x80064438, 0x80064464, 0x8006448c, 0x800644b4, 0x800644dc, 0x80064504,
                      0x8006452c, 0x80064554, 0x8006457c, 0x800645ac, 0x800645dc, 0x80064610, 0x80064644,
                      0x80064684, 0x800646ac, 0x800646d4, 0x800646fc, 0x80064724, 0x80064794, 0x800642f8};
const u32 inits[] = {0x8004e35c, 0x800590dc, 0x80053ab4, 0x80055f14, 0x80049f24, 0x8007488c, 0x800737a0,
                     0x80071cec, 0x80057fac, 0x8004d604, 0x8005b3e0, 0x800408a0, 0x8004509c, 0x8003d41c,
                     0x80047a9c, 0x80018e74, 0x800196d4, 0x80019da0, 0x8001a2e8, 0x8005a630, 0x8003b964,
                     0x80061bd4, 0x800620b8, 0x80061dc8};

u32 home = 0;
u32 built = 0;
bool allocation_fails = false;

// A list at `head` whose previous links agree with its next links, within
// `max` objects.
bool well_linked(u32 head, u32 max = 64) {
    u32 previous = 0, n = 0;
    for (u32 o = ram_read32(head); o != 0; o = ram_read32(o + 28)) {
        if (ram_read32(o + 48) != previous || ++n > max) return false;
        previous = o;
    }
    return true;
}

bool on_list(u32 head, u32 object) {
    u32 n = 0;
    for (u32 o = ram_read32(head); o != 0 && n < 64; o = ram_read32(o + 28), n++)
        if (o == object) return true;
    return false;
}

std::vector<u8> input(u8 count, u8 index, u8 home_pick, u8 flags, std::vector<u8> picks, const std::vector<u8>& entry) {
    FuzzWriter w;
    w.byte(count);
    w.byte(index);
    w.byte(home_pick);
    w.byte(flags);
    picks.resize(4, 0);
    for (u8 p : picks) w.byte(p);
    w.append(entry.data(), entry.size());
    return w.bytes;
}

std::vector<u8> object_entry(u16 kind, u16 type, std::vector<u16> links, std::vector<u8> options) {
    std::vector<u8> b = {u8(kind), u8(kind >> 8), u8(type), u8(type >> 8), 0x34, 0x12, u8(links.size()), 0};
    for (u16 l : links) {
        b.push_back(u8(l));
        b.push_back(u8(l >> 8));
    }
    for (u8 o : options) b.push_back(o);
    b.push_back(0xff);
    while (b.size() % 4) b.push_back(0);
    for (int i = 0; i < 12; i++) b.push_back(u8(i));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        fuzz_catch_fatal_reports();
        for (u32 init : inits) {
            seam_replace(init, [](CpuContext* x) {
                const u32 o = x->r[4];
                built = o;
                ram_write32(o + 68, record);
                ram_write16(o + 78, 0x12);
                if (home != 0) {
                    const u32 first = ram_read32(home);
                    ram_write32(o + 28, first);
                    ram_write32(o + 48, 0);
                    if (first != 0) ram_write32(first + 48, o);
                    ram_write32(home, o);
                }
                x->r[2] = o;
            });
        }
        seam_replace(0x800625ac, [](CpuContext* x) {  // the allocation: a cleared block, or none
            static u32 next = 0x80190000;
            if (allocation_fails) {
                x->r[2] = 0;
                return;
            }
            next = next >= 0x801c0000 ? 0x80190000 : next;
            for (u32 i = 0; i < x->r[4] && i < 0x1000; i += 4) ram_write32(next + i, 0);
            x->r[2] = next;
            next += 0x1000;
        });
        return c;
    }();
    FuzzReader r{data, size};
    const u32 count = (r.byte() & 7) + 1;
    const u32 index = r.byte();
    home = heads[r.byte() & 3];
    allocation_fails = r.byte() & 1;
    const std::vector<u8> picks = r.bytes(4);
    const std::vector<u8> entry = r.bytes(256);

    std::memset(ram, untouched, low_end);
    for (u32 a = entries; a < entries + 0x200; a += 4) ram_write32(a, 0xffffffff);
    for (u32 i = 0; i < entry.size(); i++) ram_write8(entries + i, entry[i]);
    ram_write32(entry_table, pointers);
    ram_write32(entry_count, count);
    for (u32 i = 0; i < 8; i++) ram_write32(pointers + 4 * i, entries);
    for (u32 i = 0; i < 210; i++)
        ram_write32(type_table + 4 * i, labels[picks.empty() ? 26 : picks[i % picks.size()] % std::size(labels)]);
    for (u32 k = 0; k < 16; k++) {
        ram_write32(record + 8 * k, 0);
        ram_write32(record + 8 * k + 4, empty_method);
    }
    for (u32 h : heads)
        if (h != 0) ram_write32(h, 0);
    ram_write32(dormant, 0);
    built = 0;
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    ctx->r[4] = index;
    try {
        call_mips(ctx, spawn);
    } catch (const FuzzFatal& f) {
        FUZZ_CHECK(f.message.find("jump table at 800642EC: target 800642F8") != std::string::npos, "fatal report: %s",
                   f.message.c_str());
        return 0;
    }
    const u32 o = ctx->r[2];
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the spawn", ctx->r[29]);
    FUZZ_CHECK(index < count || o == 0, "index %u past %u entries made %08X", index, count, o);
    FUZZ_CHECK(o == 0 || o == built, "result %08X is not the block built (%08X)", o, built);
    if (o != 0) {
        FUZZ_CHECK(ram_read16(o + 214) == index, "entry index %04X stamped for %u", ram_read16(o + 214), index);
        const bool asleep = ram_read16(o + 78) & 1;
        FUZZ_CHECK(asleep == on_list(dormant, o), "asleep %d but on the dormant list %d", asleep, on_list(dormant, o));
        FUZZ_CHECK(!asleep || ram_read32(o + 72) == home, "home list %08X, not %08X", ram_read32(o + 72), home);
        FUZZ_CHECK(asleep || home == 0 || on_list(home, o), "awake but not on its home list");
    }
    for (u32 h : heads)
        if (h != 0) FUZZ_CHECK(well_linked(h), "list %08X badly linked", h);
    FUZZ_CHECK(well_linked(dormant), "dormant list badly linked");
    for (u32 a = 0; a < low_end; a++) FUZZ_CHECK(ram_read8(a) == untouched, "low byte %08X written", a);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"kind1_asleep", input(3, 1, 0, 0, {0}, object_entry(1, 200, {}, {}))},
        {"kind1_awake", input(3, 2, 1, 0, {22}, object_entry(1, 205, {3, 4}, {2, 4}))},
        {"kind7_no_distance", input(1, 0, 2, 0, {18, 19}, object_entry(7, 300, {1}, {4, 1}))},
        {"no_home", input(2, 0, 3, 0, {5}, object_entry(1, 409, {}, {9}))},
        {"pool_case_fails", input(2, 1, 0, 1, {20}, object_entry(1, 250, {}, {}))},
        {"no_object", input(2, 1, 0, 0, {26}, object_entry(1, 250, {}, {}))},
        {"not_a_label", input(2, 1, 0, 0, {27}, object_entry(1, 250, {}, {}))},
        {"ground", input(4, 3, 0, 0, {}, {5, 0, 9, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
                                          1, 0, 0, 0, 7, 0})},
        {"index_past", input(1, 5, 0, 0, {0}, object_entry(1, 200, {}, {}))},
        {"no_end_of_options", input(1, 0, 0, 0, {0}, std::vector<u8>{1, 0, 200, 0, 0, 0, 0, 0, 2, 4, 1, 3})},
        {"many_links", input(1, 0, 0, 0, {0}, object_entry(1, 200, std::vector<u16>(100, 1), {2}))},
    };
}
