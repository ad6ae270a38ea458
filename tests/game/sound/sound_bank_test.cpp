// The game's bank loader from the file on the disc to sound RAM: sizes, the
// header block, the level slot, the release, and refused banks.
#include <gtest/gtest.h>

#include "game/sound/sound_bank.h"
#include "tests/game/sound/sound_machine.h"

using namespace sound_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;
constexpr u32 out_word = 0x801f0100;

struct BankLoad {
    CpuContext* ctx = sound_machine();
    Disc disc;
    Heap heap;
    BankLoad() { disc_and_heap_install(disc, heap); }
};

// A 10,000-byte file of two programs: the sine as sample 1 and silence after it.
BankFile two_programs() {
    BankFile b;
    b.programs = {{Tone{}}, {Tone{}, Tone{}}};
    b.samples = {looped_sine_blocks(), std::vector<u8>(10000 - 3616 - 64, 0)};
    return b;
}

}  // namespace

TEST(SoundBankFileLoad, ReadsTheFileOpensTheHeaderAndSendsTheSamples) {
    BankLoad m;
    std::vector<u8> file = bank_file(two_programs());
    ASSERT_EQ(file.size(), 10000u);
    m.disc.files["LEVEL1.VAB"] = file;
    u32 id = run(m.ctx, sound_bank_file_load_addr, name("level1.vab"), out_word);

    EXPECT_EQ(id, 0u);
    EXPECT_EQ(m.heap.allocs, std::vector<u32>{10240 + 64});
    EXPECT_EQ(m.heap.shrinks, std::vector<u32>{3616});
    EXPECT_TRUE(m.heap.frees.empty());
    EXPECT_EQ(ram_read32(out_word), heap_base);
    EXPECT_EQ(ram_read32(heap_base + 0x0c), 10016u);  // 6,384 bytes of samples rounded up to 6,400
    EXPECT_EQ(ram_read8(sq::bank_status + 0), 1u);    // open, its samples sent
    EXPECT_EQ(ram_read32(sq::bank_headers), heap_base);
    // The samples went from block + 3,616: the sine is in sound RAM where
    // program record 0 says sample 1 starts.
    u32 sram = ram_read16(heap_base + 32 + 12) * 8u;
    std::vector<u8> sine = looped_sine_blocks();
    for (size_t i = 0; i < sine.size(); i++) ASSERT_EQ(spu.ram[sram + i], sine[i]) << i;
}

TEST(SoundBankFileLoad, AFileWithNoProgramsHasTheShortestHeader) {
    BankLoad m;
    BankFile b;
    b.samples = {looped_sine_blocks()};
    m.disc.files["EMPTY.VAB"] = bank_file(b);
    EXPECT_EQ(run(m.ctx, sound_bank_file_load_addr, name("EMPTY.VAB"), out_word), 0u);
    EXPECT_EQ(m.heap.shrinks, std::vector<u32>{2592});
    EXPECT_EQ(ram_read32(heap_base + 0x0c), 2592u + 64);
}

// A refused bank keeps no heap block, and the level slot holds a negative id
// and no block: a header the library refuses, a name the disc does not hold
// (size 0) and a file shorter than the header its program count gives.
TEST(SoundBankFileLoad, RefusedBanksKeepNoBlock) {
    struct Case {
        const char* what;
        std::vector<u8> file;  // empty: not on the disc
        size_t allocs;
    };
    std::vector<u8> bad_magic = bank_file(sine_bank());
    bad_magic[2] = 'X';
    std::vector<u8> short_file = bank_file(sine_bank());
    put(short_file, 0x12, 40, 2);  // 40 programs: a header of 23,072 bytes in a 4,096-byte file
    const Case cases[] = {{"refused header", bad_magic, 1}, {"missing", {}, 0}, {"short", short_file, 1}};
    for (const Case& c : cases) {
        BankLoad m;
        if (!c.file.empty()) m.disc.files["BANK.VAB"] = c.file;
        ram_write32(sq::level_bank_block, 0xDEADBEEF);
        run(m.ctx, sound_bank_load_addr, name("BANK"));
        EXPECT_TRUE(s32(ram_read32(sq::level_bank_id)) < 0) << c.what;  // the negative id is stored
        EXPECT_EQ(m.heap.allocs.size(), c.allocs) << c.what;
        EXPECT_TRUE(m.heap.blocks.empty()) << c.what;
        EXPECT_EQ(ram_read32(sq::level_bank_block), 0u) << c.what;
        for (u32 b = 0; b < 16; b++) EXPECT_EQ(ram_read8(sq::bank_status + b), 0u) << c.what;
    }
}

TEST(SoundBankLoad, AppendsTheExtensionAndFillsTheLevelSlot) {
    BankLoad m;
    m.disc.files["FOREST.VAB"] = bank_file(sine_bank());
    run(m.ctx, sound_bank_load_addr, name("FOREST"));
    EXPECT_EQ(m.disc.asked, std::vector<std::string>{"FOREST.VAB"});
    EXPECT_EQ(ram_read32(sq::level_bank_id), 0u);
    EXPECT_EQ(ram_read32(sq::level_bank_block), heap_base);

    // 19 characters fill the buffer with ".VAB" and the NUL; 20 do not fit.
    const std::string nineteen = "ABCDEFGHIJKLMNOPQRS";
    m.disc.files[nineteen + ".VAB"] = bank_file(sine_bank());
    run(m.ctx, sound_bank_load_addr, name(nineteen));
    EXPECT_EQ(m.disc.asked.back(), nineteen + ".VAB");
    EXPECT_EQ(ram_read32(sq::level_bank_id), 1u);

    size_t asked = m.disc.asked.size();
    run(m.ctx, sound_bank_load_addr, name(nineteen + "T"));
    EXPECT_EQ(m.disc.asked.size(), asked);  // nothing read
    EXPECT_EQ(ram_read32(sq::level_bank_id), minus_one);
}

TEST(SoundBankRelease, ClosesTheLevelBankOnceAndLeavesEmptySlots) {
    BankLoad m;
    m.disc.files["CAVE.VAB"] = bank_file(sine_bank());
    run(m.ctx, sound_bank_load_addr, name("CAVE"));
    ASSERT_EQ(ram_read8(sq::bank_status), 1u);

    run(m.ctx, sound_bank_release_addr);
    EXPECT_EQ(ram_read8(sq::bank_status), 0u);
    EXPECT_EQ(m.heap.frees, std::vector<u32>{heap_base});
    EXPECT_EQ(ram_read32(sq::level_bank_id), minus_one);
    EXPECT_EQ(ram_read32(sq::level_bank_block), 0u);

    run(m.ctx, sound_bank_release_addr);  // the second does nothing
    EXPECT_EQ(m.heap.frees.size(), 1u);

    ram_write32(sq::level_bank_id, 0xFFFFFFFE);  // a refused load's id
    ram_write32(sq::level_bank_block, 0x80123400);
    run(m.ctx, sound_bank_release_addr);
    EXPECT_EQ(m.heap.frees.size(), 1u);
    EXPECT_EQ(ram_read32(sq::level_bank_id), 0xFFFFFFFEu);
    EXPECT_EQ(ram_read32(sq::level_bank_block), 0x80123400u);
}
