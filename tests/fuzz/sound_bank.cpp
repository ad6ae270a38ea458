// The sound chip library's bank open over a bank's header image from the
// disc: whatever the image holds, the open either refuses it and gives back
// the slot, the transfer flag and sound RAM, or places its samples inside
// sound RAM; it writes nothing of the image but its program records' tone
// blocks and sample addresses, and nothing around the image.
//
// Input: the header image.
#include <cstring>

#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace {

using namespace spu_test;

constexpr u32 image = 0x80140000;
constexpr u32 room = 0x11000;  // the largest image the open can read: 128 programs, 128 tone blocks, the sizes
constexpr u32 guard = 0x1000;
constexpr u8 untouched = 0xA5;

std::vector<u8> bank(u32 letter, s32 version, u16 programs, const std::vector<u16>& sizes) {
    u32 capacity = letter == 0x70 && version >= 5 ? 128 : 64;
    std::vector<u8> b(32 + 16 * capacity + 512 * programs + 2 * sizes.size(), 0);
    auto put = [&](size_t at, u32 v, int n) {
        for (int i = 0; i < n; i++) b[at + i] = u8(v >> (8 * i));
    };
    put(0, 0x56414200 | letter, 4);
    put(4, u32(version), 4);
    put(18, programs, 2);
    b[22] = u8(sizes.size() - 1);
    for (u32 p = 0; p < programs && p < capacity; p++) b[32 + 16 * p] = u8(p % 3);
    for (size_t i = 0; i < sizes.size(); i++) put(32 + 16 * capacity + 512 * programs + 2 * i, sizes[i], 2);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = started();
    // Every slot free, the flag free, sound RAM unused.
    for (u32 s = 0; s < bank_slots; s++) ram_write8(spu_bank_state + s, 0);
    ram_write16(spu_bank_count, 0);
    ram_write32(spu_transfer_idle, 1);
    run(ctx, spu_ram_table_init_addr, seq_ram_table_limit, seq_ram_table);
    ctx->r[29] = 0x801fff00;

    const u32 length = u32(std::min<size_t>(size, room));
    std::memset(ram + ((image - guard) & ram_mask), untouched, room + 2 * guard);
    std::memset(ram + (image & ram_mask), 0, room);
    if (length) std::memcpy(ram + (image & ram_mask), data, length);
    std::vector<u8> before(ram + (image & ram_mask), ram + (image & ram_mask) + room);

    const u32 slot = run(ctx, spu_bank_open_addr, image, 0xFFFF);
    const u32 capacity = ram_read16(spu_bank_capacity);
    for (u32 a = 0; a < guard; a++) {
        FUZZ_CHECK(ram_read8(image - guard + a) == untouched, "byte %08X before the image written", image - guard + a);
        FUZZ_CHECK(ram_read8(image + room + a) == untouched, "byte %08X after the image written", image + room + a);
    }
    for (u32 off = 0; off < room; off++) {
        bool record_field = off >= 32 && off < 32 + 16 * capacity && (off - 32) % 16 >= 8;
        if (!record_field) FUZZ_CHECK(ram_read8(image + off) == before[off], "image byte +%u written", off);
    }
    if (slot == 0xFFFFFFFF) {
        FUZZ_CHECK(ram_read8(spu_bank_state) == 0 && ram_read16(spu_bank_count) == 0, "a refused bank kept its slot");
        FUZZ_CHECK(ram_read32(spu_transfer_idle) == 1, "a refused bank kept the transfer flag");
        FUZZ_CHECK(run(ctx, spu_ram_in_use_from_bytes_addr, 0) == 0, "a refused bank kept sound RAM");
    } else {
        FUZZ_CHECK(slot == 0, "slot %u", slot);
        FUZZ_CHECK(ram_read8(spu_bank_state) == 2 && ram_read16(spu_bank_count) == 1, "the slot not opened");
        const u32 at = ram_read32(spu_bank_sram_addr), bytes = ram_read32(spu_bank_data_size);
        FUZZ_CHECK(at >= 0x1010 && bytes <= 0x80000 - at, "samples at %05X for %u bytes", at, bytes);
        FUZZ_CHECK(capacity == 64 || capacity == 128, "capacity %u", capacity);
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<u16> many(200, 2);
    return {
        {"three_samples", bank(0x70, 5, 2, {0, 0x10, 0x20})},
        {"version_4", bank(0x70, 4, 64, {0, 0x100})},
        {"version_4_65_programs", bank(0x70, 4, 65, {0, 0x100})},
        {"samples_past_capacity", bank(0x71, 5, 1, many)},
        {"samples_past_sound_ram", bank(0x70, 5, 1, {0xFFFF, 0xFFFF})},
        {"no_samples", bank(0x70, 5, 1, {0})},
        {"wrong_magic", std::vector<u8>{0x70, 0x42, 0x41, 0x57, 5}},
    };
}
