// The game's bank loader over a bank file from the disc: whatever the file
// holds, the loader either refuses it and keeps no heap block and no bank,
// or opens it with its header kept in a block no larger than the file; it
// writes nothing past the block it was given.
//
// Input: the bank file.
#include <cstring>

#include "game/sound/seq_reset.h"
#include "game/sound/seq_words.h"
#include "game/sound/sound_bank.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace {

using namespace spu_test;

constexpr u32 block = 0x80120000;
constexpr u32 room = 0x14000;  // the longest file taken
constexpr u32 guard = 0x1000;
constexpr u32 out_word = 0x801f0100;
constexpr u32 name_at = 0x801f0000;
constexpr u8 untouched = 0xA5;

struct Loader {
    std::vector<u8> file;
    u32 destination = 0, allocated = 0, kept = 0;
    bool held = false;
};
Loader loader;

void doubles_install() {
    seam_replace(0x8006b04c, [](CpuContext* c) { c->r[2] = u32((loader.file.size() + 2047) / 2048 * 2048); });
    seam_replace(0x8006b234, [](CpuContext* c) { loader.destination = c->r[4]; });
    seam_replace(0x8006b44c, [](CpuContext*) {
        u32 sectors = u32((loader.file.size() + 2047) / 2048 * 2048);
        for (u32 i = 0; i < sectors; i++) ram_write8(loader.destination + i, i < loader.file.size() ? loader.file[i] : 0);
    });
    seam_replace(0x8006b864, [](CpuContext* c) {
        FUZZ_CHECK(!loader.held, "a second block asked for");
        loader.allocated = loader.kept = c->r[4];
        loader.held = true;
        c->r[2] = block;
    });
    seam_replace(0x8006bd14, [](CpuContext* c) {
        FUZZ_CHECK(c->r[4] == block && c->r[5] <= loader.kept, "block shrunk to %u of %u", c->r[5], loader.kept);
        loader.kept = c->r[5];
    });
    seam_replace(0x8006bc20, [](CpuContext* c) {
        FUZZ_CHECK(c->r[4] == block && loader.held, "block %08X freed", c->r[4]);
        loader.held = false;
    });
}

std::vector<u8> bank(u16 programs, u32 data_bytes, u16 sample_units) {
    std::vector<u8> f(0xa20 + 0x200 * programs + data_bytes, 0);
    f[0] = 0x70, f[1] = 0x42, f[2] = 0x41, f[3] = 0x56, f[4] = 5;
    f[0x12] = u8(programs), f[0x13] = u8(programs >> 8);
    f[0x16] = 1;
    for (u32 p = 0; p < programs; p++) f[32 + 16 * p] = 1;
    size_t sizes = 32 + 16 * 128 + 512 * programs + 2;
    f[sizes] = u8(sample_units), f[sizes + 1] = u8(sample_units >> 8);
    u32 total = u32(f.size());
    for (int i = 0; i < 4; i++) f[0x0c + i] = u8(total >> (8 * i));
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = started();
        doubles_install();
        return c;
    }();
    ram_write32(spulib::spu_transfer_idle, 1);
    run(ctx, seq_voice_table_init_addr, 24);  // every bank closed, sound RAM free
    ctx->r[29] = 0x801fff00;
    put_text(name_at, "BANK.VAB");

    loader.file.assign(data, data + std::min<size_t>(size, room));
    loader.held = false;
    std::memset(ram + (block & ram_mask), untouched, room + 2048 + 64 + guard);
    ram_write32(out_word, 0xDEADBEEF);

    const u32 id = run(ctx, sound_bank_file_load_addr, name_at, out_word);
    const u32 end = block + loader.allocated;
    for (u32 a = end; a < end + guard; a++) FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X past the block written", a);
    if (s32(id) < 0) {
        FUZZ_CHECK(!loader.held, "a refused bank kept its block");
        FUZZ_CHECK(ram_read32(out_word) == 0, "a refused bank left %08X as its block", ram_read32(out_word));
        for (u32 b = 0; b < 16; b++) FUZZ_CHECK(ram_read8(seq::bank_status + b) == 0, "a refused bank kept slot %u", b);
    } else {
        FUZZ_CHECK(id == 0, "bank id %u", id);
        FUZZ_CHECK(loader.held && ram_read32(out_word) == block, "the block not kept");
        FUZZ_CHECK(ram_read8(seq::bank_status) == 1, "the bank not open");
        FUZZ_CHECK(loader.kept <= loader.file.size() + 2047, "header of %u bytes from a %zu-byte file", loader.kept,
                   loader.file.size());
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"one_program", bank(1, 64, 8)},
        {"no_programs", bank(0, 64, 8)},
        {"two_programs_padded", bank(2, 6384, 8)},
        {"header_past_the_file", [] {
             std::vector<u8> f = bank(1, 64, 8);
             f[0x12] = 40;
             return f;
         }()},
        {"wrong_magic", std::vector<u8>{0x70, 0x42, 0x41, 0x57, 5}},
        {"empty", {}},
    };
}
