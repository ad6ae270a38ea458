// The memory-card and controller library wrappers: what they ask of the BIOS,
// and the kernel patches that must change nothing that runs.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/memory_card.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 card_clear_new_flag = 0x8009fa0c;
constexpr u32 card_lib_init = 0x8009fa6c;
constexpr u32 card_lib_start = 0x8009fad8;
constexpr u32 card_lib_stop = 0x8009fb10;
constexpr u32 pad_lib_active = 0x800feeac;
constexpr u32 pad_lib_active_get = 0x8009fb48;
constexpr u32 pad_lib_init_start = 0x8009fb58;
constexpr u32 pad_lib_init = 0x8009fbe8;
constexpr u32 pad_lib_start = 0x8009fc78;
constexpr u32 pad_lib_stop = 0x8009fca8;
constexpr u32 pad_irq_handler_add = 0x8009fce0;
constexpr u32 pad_irq_body = 0x8009fd90;
constexpr u32 pad_irq_test = 0x8009fdf8;
constexpr u32 pad_record = 0x801086f0;

// The executable's code words that the card library copies into the kernel.
u32 code_word(u32 addr) { return 0xc0de0000 | (addr & 0xffff); }
void executable_code_words() {
    for (u32 a = 0x8009ffbc; a < 0x800a0054; a += 4) ram_write32(a, code_word(a));
    for (u32 a = 0x800a01fc; a < 0x800a0208; a += 4) ram_write32(a, code_word(a));
}

std::vector<u8> kernel_ram() { return std::vector<u8>(ram, ram + 0x10000); }

// Kernel RAM words that differ, as (address, new value).
std::vector<std::pair<u32, u32>> kernel_changes(const std::vector<u8>& before) {
    std::vector<std::pair<u32, u32>> changed;
    for (u32 a = 0; a < 0x10000; a += 4)
        if (std::memcmp(&before[a], ram + a, 4) != 0) changed.push_back({a, ram_read32(a)});
    return changed;
}

std::vector<u32> queue_records(u32 priority) {
    std::vector<u32> records;
    for (u32 r = bios.queue_heads[priority]; r && records.size() < 8; r = ram_read32(r)) records.push_back(r);
    return records;
}

}  // namespace

TEST(CardLib, InitPassesThePadEnableOnlyWhileThePadDriverIsSetUp) {
    for (u32 active : {0u, 1u}) {
        CpuContext* ctx = startup_reset();
        ram_write32(pad_lib_active, active);
        run(ctx, card_lib_init, 1);
        std::vector<BiosCallSeen> set_up;
        for (const BiosCallSeen& c : bios_calls_seen())
            if (c.vector == 'B' && c.function == 0x4A) set_up.push_back(c);
        ASSERT_EQ(set_up.size(), 1u);
        EXPECT_EQ(set_up[0].a0, active);
        EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);  // interrupts back on
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(CardLib, InitChangesOnlyItsKernelWords) {
    CpuContext* ctx = startup_reset();
    executable_code_words();
    std::vector<u8> before = kernel_ram();
    run(ctx, card_lib_init, 0);
    std::vector<std::pair<u32, u32>> expected;
    for (u32 i = 0; i < 5; i++) expected.push_back({0x28 + 4 * i, code_word(0x800a002c + 4 * i)});
    for (u32 i = 0; i < 5; i++) expected.push_back({0x9c8 + 4 * i, code_word(0x800a0040 + 4 * i)});
    for (u32 i = 0; i < 28; i++) expected.push_back({0xdf80 + 4 * i, code_word(0x8009ffbc + 4 * i)});
    expected.push_back({0xdffc, 0x3c});
    EXPECT_EQ(kernel_changes(before), expected);
}

TEST(CardLib, StartAndStop) {
    CpuContext* ctx = startup_reset();
    executable_code_words();
    run(ctx, card_lib_start);
    auto calls = bios_calls_seen();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, 0x4Bu);
    EXPECT_EQ(calls[1], (BiosCallSeen{'B', 0x5B, 0, calls[1].a1, 0x8009fafc}));
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);

    std::vector<u8> before = kernel_ram();
    run(ctx, card_lib_stop);
    std::vector<std::pair<u32, u32>> expected;
    for (u32 i = 0; i < 3; i++) expected.push_back({0x70 + 4 * i, code_word(0x800a01fc + 4 * i)});
    EXPECT_EQ(kernel_changes(before), expected);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);
}

TEST(CardLib, ClearNewFlagWritesSector63OfTheCardFromAddressZero) {
    CpuContext* ctx = startup_reset();
    std::string dir = test_temp_dir("card_clear_new_flag");
    card_load(memory_card(0), dir + "/card1.mcr");
    card_load(memory_card(1), dir + "/card2.mcr");
    for (u32 i = 0; i < 128; i++) ram_write8(i, u8(i * 7 + 1));
    std::vector<u8> first_card(memory_card(0).image.begin(), memory_card(0).image.end());
    EXPECT_EQ(run(ctx, card_clear_new_flag, 0x10), 1u);
    for (u32 i = 0; i < 128; i++) ASSERT_EQ(memory_card(1).image[63 * 128 + i], u8(i * 7 + 1)) << i;
    EXPECT_TRUE(std::equal(first_card.begin(), first_card.end(), memory_card(0).image.begin()));
    auto calls = bios_calls_seen();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, 0x50u);
    EXPECT_EQ(calls[1], (BiosCallSeen{'B', 0x4E, 0x10, 63, calls[1].ra}));
    EXPECT_EQ(bios.card_events.size(), 2u);  // the outcome comes at the next vertical blank
    memory_card(0) = MemoryCard{};
    memory_card(1) = MemoryCard{};
}

TEST(CardKernelCode, CopiedRoutinesDoWhatTheKernelWouldRunThemFor) {
    CpuContext* ctx = startup_reset();
    // The control write: v0's bits and 0x12 into the halfword at v1 + 10.
    ctx->r[2] = 0x40;
    ctx->r[3] = 0x80100000;
    ram_write16(0x8010000a, 0x0101);
    run(ctx, 0x8009ffbc);
    EXPECT_EQ(ram_read16(0x8010000a), 0x0153u);
    EXPECT_EQ(ctx->r[8], 0u);  // t0 counted down
    // The acknowledge wait returns at once while bit 7 at v1 + 0x1074 is clear...
    int resumed = 0;
    seam_replace(0x80050000, [&](CpuContext* c) {
        EXPECT_EQ(c->r[31], test_return);
        resumed++;
    });
    ram_write32(0x0000dffc, 0x80050000);
    run(ctx, 0x8009ffe8);
    EXPECT_EQ(resumed, 0);
    // ...otherwise it goes on at the address kept in 0xdffc once bit 7 at +0x1044 is clear.
    ram_write32(0x80101074, 0x80);
    run(ctx, 0x8009ffe8);
    EXPECT_EQ(resumed, 1);
    // The planted jump and call go to the copies in kernel RAM by address.
    int jumped = 0, called = 0;
    seam_replace(0xa000dfac, [&](CpuContext* c) {
        EXPECT_EQ(c->r[31], test_return);
        jumped++;
    });
    seam_replace(0xa000df80, [&](CpuContext* c) {
        EXPECT_EQ(c->r[31], 0x800a0050u);
        called++;
    });
    run(ctx, 0x800a002c);
    run(ctx, 0x800a0040);  // runs on into the exception patch
    EXPECT_EQ(jumped, 1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ram_read32(0x0000dffc), 0x3cu);
}

TEST(PadLib, InitQueuesTheHandlerSetsUpTheDriverAndStopUndoesIt) {
    CpuContext* ctx = startup_reset();
    EXPECT_EQ(run(ctx, pad_lib_init, 0x80100000, 34, 0x80100100, 34), 1u);
    EXPECT_EQ(bios.pad_buffer[0], 0x80100000u);
    EXPECT_EQ(bios.pad_buffer_size[1], 34u);
    EXPECT_EQ(run(ctx, pad_lib_active_get), 1u);
    EXPECT_EQ(queue_records(1), std::vector<u32>{pad_record});
    EXPECT_EQ(ram_read32(pad_record + 4), pad_irq_body);
    EXPECT_EQ(ram_read32(pad_record + 8), pad_irq_test);
    // The driver's entries under this BIOS: its address reads 0.
    EXPECT_EQ(ram_read32(0x80108708), 0x884u);
    EXPECT_EQ(ram_read32(0x8010870c), 0x894u);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);

    // Start and stop call the recorded kernel entries, where no code is run.
    EXPECT_EQ(run(ctx, pad_lib_start), 1u);
    EXPECT_EQ(bios.pad_on, 1u);
    EXPECT_EQ(run(ctx, pad_lib_stop), 1u);
    EXPECT_EQ(bios.pad_on, 0u);
    EXPECT_TRUE(queue_records(1).empty());
    EXPECT_EQ(run(ctx, pad_lib_active_get), 0u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);

    // The older form sets the pad word address and switches the buffers on.
    EXPECT_EQ(run(ctx, pad_lib_init_start, 0, 0x80100200), 1u);
    EXPECT_EQ(bios.pad_word_address, 0x80100200u);
    EXPECT_EQ(bios.pad_on, 1u);
    EXPECT_EQ(ram_read32(pad_lib_active), 1u);
}

TEST(PadLib, HandlerIsQueuedOnceHoweverOftenItIsAdded) {
    CpuContext* ctx = startup_reset();
    constexpr u32 other = 0x80100300;
    ram_write32(other, 0);
    bios.queue_heads[1] = other;
    run(ctx, pad_irq_handler_add);
    run(ctx, pad_irq_handler_add);
    EXPECT_EQ(queue_records(1), (std::vector<u32>{pad_record, other}));
}

TEST(PadLib, InterruptFunctions) {
    CpuContext* ctx = startup_reset();
    constexpr u32 regs = 0x80100400;
    ram_write32(0x800feeb4, regs);
    struct Case {
        u32 at_a;
        u32 at_a4;
        u32 result;
    };
    for (Case c : {Case{1, 1, 1}, Case{1, 0, 0}, Case{0, 1, 0}, Case{0xfffffffe, 0xffffffff, 0}}) {
        ram_write32(regs, c.at_a);
        ram_write32(regs + 4, c.at_a4);
        EXPECT_EQ(run(ctx, pad_irq_test), c.result) << c.at_a << " " << c.at_a4;
    }
    constexpr u32 block = 0x80100500;
    ram_write32(0x800feeb0, block);
    ram_write32(block + 8, 0xffffffff);
    ram_write32(block + 12, 0xffffffff);
    EXPECT_EQ(run(ctx, pad_irq_body, 1), 0u);
    EXPECT_EQ(ram_read32(block + 8), 0x0000ffffu);  // the halfword at +10 cleared, nothing else
    EXPECT_EQ(ram_read32(block + 12), 0xffffffffu);
    EXPECT_EQ(ram_read32(0x801fff00 - 16), 0xffffffffu);  // its stack word counted down to -1
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(CardPadLib, WrappersLeaveTheRunUnchanged) {
    // The game's set-up order: interrupts, card library, then (not in this
    // game, but possible) the controller wrappers. Vertical blanks still reach
    // the game's library, the patches touch only their kernel words, and the
    // queued pad handler runs at interrupts without harm.
    CpuContext* ctx = startup_reset();
    executable_code_words();
    intr_library_start(ctx);
    ram_write32(0x800feeb4, 0x1f801070);  // the pad handler tests I_STAT and I_MASK
    ram_write32(0x800feeb0, 0x80100600);
    std::vector<u8> before = kernel_ram();
    run(ctx, card_lib_init, 0);
    run(ctx, card_lib_start);
    run(ctx, pad_lib_init, 0x80100000, 34, 0x80100100, 34);
    run(ctx, pad_lib_start);
    for (auto [addr, value] : kernel_changes(before)) {
        bool listed = (addr >= 0x28 && addr < 0x3c) || (addr >= 0x9c8 && addr < 0x9dc) ||
                      (addr >= 0xdf80 && addr < 0xdff0) || addr == 0xdffc;
        EXPECT_TRUE(listed) << std::hex << addr << " = " << value;
    }
    EXPECT_EQ(bios.exit_hook, intr::exit_buffer);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);
    for (u32 r = 16; r < 24; r++) ctx->r[r] = r;
    ram_write16(0x8010060a, 0x1234);
    u32 count = ram_read32(intr::vsync_count);
    run(ctx, 0x8008632c, 0);  // vsync_wait
    run(ctx, 0x8008632c, 0);
    EXPECT_EQ(ram_read32(intr::vsync_count), count + 2);
    EXPECT_EQ(ram_read16(0x8010060a), 0u);  // the pad handler ran at a vertical blank
    for (u32 r = 16; r < 24; r++) EXPECT_EQ(ctx->r[r], r);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}
