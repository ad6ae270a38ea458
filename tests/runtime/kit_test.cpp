// The translation kit: memory paths, shadows, unaligned access, MIPS
// arithmetic, frames, calls with named and chosen return addresses, the test
// seam with its call trace, and jump tables.
#include <gtest/gtest.h>

#include "runtime/kit.h"
#include "runtime/test_seam.h"
#include "tests/support/call_trace.h"
#include "tests/support/machine.h"

using namespace kit;

TEST(KitMemory, RamMirrorsAndScratchpadAreReachedInline) {
    CpuContext* ctx = test_machine_reset();
    sw(ctx, 0x00200004, 0xCAFEF00D);  // a mirror of RAM offset 4
    EXPECT_EQ(ram_read32(0x80000004), 0xCAFEF00Du);
    EXPECT_EQ(lw(ctx, 0xA0000004), 0xCAFEF00Du);
    sw(ctx, 0x1F8003FC, 0x11223344);
    EXPECT_EQ(lw(ctx, 0x9F8003FC), 0x11223344u);
    sh(ctx, 0x80000010, 0x1234ABCD);
    EXPECT_EQ(lhu(ctx, 0x80000010), 0xABCDu);
    EXPECT_EQ(lh(ctx, 0x80000010), 0xFFFFABCDu);
    sb(ctx, 0x80000013, 0x80);
    EXPECT_EQ(lb(ctx, 0x80000013), 0xFFFFFF80u);
    EXPECT_EQ(lbu(ctx, 0x80000013), 0x80u);
}

TEST(KitMemory, StoresTakeTheBusWhileTheSlowPathIsOn) {
    CpuContext* ctx = test_machine_reset();
    slow_path_flags = slow_cache_isolated;  // the bus drops stores while the cache is isolated
    sw(ctx, 0x80000100, 0xDEADBEEF);
    sh(ctx, 0x80000104, 0xBEEF);
    sb(ctx, 0x1F800000, 0xEF);
    EXPECT_EQ(ram_read32(0x80000100), 0u);
    EXPECT_EQ(ram_read16(0x80000104), 0u);
    EXPECT_EQ(scratchpad[0], 0u);
    slow_path_flags = 0;
    sw(ctx, 0x80000100, 0xDEADBEEF);
    EXPECT_EQ(ram_read32(0x80000100), 0xDEADBEEFu);
}

TEST(KitShadows, TravelWithLoadsStoresAndMoves) {
    CpuContext* ctx = test_machine_reset();
    ram_write32(0x80001000, 0x00200010);
    ram_word_shadow(0x80001000) = {0x00200010, 16.25f, 32.5f, 100.0f};
    load_word(ctx, t0, 0x80001000);
    EXPECT_EQ(ctx->r[t0], 0x00200010u);
    EXPECT_EQ(reg_shadow[t0].x, 16.25f);
    move(ctx, t1, t0);
    store_word(ctx, t1, 0x1F800020);
    EXPECT_EQ(scratch_word_shadow(0x1F800020).w, 100.0f);
    EXPECT_EQ(scratch_word_shadow(0x1F800020).raw, 0x00200010u);

    // Halfword loads: the low half carries the word's shadow, the high half none.
    load_half(ctx, t2, 0x80001000, false);
    EXPECT_EQ(reg_shadow[t2].w, 100.0f);
    load_half(ctx, t3, 0x80001002, true);
    EXPECT_EQ(reg_shadow[t3].w, 0.0f);

    // A computed result holds no shadow; storing it clears the word's.
    set(ctx, t0, 0x00200010);
    store_word(ctx, t0, 0x80001000);
    EXPECT_EQ(ram_word_shadow(0x80001000).w, 0.0f);

    // Loads from device registers give no shadow.
    reg_shadow[t4] = {1, 1, 1, 1};
    load_word(ctx, t4, 0x1F801814);
    EXPECT_EQ(reg_shadow[t4].w, 0.0f);
}

TEST(KitUnaligned, LwlLwrPairsLoadTheWordAtEveryAlignment) {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 0; i < 16; i++) ram[0x2000 + i] = u8(0x10 + i);
    for (u32 a = 0x80002000; a < 0x80002008; a++) {
        u32 expect = ram[(a & ram_mask)] | ram[(a & ram_mask) + 1] << 8 | ram[(a & ram_mask) + 2] << 16 |
                     u32(ram[(a & ram_mask) + 3]) << 24;
        EXPECT_EQ(lwl(ctx, lwr(ctx, 0x55555555, a), a + 3), expect) << std::hex << a;
        EXPECT_EQ(lwr(ctx, lwl(ctx, 0xAAAAAAAA, a + 3), a), expect) << std::hex << a;
    }
}

TEST(KitUnaligned, SwlSwrPairsStoreTheWordAtEveryAlignment) {
    for (u32 a = 0x80003000; a < 0x80003004; a++) {
        CpuContext* ctx = test_machine_reset();
        for (u32 i = 0; i < 12; i++) ram[0x3000 + i] = 0xEE;
        swl(ctx, 0xA1B2C3D4, a + 3);
        swr(ctx, 0xA1B2C3D4, a);
        u32 off = a & ram_mask;
        EXPECT_EQ(ram[off], 0xD4);
        EXPECT_EQ(ram[off + 1], 0xC3);
        EXPECT_EQ(ram[off + 2], 0xB2);
        EXPECT_EQ(ram[off + 3], 0xA1);
        if (off > 0x3000) {
            EXPECT_EQ(ram[off - 1], 0xEE);
        }
        EXPECT_EQ(ram[off + 4], 0xEE);
    }
}

TEST(KitArithmetic, DivisionGivesTheR3000Results) {
    struct Case {
        bool is_signed;
        u32 a, b, hi, lo;
    };
    const Case cases[] = {
        {true, 7, 0, 7, 0xFFFFFFFF},
        {true, u32(-7), 0, u32(-7), 1},
        {false, 7, 0, 7, 0xFFFFFFFF},
        {true, 0x80000000, u32(-1), 0, 0x80000000},
        {true, u32(-7), 2, u32(-1), u32(-3)},
        {false, 0xFFFFFFFF, 16, 15, 0x0FFFFFFF},
    };
    CpuContext* ctx = test_machine_reset();
    for (const Case& c : cases) {
        if (c.is_signed) kit::div(ctx, c.a, c.b);
        else divu(ctx, c.a, c.b);
        EXPECT_EQ(ctx->hi, c.hi) << c.a << "/" << c.b;
        EXPECT_EQ(ctx->lo, c.lo) << c.a << "/" << c.b;
    }
    mult(ctx, u32(-3), 5);
    EXPECT_EQ(ctx->lo, u32(-15));
    EXPECT_EQ(ctx->hi, 0xFFFFFFFFu);
    multu(ctx, 0xFFFFFFFF, 2);
    EXPECT_EQ(ctx->hi, 1u);
    EXPECT_EQ(ctx->lo, 0xFFFFFFFEu);
    EXPECT_EQ(sra(0x80000000, 33), 0xC0000000u);  // low five bits of the amount
    EXPECT_EQ(sll(1, 32), 1u);
    EXPECT_EQ(slt(0xFFFFFFFF, 0), 1u);
    EXPECT_EQ(sltu(0xFFFFFFFF, 0), 0u);
}

namespace {

u32 visits;
void counting_routine(CpuContext* ctx) {
    visits++;
    ctx->r[v0] = ctx->r[ra];
}
void caller_routine(CpuContext* ctx) {
    kit::call(ctx, 0x80040000, counting_routine, 0x80050010);
    charge(ctx, 2);
}

}  // namespace

TEST(KitCalls, DirectCallsSetRaAndHonourTheTestSeam) {
    CpuContext* ctx = test_machine_reset();
    visits = 0;
    caller_routine(ctx);
    EXPECT_EQ(visits, 1u);
    EXPECT_EQ(ctx->r[v0], 0x80050010u);

    bool replaced = false;
    seam_replace(0x00040000, [&](CpuContext* c) {  // any mirror of the address
        replaced = true;
        EXPECT_EQ(c->r[ra], 0x80050010u);
    });
    caller_routine(ctx);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(visits, 1u);
    seam_clear();
}

TEST(KitCalls, RegisterCallsReadTheTargetBeforeLinking) {
    CpuContext* ctx = test_machine_reset();
    visits = 0;
    test_functions({{0x80040000, 0, counting_routine}});
    ctx->r[ra] = 0x80040000;
    call_reg(ctx, ctx->r[ra], 0x80050020);  // JALR ra: the old ra is the target
    EXPECT_EQ(visits, 1u);
    EXPECT_EQ(ctx->r[v0], 0x80050020u);
}

TEST(KitCalls, AnInlineBiosCallIsTheStubsThreeInstructionsWithItsOwnLink) {
    CpuContext* ctx = test_machine_reset();
    u32 seen_ra = 0, seen_t1 = 0, seen_t2 = 0;
    seam_replace(0xA0, [&](CpuContext* c) {
        seen_ra = c->r[ra];
        seen_t1 = c->r[t1];
        seen_t2 = c->r[t2];
    });
    u64 before = ctx->cycles;
    bios_call(ctx, 0xA0, 0x39, 0x8008622c);
    EXPECT_EQ(ctx->cycles - before, 6u);  // three instructions of two cycles
    EXPECT_EQ(seen_ra, 0x8008622cu);
    EXPECT_EQ(seen_t1, 0x39u);
    EXPECT_EQ(seen_t2, 0xA0u);
}

TEST(KitCalls, ClassCallsAdjustTheObjectAndCallTheEntrysRoutine) {
    // Object at 0x80030000 of a class whose record lies at 0x80031000: entry 1
    // moves a0 back by 16 (a base part ahead of the object), entry 3 forward
    // by 0x7fff; entry 0 is never looked at.
    struct Case {
        u32 k;
        u16 adjustment;
        u32 a0;
    };
    for (Case c : {Case{1, 0xfff0, 0x8002fff0}, Case{3, 0x7fff, 0x80037fff}, Case{2, 0, 0x80030000}}) {
        CpuContext* ctx = test_machine_reset();
        u32 seen_a0 = 0, seen_a1 = 0, seen_ra = 0;
        test_functions({{0x80040000, 0, counting_routine}});
        seam_replace(0x80040000, [&](CpuContext* x) {
            seen_a0 = x->r[a0];
            seen_a1 = x->r[a1];
            seen_ra = x->r[ra];
        });
        ram_write32(0x80030000 + 68, 0x80031000);
        ram_write32(0x80031000, 0xdeadbeef);
        ram_write16(0x80031000 + 8 * c.k, c.adjustment);
        ram_write32(0x80031000 + 8 * c.k + 4, 0x80040000);
        ctx->r[a1] = 3;
        class_call(ctx, 0x80030000, c.k, 0x80050030);
        EXPECT_EQ(seen_a0, c.a0) << c.k;
        EXPECT_EQ(seen_a1, 3u) << c.k;
        EXPECT_EQ(seen_ra, 0x80050030u) << c.k;
        EXPECT_EQ(ctx->cycles, 10u) << c.k;  // five instructions of two cycles
        seam_clear();
    }
}

FRAME(kit_named, 24, ra, 20, s0, 16);
FRAME_CHOSEN(kit_chosen, 24, ra, 20);

TEST(KitFrames, PrologueAndEpilogueSaveAndRestoreTheDeclaredSlots) {
    CpuContext* ctx = test_machine_reset();
    ctx->r[sp] = 0x80001000;
    ctx->r[s0] = 0x11111111;
    ctx->r[ra] = 0x80022222;
    prologue(ctx, kit_named_frame);
    EXPECT_EQ(ctx->r[sp], 0x80000FE8u);
    EXPECT_EQ(ram_read32(0x80000FF8), 0x11111111u);
    EXPECT_EQ(ram_read32(0x80000FFC), 0x80022222u);
    EXPECT_EQ(arg_slot(ctx, kit_named_frame, 4), 0x80001010u);  // the caller's fifth argument
    ctx->r[s0] = 0;
    ctx->r[ra] = 0;
    epilogue(ctx, kit_named_frame);
    EXPECT_EQ(ctx->r[sp], 0x80001000u);
    EXPECT_EQ(ctx->r[s0], 0x11111111u);
    EXPECT_EQ(ctx->r[ra], 0x80022222u);
}

TEST(KitFrames, AChosenFrameIsReadFromItsRecord) {
    CpuContext* ctx = test_machine_reset();
    const Frame declared = kit_chosen_frame;
    ctx->r[sp] = 0x80001000;
    ctx->r[ra] = 0x80033333;
    ctx->r[s1] = 0x44444444;
    kit_chosen_frame = Frame{32, 2, {{31, 28}, {17, 24}}};  // what start-up takes from a prologue
    prologue(ctx, kit_chosen_frame);
    EXPECT_EQ(ctx->r[sp], 0x80000FE0u);
    EXPECT_EQ(ram_read32(0x80000FFC), 0x80033333u);
    EXPECT_EQ(ram_read32(0x80000FF8), 0x44444444u);
    EXPECT_EQ(arg_slot(ctx, kit_chosen_frame, 4), 0x80001010u);
    ctx->r[ra] = 0;
    ctx->r[s1] = 0;
    epilogue(ctx, kit_chosen_frame);
    EXPECT_EQ(ctx->r[sp], 0x80001000u);
    EXPECT_EQ(ctx->r[ra], 0x80033333u);
    EXPECT_EQ(ctx->r[s1], 0x44444444u);
    kit_chosen_frame = declared;
}

namespace {

u32 seen_ra = 0;
void ra_reader(CpuContext* ctx) { seen_ra = ctx->r[ra]; }
MIPS_FN(0x80044000, ra_reader)

void chosen_caller(CpuContext* ctx) { CALL(ra_reader, CHOSEN(0x80045010)); }

}  // namespace

TEST(KitCalls, AChosenReturnAddressIsReadWhenTheCallIsMade) {
    CpuContext* ctx = test_machine_reset();
    chosen_caller(ctx);
    EXPECT_EQ(seen_ra, 0x80045010u);
    chosen_return<0x80045010> = 0x80045018;  // moved to the disc's return address
    chosen_caller(ctx);
    EXPECT_EQ(seen_ra, 0x80045018u);
    chosen_return<0x80045010> = 0x80045010;
}

namespace {

u32 conditional_calls = 0;
void counting_reader(CpuContext* ctx) {
    conditional_calls++;
    seen_ra = ctx->r[ra];
}
MIPS_FN(0x80047000, counting_reader)

// A leaf that ends in a jump to another leaf: the other leaf returns to the
// first one's caller, with ra as the caller left it.
void tail_jumper(CpuContext* ctx) {
    set(ctx, v1, 1);
    charge(ctx, 2);
    counting_reader(ctx);
}

}  // namespace

// BLTZAL and BGEZAL link whether or not they call; the callee runs only when
// the branch is taken.
TEST(KitCalls, ConditionalCallsLinkWhetherOrNotTheyCall) {
    CpuContext* ctx = test_machine_reset();
    struct Case {
        u32 value;
        bool less_than_zero;  // BLTZAL; else BGEZAL
        bool calls;
    } cases[] = {
        {0xffffffff, true, true}, {0, true, false}, {0x7fffffff, true, false},
        {0, false, true}, {0x7fffffff, false, true}, {0x80000000, false, false},
    };
    for (const Case& c : cases) {
        conditional_calls = 0;
        ctx->r[ra] = 0x80001000;
        if (c.less_than_zero) BLTZAL(c.value, counting_reader, 0x80047108);
        else BGEZAL(c.value, counting_reader, 0x80047108);
        EXPECT_EQ(ctx->r[ra], 0x80047108u) << c.value;
        EXPECT_EQ(conditional_calls, c.calls ? 1u : 0u) << c.value;
    }
    // The test seam replaces a conditional callee as it does a JAL's.
    bool replaced = false;
    seam_replace(counting_reader_addr, [&](CpuContext*) { replaced = true; });
    conditional_calls = 0;
    BLTZAL(0x80000000u, counting_reader, 0x80047108);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(conditional_calls, 0u);
    seam_clear();
}

TEST(KitCalls, ATailJumpIntoAnotherLeafKeepsTheCallersLink) {
    CpuContext* ctx = test_machine_reset();
    conditional_calls = 0;
    ctx->r[ra] = 0x80001000;
    tail_jumper(ctx);
    EXPECT_EQ(conditional_calls, 1u);
    EXPECT_EQ(seen_ra, 0x80001000u);
    EXPECT_EQ(ctx->r[ra], 0x80001000u);
}

namespace {

// A routine's body with an inner entry at 0x80047200: the entry returns by its
// JR RA when a1 is 0, else it runs the rest of the routine (a3 += 100) and
// finishes. The routine calls its inner entry twice, adding 1 to a3 after
// each return.
Exit inner_body(CpuContext* ctx, u32 entry) {
    if (entry == 0x80047200) {
        charge(ctx, 2);
        if (ctx->r[a1] == 0) return Exit::returned;
        goto rest;
    }
    for (u32 i = 0; i < 2; i++) {
        if (call_entry(ctx, true, 0x80047200, inner_body, 0x80047108 + 8 * i) == Exit::finished)
            return Exit::finished;
        set(ctx, a3, ctx->r[a3] + 1);
        charge(ctx, 1);
    }
rest:
    set(ctx, a3, ctx->r[a3] + 100);
    charge(ctx, 3);
    return Exit::finished;
}

}  // namespace

// An inner entry that finishes its routine ends the caller's run at once: no
// instruction of the caller runs after the call, however deep it was made.
TEST(KitCalls, AnInnerEntryThatFinishesItsRoutineEndsTheCaller) {
    CpuContext* ctx = test_machine_reset();
    struct Case {
        u32 a1;
        u32 a3;
        u64 instructions;
    } cases[] = {
        {0, 1 + 1 + 100, 2 + 1 + 2 + 1 + 3},  // both calls return
        {1, 100, 2 + 3},                       // the first call finishes
    };
    for (const Case& c : cases) {
        ctx->r[a1] = c.a1;
        ctx->r[a3] = 0;
        const u64 cycles = ctx->cycles;
        EXPECT_EQ(inner_body(ctx, 0x80047000), Exit::finished);
        EXPECT_EQ(ctx->r[a3], c.a3) << c.a1;
        EXPECT_EQ((ctx->cycles - cycles) / 2, c.instructions) << c.a1;
        EXPECT_EQ(ctx->r[ra], c.a1 ? 0x80047108u : 0x80047110u) << c.a1;
    }
    // A call not taken links and returns; a replaced entry counts as returned.
    ctx->r[a1] = 1;
    EXPECT_EQ(call_entry(ctx, false, 0x80047200, inner_body, 0x80047300), Exit::returned);
    EXPECT_EQ(ctx->r[ra], 0x80047300u);
    bool replaced = false;
    seam_replace(0x80047200, [&](CpuContext*) { replaced = true; });
    EXPECT_EQ(call_entry(ctx, true, 0x80047200, inner_body, 0x80047300), Exit::returned);
    EXPECT_TRUE(replaced);
    seam_clear();
}

// Blocks with no event check, call or device access between them may be
// charged together: the cycles and the remainder come out the same.
TEST(KitCycles, BlocksChargedTogetherGiveTheSameTotalAndRemainder) {
    for (const u32 factor : {8u, 1u}) {
        for (const u32 start : {0u, 1u, 2u, 3u}) {
            CpuContext* ctx = test_machine_reset();
            cycle_factor = factor;
            cycle_remainder = start;
            ctx->cycles = 0;
            for (const u32 n : {3u, 5u, 1u, 7u}) charge(ctx, n);
            const u64 apart = ctx->cycles;
            const u32 apart_remainder = cycle_remainder;
            ctx->cycles = 0;
            cycle_remainder = start;
            charge(ctx, 3 + 5 + 1 + 7);
            EXPECT_EQ(ctx->cycles, apart) << factor << " " << start;
            EXPECT_EQ(cycle_remainder, apart_remainder) << factor << " " << start;
        }
    }
    cycle_factor = 8;
    cycle_remainder = 0;
}

namespace {

// Makes one call of each kind, with a0 counting them.
void tracing_caller(CpuContext* ctx) {
    set(ctx, a0, 1);
    set(ctx, a1, 0xaa);
    CALL(ra_reader, 0x80046008);
    set(ctx, a0, 2);
    call_reg(ctx, ra_reader_addr, 0x80046010);
    set(ctx, a0, 3);
    bios_call(ctx, 0xB0, 0x3d, 0x80046018);
    set(ctx, a0, 4);
    jump_reg(ctx, ra_reader_addr, 0x80001000);
}

}  // namespace

TEST(CallTrace, RecordsEveryCallWithItsKindReturnAddressAndArguments) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x80044000, 0, ra_reader}});
    u32 bios_a0 = 0;
    seam_replace(0xB0, [&](CpuContext* c) { bios_a0 = c->r[a0]; });  // keeps the BIOS out of it
    call_trace_start();
    tracing_caller(ctx);
    EXPECT_EQ(bios_a0, 3u);  // a replaced callee is still recorded
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call(0x80044000, 0x80046008, {1, 0xaa}),
                                traced_call_by_address(0x80044000, 0x80046010, {2, 0xaa}),
                                traced_bios('B', 0x3d, 0x80046018, {3, 0xaa}),
                                traced_jump(0x80044000, 0x80046018, {4}),
                            }));
    EXPECT_NE(call_trace()[0], traced_call(0x80044000, 0x80046008, {1, 0xab}));
    EXPECT_EQ(call_trace_returns()[1], (std::pair<u32, u32>{0x80044000, 0x80046010}));
    test_machine_reset();
    chosen_caller(ctx);
    EXPECT_EQ(call_trace().size(), 4u);  // the reset ended the recording
}

namespace {

// A routine with a jump table: state word at 0x80000200 picks the case; the
// cases add different amounts to v0.
MIPS_BODY(table_routine)
#define table_routine_LABELS(X, Y) X(table_routine, 0x80060010) X(table_routine, 0x80060020) Y(table_routine, 0x80060024)

void table_routine_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, table_routine_LABELS)
    set(ctx, v0, 0);
    charge(ctx, 4);
    {
        u32 target = lw(ctx, 0x80000300 + (lw(ctx, 0x80000200) << 2));
        MIPS_DISPATCH(0x8006000C, target, table_routine_LABELS)
    }
MIPS_LABEL(0x80060010)
    ctx->r[v0] += 1;
    charge(ctx, 2);
    return;
MIPS_LABEL(0x80060020)
    ctx->r[v0] += 10;
MIPS_LABEL(0x80060024)
    ctx->r[v0] += 100;
    charge(ctx, 3);
}

void table_routine(CpuContext* ctx) { table_routine_body(ctx, 0x80060000); }
MIPS_ENTRY_COPIES(table_routine_LABELS)

}  // namespace

TEST(KitJumpTables, EntryCopiesRunTheRestOfTheBodyFromTheirLabel) {
    CpuContext* ctx = test_machine_reset();
    ram_write32(0x80000300, 0x80060010);
    ram_write32(0x80000304, 0x80060020);
    ram_write32(0x80000308, 0x80060024);
    test_functions({{0x80060000, 0, table_routine},
                    {0x80060010, 0, table_routine_at_0x80060010},
                    {0x80060020, 0, table_routine_at_0x80060020}});
    const u32 expected[] = {1, 110, 100};
    for (u32 state = 0; state < 3; state++) {
        ram_write32(0x80000200, state);
        ctx->r[v0] = 0;
        call_mips(ctx, 0x80060000);
        EXPECT_EQ(ctx->r[v0], expected[state]);
    }
    // Entering at a label runs from there on what the registers hold.
    ctx->r[v0] = 5;
    call_mips(ctx, 0x80060020);
    EXPECT_EQ(ctx->r[v0], 115u);
    EXPECT_EQ(function_map_lookup(0x80060024), nullptr);  // no entry copy of its own
}

TEST(KitJumpTablesDeathTest, ATargetOutsideTheTableIsFatal) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = test_machine_reset();
            ram_write32(0x80000200, 0);
            ram_write32(0x80000300, 0x80060018);
            table_routine(ctx);
        },
        testing::KilledBySignal(SIGABRT), "jump table at 8006000C: target 80060018 not in table");
}
