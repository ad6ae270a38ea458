// A level script as the disc brings it, run by the interpreter with an opcode
// table whose words the input picks among the interpreter's labels (the
// disc's own table is not known here). The callees of other subsystems do
// nothing; the owner entry (kind 6) may have a script record, its list holds
// a light-object entry and an object entry; a camera object and a player may
// be there. Whatever the script holds, the run returns with the stack
// balanced, and nothing is written outside the game words the handlers set,
// the camera object, the player, the heap and the stack: not the script, not
// the level. After the script the RAM holds {255, 0xffff} halfword pairs, so
// a run, a skip or a box list that reads past the script ends there.
//
// Input: a flags byte (bit 0 load-now, bit 1 a camera, bit 2 a player, bit 3
// a record), the record's count, limit byte and activations left (u16), 64
// bytes picking the labels of the opcode table (opcode o takes pick o % 64),
// then the script's bytes.
#include <cstring>
#include <utility>
#include <vector>

#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "game/object_core/script_records.h"
#include "game/script/script_run.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

#define SCRIPT_FUZZ_LABEL(owner, label) label,
constexpr u32 labels[] = {script_run_LABELS(SCRIPT_FUZZ_LABEL, SCRIPT_FUZZ_LABEL)};
#undef SCRIPT_FUZZ_LABEL
constexpr u32 label_count = sizeof(labels) / sizeof(labels[0]);

constexpr u32 level = 0x80150000;
constexpr u32 script_start = 0x80170000;
constexpr u32 script_max = 2048;
constexpr u32 camera = 0x80169000;
constexpr u32 player = 0x80168000;
constexpr u32 object_block = 0x80120000;  // what the object allocation gives
constexpr u32 heap_start = 0x80110000;
constexpr u32 heap_end = 0x80130000;
constexpr u32 stack_top = 0x801fff00;
constexpr u32 stack_reach = 0x40000;

// Callees of other subsystems: the messages, progress, model sets, music and
// sound, the level end, boxes, script objects, draw distance, the player, the
// camera, XA and voices, objects and effects of entries, world objects.
constexpr u32 quiet_callees[] = {
    0x8001b708, 0x8001b788, 0x800189ec, 0x8006f29c, 0x8006f7d8, 0x8006edd4, 0x8006ed70, 0x80069bc4,
    0x80069df0, 0x8006a294, 0x8006a490, 0x8006a428, 0x8006a3c4, 0x8006a334, 0x800174a8, 0x80067c20,
    0x80067ccc, 0x80076c10, 0x80076b78, 0x80076bc4, 0x8007d76c, 0x8005f62c, 0x8005e708, 0x80078728,
    0x8007851c, 0x800785d8, 0x80078618, 0x8007865c, 0x800786a0, 0x800786e4, 0x8007749c, 0x800774a4,
    0x800774ac, 0x800774b4, 0x80077624, 0x8002fb18, 0x8002fbe4, 0x8002fd2c, 0x800641e8, 0x8001f6a0,
    0x8001f718, 0x8001e740, 0x8006e0d0,
};

// The RAM offsets a run may change, in address order.
const std::pair<u32, u32> writable[] = {
    {0x800a71fc & ram_mask, (0x800a71fc & ram_mask) + 80},  // checkpoint names
    {0x800ff000 & ram_mask, 0x80100000 & ram_mask},        // the game's small words
    {heap_start & ram_mask, heap_end & ram_mask},
    {player & ram_mask, (player & ram_mask) + 0x400},
    {camera & ram_mask, (camera & ram_mask) + 0x400},
    {(stack_top & ram_mask) - stack_reach, stack_top & ram_mask},
};

u32 first_stray_write(const std::vector<u8>& before) {
    u32 from = 0;
    auto check = [&](u32 to) -> u32 {
        if (std::memcmp(ram + from, before.data() + from, to - from) != 0)
            for (u32 a = from; a < to; a++)
                if (ram[a] != before[a]) return a;
        return ram_size;
    };
    for (auto [start, end] : writable) {
        if (u32 a = check(start); a != ram_size) return a;
        from = end;
    }
    return check(ram_size);
}

std::vector<u8> before(ram_size);

// The level: entry 0 (kind 6, id 0x77) owns the script, its list {1, 2};
// entry 1 is a light-object entry (kind 10), entry 2 an object entry (kind 1).
void level_put() {
    const u32 table = level + 12;
    const u32 e0 = level + 0x40, e1 = level + 0x60, e2 = level + 0x80;
    ram_write32(table, e0);
    ram_write32(table + 4, e1);
    ram_write32(table + 8, e2);
    ram_write32(0x800ff624, table);
    ram_write32(0x800ff628, 3);
    ram_write16(e0, 6);
    ram_write16(e0 + 2, 2);
    ram_write16(e0 + 4, 1);
    ram_write16(e0 + 6, 2);
    ram_write32(e0 + 8, 0x77);
    ram_write16(e1, 10);
    ram_write16(e2, 1);
}

std::vector<u8> input(u8 flags, u8 count, u8 limit_set, u16 left, const std::vector<u8>& picks,
                      const std::vector<u16>& halves) {
    FuzzWriter w;
    w.byte(flags);
    w.byte(count);
    w.byte(limit_set);
    w.u16le(left);
    std::vector<u8> p = picks;
    p.resize(64, 0);
    for (u8 b : p) w.byte(b);
    for (u16 h : halves) w.u16le(h);
    return w.bytes;
}

// Picks that give label i to opcode i + 2 (label 0 is the loop head).
std::vector<u8> identity_picks() {
    std::vector<u8> p;
    for (u32 i = 0; i < 64; i++) p.push_back(u8((i + 2) % label_count));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        fuzz_catch_fatal_reports();
        for (u32 a : quiet_callees) seam_replace(a, [](CpuContext* x) { x->r[2] = 0; });
        seam_replace(0x800625ac, [](CpuContext* x) { x->r[2] = object_block; });  // object_alloc_clear
        seam_replace(heap_fatal_stop_addr, [](CpuContext*) { throw FuzzFatal{"heap exhausted"}; });
        return c;
    }();
    FuzzReader r{data, size};
    const u8 flags = r.byte();
    const u8 count = r.byte(), limit_set = r.byte();
    const u16 left = r.u16le();
    const std::vector<u8> picks = r.bytes(64);
    const std::vector<u8> body = r.bytes(script_max);

    std::memset(ram, 0, ram_size);
    ram_write32(heap::pool_bounds + 0, heap_start);
    ram_write32(heap::pool_bounds + 4, heap_start + 0x10000);
    ram_write32(heap::pool_bounds + 8, heap_start + 0x10000);
    ram_write32(heap::pool_bounds + 12, heap_end);
    ctx->r[29] = stack_top;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, heap_init_addr);
    for (u32 o = 2; o < 178; o++)
        ram_write32(0x800a3748 + 4 * (o - 2), labels[picks.empty() ? 0 : picks[o % picks.size()] % label_count]);
    level_put();
    ram_write32(0x800ff620, 0xffff);
    if (flags & 2) ram_write32(0x800ff904, camera);
    if (flags & 4) ram_write32(0x800ff5a0, player);
    if (flags & 8) {
        ctx->r[4] = 0x77;
        ctx->r[5] = 0;
        ctx->r[6] = script_start;
        call_mips(ctx, script_record_create_addr);
        const u32 record = ctx->r[2];
        ram_write8(record + 6, limit_set);
        ram_write8(record + 7, count);
        ram_write16(record + 8, left);
    }
    for (u32 i = 0; i < body.size(); i++) ram_write8(script_start + i, body[i]);
    for (u32 a = (script_start + u32(body.size()) + 3) & ~3u; a < script_start + script_max + 0x100; a += 4) {
        ram_write16(a, 255);
        ram_write16(a + 2, 0xffff);
    }
    std::memcpy(before.data(), ram, ram_size);

    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    ctx->r[4] = script_start;
    ctx->r[5] = 0;
    ctx->r[6] = flags & 1;
    try {
        call_mips(ctx, script_run_addr);
    } catch (const FuzzFatal&) {
        return 0;  // a cycle of activations or an exhausted heap: refused with a report
    }
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the run", ctx->r[29]);
    FUZZ_CHECK(ctx->r[31] == 0x80001000, "ra %08X after the run", ctx->r[31]);
    const u32 stray = first_stray_write(before);
    FUZZ_CHECK(stray == ram_size, "byte %08X written", 0x80000000 | stray);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u8> id = identity_picks();
    // Opcode of label i under the identity picks: i + 2.
    auto o = [](u32 label) -> u16 {
        for (u32 i = 0; i < label_count; i++)
            if (labels[i] == label) return u16(i + 2);
        return 1;
    };
    return {
        {"end_only", input(0, 0, 0, 0, id, {0xffff})},
        {"words", input(6, 0, 0, 0, id, {o(0x80065a48), 7, o(0x80065a5c), 0xfff8, o(0x80065d00), 3,
                                          o(0x8006573c), o(0x800657e4), 1, 2, 3, 0xffff})},
        {"checkpoints", input(0, 0, 0, 0, id, {o(0x800654a8), 'a', 'b' | 'c' << 8, 0, 0, o(0x80065520), 'A',
                                                0xffff})},
        {"boxes", input(0, 0, 0, 0, id, {o(0x80065614), 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 255,
                                          o(0x800656a0), 1, 255, 0xffff})},
        {"blocks", input(8, 2, 0, 0, id, {o(0x80065908), 2, o(0x80065a48), 1, 149, o(0x80065908), 3, 13, 149,
                                           149, o(0x80065950), 2, o(0x80065970), o(0x80065970), 0xffff})},
        {"camera_player", input(6, 0, 0, 0, id, {o(0x80065aa4), 1, 2, o(0x80065b10), 0xffff, 3, o(0x80065c18),
                                                  0xffff, o(0x80065d60), 1, 2, o(0x80065d88), o(0x80065898), 4,
                                                  0xffff})},
        {"lists", input(9, 0, 0, 0, id, {o(0x800659c8), o(0x800659e4), o(0x800659fc), 1, o(0x80065a10),
                                          o(0x80065a24), o(0x80065970), 0xffff})},
        {"group_and_strings", input(1, 0, 0, 0, id, {o(0x80065760), 0, 0x1234, 0x5678, 1, 2, 3, o(0x80065588),
                                                      'x', o(0x800655ec), 'y' | 'z' << 8, 0, o(0x80065a38), 0,
                                                      0xffff})},
    };
}
