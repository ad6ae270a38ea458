// Sound banks on the real SPU, DMA and interrupt library: the header image's
// checks, slots, program numbering, sample placement and addresses, the
// transfer with its flag, the wait ended by the channel's completion, and a
// looped sine that plays at its pitch from where its bank put it.
#include <gtest/gtest.h>

#include <vector>

#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/spu_lib1/spu_transfer_flag.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/support/call_trace.h"

using namespace spu_test;

namespace {

constexpr u32 none = 0xFFFFFFFF;
u32 open(CpuContext* ctx, u32 slot) { return run(ctx, spu_bank_open_addr, image, slot); }

struct Slots {
    std::vector<u8> state;
    u32 count, idle;
    bool operator==(const Slots&) const = default;
};
Slots slots_now() {
    Slots s{{}, ram_read16(spu_bank_count), ram_read32(spu_transfer_idle)};
    for (u32 i = 0; i < 16; i++) s.state.push_back(ram_read8(spu_bank_state + i));
    return s;
}

}  // namespace

TEST(SpuBankOpen, PlacesTheSamplesAndWritesTheirAddressesIntoTheProgramRecords) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.sizes = {0, 0x10, 0x20};
    bank_lay_out(b);
    EXPECT_EQ(open(ctx, 0xFFFF), 0u);  // -1 as a halfword
    EXPECT_EQ(ram_read32(spu_bank_sram_addr), 0x1010u);
    EXPECT_EQ(ram_read32(spu_bank_data_size), 0x180u);
    EXPECT_EQ(sample_entry(0), 0x0202u);
    EXPECT_EQ(sample_entry(1), 0x0212u);
    EXPECT_EQ(sample_entry(2), 0x0232u);
    EXPECT_EQ(ram_read16(programs_at() + 16 + 14), 0u);
    EXPECT_EQ(ram_read32(spu_bank_headers), image);
    EXPECT_EQ(ram_read32(spu_bank_programs), image + 32);
    EXPECT_EQ(ram_read32(spu_bank_tones), image + 32 + 16 * 128);
    EXPECT_EQ(ram_read16(spu_bank_capacity), 128u);
    EXPECT_EQ(ram_read8(spu_bank_state), 2u);
    EXPECT_EQ(ram_read16(spu_bank_count), 1u);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 0u);  // the open holds the transfer flag
    EXPECT_EQ(ram_read32(seq_ram_table), 0x1010u);  // the block in use
}

TEST(SpuBankOpen, ProgramsAreNumberedByTheRecordsWithTonesBeforeThem) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.programs = 4;
    b.tone_counts = {0, 3, 0, 2, 0, 1};
    bank_lay_out(b);
    EXPECT_EQ(open(ctx, 0), 0u);
    const u32 expected[] = {0, 0, 1, 1, 2, 2};
    for (u32 r = 0; r < 6; r++) EXPECT_EQ(ram_read32(programs_at() + 16 * r + 8), expected[r]) << r;
    EXPECT_EQ(ram_read32(programs_at() + 16 * 127 + 8), 3u);  // records beyond the count too
    EXPECT_EQ(ram_read32(programs_at() + 16 * 128 + 8), 0u);  // the first tone record is not one
}

TEST(SpuBankOpen, CapacityAndSizeUnitFollowTheLetterAndTheVersion) {
    struct Case {
        u32 letter;
        s32 version;
        u16 programs;
        u32 slot;  // answer
        u32 capacity;
        u32 data_size;
    };
    const Case cases[] = {
        {0x70, 5, 128, 0, 128, 0x180},   {0x70, 6, 1, 0, 128, 0x180},  {0x70, 4, 64, 0, 64, 0xC0},
        {0x70, 4, 65, none, 64, 0},      {0x71, 5, 1, 0, 64, 0x180},   {0x71, 5, 65, none, 64, 0},
        {0x70, -1, 1, 0, 64, 0xC0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = bank_machine();
        BankSpec b;
        b.letter = c.letter;
        b.version = c.version;
        b.programs = c.programs;
        b.sizes = {0, 0x10, 0x20};
        bank_lay_out(b);
        Slots before = slots_now();
        EXPECT_EQ(open(ctx, 0xFFFF), c.slot) << c.letter << " " << c.version << " " << c.programs;
        EXPECT_EQ(ram_read16(spu_bank_capacity), c.capacity);
        if (c.slot == none) {
            EXPECT_EQ(slots_now(), before);  // slot, count and flag given back
            EXPECT_EQ(ram_read32(spu_bank_headers), image);
        } else {
            EXPECT_EQ(ram_read32(spu_bank_data_size), c.data_size);
        }
    }
}

TEST(SpuBankOpen, RefusalsLeaveEverySlotAsItWas) {
    struct Case {
        const char* what;
        u32 slot;
        std::vector<u8> states;
        u32 magic_letter_word;  // 0: a good image
    };
    const std::vector<u8> full(16, 1);
    const Case cases[] = {
        {"slot 16", 16, {}, 0},
        {"slot -2", 0xFFFE, {}, 0},
        {"a slot in use", 3, {0, 0, 0, 2}, 0},
        {"every slot in use", 0xFFFF, full, 0},
        {"a wrong magic", 0xFFFF, {}, 0x56414370},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = bank_machine();
        BankSpec b;
        bank_lay_out(b);
        if (c.magic_letter_word) ram_write32(image, c.magic_letter_word);
        for (size_t i = 0; i < c.states.size(); i++) ram_write8(spu_bank_state + u32(i), c.states[i]);
        Slots before = slots_now();
        EXPECT_EQ(open(ctx, c.slot), none) << c.what;
        EXPECT_EQ(slots_now(), before) << c.what;
        EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x202), 0u) << c.what;  // nothing placed
    }
}

TEST(SpuBankOpen, ASecondOpenWaitsForTheFirstBanksTransfer) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    bank_lay_out(b);
    EXPECT_EQ(open(ctx, 0xFFFF), 0u);
    Slots before = slots_now();
    EXPECT_EQ(open(ctx, 0xFFFF), none);
    EXPECT_EQ(slots_now(), before);
    EXPECT_EQ(run(ctx, spu_bank_transfer_addr, data_at(b), 0), 0u);
    EXPECT_EQ(run(ctx, spu_bank_transfer_wait_addr, 1), 1u);
    EXPECT_EQ(open(ctx, 0xFFFF), 1u);
    EXPECT_EQ(ram_read32(spu_bank_sram_addr + 4), 0x1010u + 0x80);
}

TEST(SpuBankOpen, PlacementFailuresGiveTheSlotBackOnce) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.sizes = {0x8000, 0x8000};  // 0x80000 bytes: more than the managed area
    bank_lay_out(b);
    ram_write16(spu_bank_count, 5);
    Slots before = slots_now();
    EXPECT_EQ(open(ctx, 0xFFFF), none);
    EXPECT_EQ(slots_now(), before);
    // The fixed placement of the address -1: undone like every failed open.
    b.sizes = {0, 0x10};
    bank_lay_out(b);
    EXPECT_EQ(run(ctx, spu_bank_open_at_addr, image, 2, 0xFFFFFFFF), none);
    EXPECT_EQ(slots_now(), before);
}

TEST(SpuBankOpenAt, SamplesMayEndExactlyAtTheEndOfSoundRam) {
    struct Case {
        u32 entry;  // the second MIPS entry runs the same code
        u32 addr;
        u32 slot;
    };
    for (Case c : {Case{spu_bank_open_at_addr, 0x80000 - 0x180, 4}, Case{0x80093830, 0x80000 - 0x180, 4},
                   Case{spu_bank_open_at_addr, 0x80000 - 0x178, none}}) {
        CpuContext* ctx = bank_machine();
        BankSpec b;
        b.sizes = {0, 0x10, 0x20};
        bank_lay_out(b);
        EXPECT_EQ(run(ctx, c.entry, image, 4, c.addr), c.slot) << std::hex << c.addr;
        if (c.slot == none) {
            EXPECT_EQ(ram_read8(spu_bank_state + 4), 0u);
            continue;
        }
        EXPECT_EQ(ram_read32(spu_bank_sram_addr + 16), c.addr);
        EXPECT_EQ(sample_entry(0), (0x80000 - 0x180) / 8);
        EXPECT_EQ(sample_entry(2), 0u);  // 0x10000 cut to 16 bits
        EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x202), 0u);  // nothing allocated
    }
}

// Two sample addresses go into each program record; a bank whose samples
// outnumber twice its capacity would write the rest over its tone records.
TEST(SpuBankOpen, SampleAddressesBeyondTheProgramRecordsAreDropped) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.letter = 0x71;  // 64 programs: room for 128 addresses
    b.sizes.assign(200, 2);
    bank_lay_out(b);
    u32 tones = image + 32 + 16 * 64;
    for (u32 a = tones; a < tones + 512; a += 4) ram_write32(a, 0xA5A5A5A5);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open(ctx, 0xFFFF), 0u);
    std::string log = testing::internal::GetCapturedStderr();
    for (u32 a = tones; a < tones + 512; a += 4) ASSERT_EQ(ram_read32(a), 0xA5A5A5A5u) << std::hex << a;
    EXPECT_EQ(sample_entry(127), (0x1010u + 128 * 16) / 8);
    EXPECT_EQ(ram_read32(spu_bank_data_size), 200u * 16);
    EXPECT_NE(log.find("sound bank in slot 0: 200 sample addresses for 64 program records; 72 dropped"),
              std::string::npos)
        << log;
}

TEST(SpuBankTransfer, MovesTheSamplesByDmaAndTheWaitEndsAtTheCompletion) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.sizes = {0, 0x40};  // 512 bytes
    bank_lay_out(b);
    for (u32 i = 0; i < 512; i++) ram_write8(data_at(b) + i, u8(i * 3 + 5));
    ASSERT_EQ(open(ctx, 0xFFFF), 0u);
    call_trace_start();
    EXPECT_EQ(run(ctx, spu_bank_transfer_addr, data_at(b), 0xFFFF0000), 0u);
    EXPECT_EQ(ram_read8(spu_bank_state), 1u);
    for (u32 i = 0; i < 512; i++) ASSERT_EQ(spu.ram[0x1010 + i], u8(i * 3 + 5)) << i;
    EXPECT_EQ(run(ctx, spu_bank_transfer_wait_addr, 0), 0u);  // the completion has not come
    EXPECT_EQ(ram_read32(spu_transfer_idle), 0u);
    EXPECT_EQ(run(ctx, spu_bank_transfer_wait_addr, 1), 1u);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 1u);
    bool completed = false;
    for (const TracedCall& c : call_trace())
        completed |= c.kind == CallKind::by_address && c.target == spu_dma_complete_addr && c.ra == 0x80086e80;
    EXPECT_TRUE(completed);  // through the interrupt library's DMA callback
    EXPECT_EQ(run(ctx, spu_bank_transfer_wait_addr, 0), 1u);  // from the flag alone
}

TEST(SpuBankTransfer, RefusesASlotNotWaitingForItsTransfer) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    bank_lay_out(b);
    EXPECT_EQ(run(ctx, spu_bank_open_at_addr, image, 2, 0x800), 2u);  // below the managed area
    struct Case {
        u32 slot;
        u32 state_after;
    };
    for (Case c : {Case{16, 2}, Case{1, 2}, Case{2, 2}}) {
        ram_write32(spu_transfer_idle, 0);
        EXPECT_EQ(run(ctx, spu_bank_transfer_addr, data_at(b), c.slot), none) << c.slot;
        EXPECT_EQ(ram_read8(spu_bank_state + 2), c.state_after);
        EXPECT_EQ(ram_read32(spu_transfer_idle), 1u);
    }
    EXPECT_EQ(dma.ch[4].chcr, 0u);
}

TEST(SpuTransferWrite, ClipsToTheManagedArea) {
    CpuContext* ctx = bank_machine();
    ram_write16(spu_transfer_addr, 0x202);
    EXPECT_EQ(run(ctx, spu_transfer_write_addr, 0x80100000, 0x80000), 0x7EFF0u);
    EXPECT_EQ(ram_read32(spu_dma_blocks), 0x1FC0u);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 0u);
    EXPECT_EQ(run(ctx, spu_transfer_write_addr, 0x80100000, 0x100), 0x100u);
}

TEST(SpuTransferAddrSet, RoundsUpWithinTheManagedArea) {
    CpuContext* ctx = bank_machine();
    struct Case {
        u32 addr, result, stored;
    };
    const Case cases[] = {{0x1011, 0x1018, 0x203}, {0x1010, 0x1010, 0x202}, {0x7FFF8, 0x7FFF8, 0xFFFF},
                          {0x100F, 0, 0x1234},     {0x7FFF9, 0, 0x1234},     {0xFFFFFFFF, 0, 0x1234}};
    for (const Case& c : cases) {
        ram_write16(spu_transfer_addr, 0x1234);
        EXPECT_EQ(run(ctx, spu_transfer_addr_set_addr, c.addr), c.result) << std::hex << c.addr;
        EXPECT_EQ(ram_read16(spu_transfer_addr), c.stored) << std::hex << c.addr;
    }
}

TEST(SpuTransferFlag, ModeAndPendingWords) {
    CpuContext* ctx = bank_machine();
    struct Mode {
        u32 arg, result;
    };
    for (Mode m : {Mode{1, 1}, Mode{0, 0}, Mode{2, 0}, Mode{0xFFFFFFFF, 0}}) {
        EXPECT_EQ(run(ctx, spu_transfer_mode_set_addr, m.arg), m.result);
        EXPECT_EQ(ram_read32(spu_transfer_mode_arg), m.arg);
        EXPECT_EQ(ram_read32(spu_transfer_mode), m.result);
    }
    struct Pending {
        u32 arg, idle;
    };
    for (Pending p : {Pending{1, 0}, Pending{0, 1}, Pending{2, 1}}) {
        EXPECT_EQ(run(ctx, spu_transfer_pending_set_addr, p.arg), 1u);
        EXPECT_EQ(ram_read32(spu_transfer_idle), p.idle);
        EXPECT_EQ(run(ctx, spu_transfer_pending_addr), 1 - p.idle);
    }
    ram_write32(spu_transfer_idle, 7);
    EXPECT_EQ(run(ctx, spu_transfer_pending_addr), 1u);
    // Data-port transfers end before their call returns.
    ram_write32(spu_transfer_mode_arg, 1);
    EXPECT_EQ(run(ctx, spu_transfer_check_addr, 1), 1u);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 7u);
}

// A wait for a transfer whose completion never comes (channel 4 switched off)
// gives up after a second of emulated time instead of hanging the game.
TEST(SpuTransferCheck, AWaitWithoutTheEventGivesUpAfterASecond) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    bank_lay_out(b);
    ASSERT_EQ(open(ctx, 0xFFFF), 0u);
    dma.dpcr &= ~(1u << 19);
    EXPECT_EQ(run(ctx, spu_bank_transfer_addr, data_at(b), 0), 0u);
    EXPECT_EQ(run(ctx, spu_transfer_check_addr, 0), 0u);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 0u);
    u64 before = ctx->cycles;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(ctx, spu_bank_transfer_wait_addr, 1), 1u);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(ctx->cycles - before, 33868800u);
    EXPECT_LT(ctx->cycles - before, 33868800u + 1000);
    EXPECT_EQ(ram_read32(spu_transfer_idle), 1u);
    EXPECT_NE(log.find("sound transfer wait: no end of the transfer for a second; the wait gives up"), std::string::npos)
        << log;
    EXPECT_EQ(open(ctx, 0xFFFF), 1u);  // the game goes on
}

TEST(SpuBankTruth, ALoopedSineFromItsBankPlaysAtItsPitch) {
    CpuContext* ctx = bank_machine();
    std::vector<u8> blocks = looped_sine_blocks();
    BankSpec b;
    b.sizes = {0, u16(blocks.size() / 8)};
    bank_lay_out(b);
    for (size_t i = 0; i < blocks.size(); i++) ram_write8(data_at(b) + u32(i), blocks[i]);
    ASSERT_EQ(open(ctx, 0xFFFF), 0u);
    ASSERT_EQ(run(ctx, spu_bank_transfer_addr, data_at(b), 0), 0u);
    ASSERT_EQ(run(ctx, spu_bank_transfer_wait_addr, 1), 1u);
    u32 start = sample_entry(0) * 8;  // where sample 1 starts
    for (size_t i = 0; i < blocks.size(); i++) ASSERT_EQ(spu.ram[start + i], blocks[i]) << i;

    // Keyed on by register.
    auto write = [&](u32 offset, u16 v) { spu_write(ctx, spu_io + offset, v); };
    write(reg::main_volume_l, 0x3FFF);
    write(reg::main_volume_r, 0x3FFF);
    write(reg::voice_volume_l, 0x3FFF);
    write(reg::voice_volume_r, 0x3FFF);
    write(reg::voice_pitch, 0x1000);
    write(reg::voice_start, u16(sample_entry(0)));
    write(reg::voice_adsr_low, 0x00FF);
    write(reg::voice_adsr_high, 0x1F00);
    spu_output.clear();
    write(reg::key_on, 1);
    ctx->cycles += 44100 * 768;  // one emulated second
    spu_catch_up();
    double expected = 44100.0 / sine_period;
    EXPECT_NEAR(periods_per_second(spu_output), expected, expected * 0.01);
}
