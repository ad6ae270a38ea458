#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "devices/dma.h"
#include "runtime/bus.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/gte_shadow_state.h"
#include "runtime/journal.h"
#include "runtime/kit.h"
#include "runtime/nonlocal.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

using namespace kit;

namespace {

// Everything a rollback must put back, copied whole.
struct MachineCopy {
    std::vector<u8> ram{std::vector<u8>(::ram, ::ram + ram_size)};
    std::vector<VertexShadow> ram_shadow{::ram_shadow, ::ram_shadow + ram_size / 4};
    std::vector<u8> scratch{::scratchpad, ::scratchpad + scratch_size};
    std::vector<VertexShadow> scratch_shadow{::scratch_shadow, ::scratch_shadow + scratch_size / 4};
    std::vector<VertexShadow> reg_shadow{::reg_shadow, ::reg_shadow + 32};
    VertexShadow rgb2 = gte_rgb2_shadow;
    PreciseMac mac = precise_mac;
    Scheduler sched = ::sched;
    u32 i_stat = ::i_stat, i_mask = ::i_mask, slow = slow_path_flags;
};

bool same_shadow(const VertexShadow& a, const VertexShadow& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_restored(const MachineCopy& before) {
    MachineCopy now;
    EXPECT_TRUE(now.ram == before.ram);
    EXPECT_EQ(std::memcmp(now.ram_shadow.data(), before.ram_shadow.data(), ram_size / 4 * sizeof(VertexShadow)), 0);
    EXPECT_TRUE(now.scratch == before.scratch);
    EXPECT_EQ(std::memcmp(now.scratch_shadow.data(), before.scratch_shadow.data(), scratch_size / 4 * 16), 0);
    EXPECT_EQ(std::memcmp(now.reg_shadow.data(), before.reg_shadow.data(), 32 * 16), 0);
    EXPECT_TRUE(same_shadow(now.rgb2, before.rgb2));
    EXPECT_EQ(std::memcmp(&now.mac, &before.mac, sizeof now.mac), 0);
    EXPECT_EQ(std::memcmp(now.sched.deadline, before.sched.deadline, sizeof now.sched.deadline), 0);
    EXPECT_EQ(std::memcmp(now.sched.armed, before.sched.armed, sizeof now.sched.armed), 0);
    EXPECT_EQ(now.sched.force, before.sched.force);
    EXPECT_EQ(now.i_stat, before.i_stat);
    EXPECT_EQ(now.i_mask, before.i_mask);
    EXPECT_EQ(now.slow, before.slow);
}

// A machine with something everywhere: random RAM and scratchpad, shadows,
// armed slots and pending interrupts.
CpuContext* busy_machine() {
    CpuContext* ctx = test_machine_reset();
    ctx->r[sp] = 0x801FFF00;
    std::mt19937 rng(7);
    for (u32 i = 0; i < ram_size; i += 4) ram_write32(i, u32(rng()));
    for (u32 i = 0; i < scratch_size; i++) scratchpad[i] = u8(rng());
    for (u32 i = 0; i < ram_size / 4; i += 97) ram_shadow[i] = {u32(rng()), 1.5f, 2.5f, 3.0f};
    for (u32 i = 0; i < 256; i += 5) scratch_shadow[i] = {u32(rng()), 4.5f, 5.5f, 6.0f};
    for (u32 i = 1; i < 32; i++) reg_shadow[i] = {i, float(i), 0.25f, 1.0f};
    gte_rgb2_shadow = {0x00400040, 64.25f, 64.5f, -1.0f};
    precise_mac = {{1.25, 2.5, 3.75}, 1};
    ctx->cycles = 10'000;
    schedule_event(ctx, slot_scanline, 2146);
    schedule_event(ctx, slot_cd_response, 50'000);
    i_stat = 0x004;
    i_mask = 0x00D;
    return ctx;
}

}  // namespace

TEST(SpeculativeRun, RollbackLeavesRamShadowsAndSlotsExactlyAsBefore) {
    CpuContext* ctx = busy_machine();
    dma.dpcr = 0x08000800;
    MachineCopy before;

    speculative_run_begin(ctx, 100'000);
    EXPECT_TRUE(in_speculative_run());
    EXPECT_EQ(ctx->deadline, 110'000u);
    EXPECT_EQ(slow_path_flags, u32(slow_journal));

    // Stores of every width, twice to one word, with shadows travelling.
    const u32 word = 0x80012344;
    u32 first_value = ram_read32(word);
    VertexShadow first_shadow = ram_shadow[(word & ram_mask) >> 2];
    size_t entries_before = journal.entries.size();
    set(ctx, t0, 0x11112222);
    store_word(ctx, t0, word);
    store_word(ctx, t0, 0xA0012344);  // the same word through another mirror
    EXPECT_EQ(journal.entries.size(), entries_before + 1);
    EXPECT_EQ(journal.entries.back().old_word, first_value);
    EXPECT_TRUE(same_shadow(journal.entries.back().old_shadow, first_shadow));
    sh(ctx, 0x80100002, 0xBEEF);
    sb(ctx, 0x001FFFFF, 0x42);
    sw(ctx, 0x1F800010, 0x5555AAAA);
    store_word(ctx, t0, 0x1F800020);
    move(ctx, s0, t0);
    gte_rgb2_shadow.x = 99.0f;
    precise_mac.valid = 0;

    // Host code and devices during the run.
    bus_write(ctx, 0x1F8010E0, 0x800A7FFC, 4);  // ordering-table clear, journaled word by word
    bus_write(ctx, 0x1F8010E4, 1024, 4);
    bus_write(ctx, 0x1F8010E8, 0x11000002, 4);
    EXPECT_EQ(ram_read32(0x800A7000), 0x00FFFFFFu);
    schedule_event(ctx, slot_dma2_done, 5);
    cancel_event(ctx, slot_scanline);
    raise_irq(ctx, irq_vblank | irq_dma);
    EXPECT_EQ(ctx->deadline, 110'000u);  // nothing forces a check inside a run
    bus_write(ctx, 0x1F801074, 0x7FF, 4);
    bus_write(ctx, 0x1F801C00, 0x1234, 2);  // SPU: dropped and counted
    bus_write(ctx, 0x1F801070, 0, 4);

    EXPECT_EQ(speculative_run_end(ctx), 1u);
    EXPECT_FALSE(in_speculative_run());
    expect_restored(before);
    EXPECT_EQ(ctx->deadline, 12'146u);  // from the restored slots
}

TEST(SpeculativeRun, BudgetEndAbandonsTheGameCodeAtItsFirstLoopEdge) {
    CpuContext* ctx = busy_machine();
    MachineCopy before;
    // A game loop that fills words until a flag it never sees is set.
    static u32 iterations;
    iterations = 0;
    test_functions({{0x80040000, 0, [](CpuContext* c) {
                         for (u32 a = 0x80060000;; a += 4) {
                             sw(c, a, a);
                             iterations++;
                             charge(c, 4);
                             loop_edge(c);
                         }
                     }}});
    struct Case {
        u64 budget;
        u32 iterations;
    };
    for (Case c : {Case{0, 1}, Case{80, 10}}) {
        iterations = 0;
        u64 start = ctx->cycles;
        speculative_run_begin(ctx, c.budget);
        bool budget_ran_out = false;
        try {
            call_mips(ctx, 0x80040000);
        } catch (const SpeculativeBudgetEnd&) {
            budget_ran_out = true;
        }
        EXPECT_TRUE(budget_ran_out);
        EXPECT_EQ(iterations, c.iterations);
        EXPECT_EQ(ctx->cycles, start + 8 * c.iterations);
        EXPECT_EQ(call_depth, 0u);  // the native frames unwound
        speculative_run_end(ctx);
        ctx->cycles = start;
        expect_restored(before);
    }
}

TEST(SpeculativeRun, GenerationWrapClearsTheMarksOf256RunsAgo) {
    CpuContext* ctx = busy_machine();
    journal.generation = 0;
    const u32 a = 0x80070000, b = 0x80070004;
    u32 a_value = ram_read32(a), b_value = ram_read32(b);
    for (int run = 1; run <= 257; run++) {
        speculative_run_begin(ctx, 1000);
        // Word a is changed in the first run and again after the wrap; word b in between.
        sw(ctx, run == 1 || run >= 256 ? a : b, 0xF00D0000 + run);
        speculative_run_end(ctx);
        ASSERT_EQ(ram_read32(a), a_value) << "run " << run;
        ASSERT_EQ(ram_read32(b), b_value) << "run " << run;
    }
    EXPECT_EQ(journal.generation, 2);
}

TEST(SpeculativeRun, DevicesHoldStillDuringARun) {
    CpuContext* ctx = busy_machine();
    dma.dpcr = 0x00010800;  // channels 2 and 4
    speculative_run_begin(ctx, 100'000);
    // The SPU channel does not start and keeps its busy bit.
    bus_write(ctx, 0x1F8010C0, 0x80050000, 4);
    bus_write(ctx, 0x1F8010C4, 0x00010010, 4);
    bus_write(ctx, 0x1F8010C8, 0x01000200, 4);
    EXPECT_EQ(dma.ch[4].chcr, 0x01000200u);
    EXPECT_EQ(dma.ch[4].madr, 0x050000u);
    EXPECT_FALSE(sched.armed[slot_dma4_done]);
    // The GPU channel runs.
    bus_write(ctx, 0x1F8010A0, 0x80050000, 4);
    bus_write(ctx, 0x1F8010A4, 0x00010010, 4);
    bus_write(ctx, 0x1F8010A8, 0x01000200, 4);
    EXPECT_TRUE(sched.armed[slot_dma2_done]);
    EXPECT_EQ(dma.ch[2].madr, 0x050040u);
    // The event check never runs slots inside a run.
    ctx->cycles += 10;
    EXPECT_THROW(check_events(ctx), SpeculativeBudgetEnd);
    speculative_run_end(ctx);
    EXPECT_FALSE(sched.armed[slot_dma2_done]);
    EXPECT_EQ(speculative_run_end(ctx), 0u);  // a second end has nothing to undo
}
