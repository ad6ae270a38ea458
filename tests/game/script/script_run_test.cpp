// The script interpreter's loop and its stepping routines: the end marker,
// opcodes without a table entry, the draw-distance request at the end of a
// run (nested runs keep their own), strings and instruction sizes, the
// reserved heap area, and a table word that is no label.
#include <gtest/gtest.h>

#include <csignal>

#include "game/engine/heap.h"
#include "game/object_core/script_records.h"
#include "game/script/level_load.h"
#include "game/script/script_skip.h"
#include "game/world/draw_distance.h"
#include "tests/game/script/script_machine.h"

using namespace script_test;

namespace {

constexpr u32 top = 0x801fff00;  // sp as the machine starts

u32 skip_string(CpuContext* ctx, const std::string& s, u32 at) {
    put_text(at, s);
    return run(ctx, script_skip_string_addr, at);
}

u32 skip_instruction(CpuContext* ctx, const std::vector<u32>& halves, u32 at) {
    script_put(halves, at);
    return run(ctx, script_skip_instruction_addr, at);
}

}  // namespace

TEST(ScriptRun, TheEndMarkerAloneReturnsAtOnce) {
    CpuContext* ctx = script_machine();
    script_put({0xffff});
    for (u32 r = 16; r < 24; r++) ctx->r[r] = 0x1000 + r;
    ctx->r[kit::fp] = 0x1fff;
    call_trace_start();
    run_script(ctx, 3, 1);
    EXPECT_EQ(call_trace(), (CallTrace{
        traced_call_by_address(script_run_addr, test_return, {script_at, 3, 1}),
        traced_call(script_instance_find_addr, 0x8006545c, {3}),
    }));
    EXPECT_EQ(ctx->r[kit::sp], top);
    for (u32 r = 16; r < 24; r++) EXPECT_EQ(ctx->r[r], 0x1000 + r);
    EXPECT_EQ(ctx->r[kit::fp], 0x1fffu);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
}

// Opcodes 0, 1 and 178 up cost one pass of the loop head each and run nothing.
TEST(ScriptRun, OpcodesWithoutATableEntryAreSteppedOver) {
    CpuContext* ctx = script_machine();
    script_put({0xffff});
    const u64 start = ctx->cycles;
    run_script(ctx);
    const u64 empty = ctx->cycles - start;
    for (u32 o : {0u, 1u, 178u, 0x8000u, 0xfffeu}) {
        script_put({o, o, 0xffff});
        call_trace_start();
        const u64 before = ctx->cycles;
        run_script(ctx);
        EXPECT_EQ(targets(), (std::vector<u32>{script_run_addr, script_instance_find_addr})) << o;
        EXPECT_EQ(ctx->cycles - before, empty + 2 * 16) << o;  // 8 instructions a pass, 2 cycles each
    }
}

TEST(ScriptSkipString, StepsToTheFirstEvenAddressAfterTheZeroByte) {
    CpuContext* ctx = script_machine();
    const u32 a = 0x80171000;
    struct Case {
        const char* s;
        u32 size;
    };
    const Case cases[] = {{"", 2}, {"a", 2}, {"ab", 4}, {"abc", 4}, {"abcd", 6}, {"abcde", 6}};
    for (const Case& c : cases) EXPECT_EQ(skip_string(ctx, c.s, a), a + c.size) << c.s;
}

TEST(ScriptSkipInstruction, KnowsEachOpcodesSize) {
    CpuContext* ctx = script_machine();
    const u32 a = 0x80171000;  // a multiple of 4
    struct Case {
        std::vector<u32> halves;
        u32 at, size;
    };
    const Case cases[] = {
        {{1}, a, 2},
        {{200}, a, 2},
        {{13, 149}, a, 4},
        {{130, 1, 2}, a, 6},
        {{104, 1, 2, 3}, a, 8},
        {{171, 0, 1, 2, 3, 4, 5}, a, 14},      // two pad bytes, the word, three halfwords
        {{171, 1, 2, 3, 4, 5}, a + 2, 12},     // already aligned after the opcode
        {{133, 255}, a + 2, 4},                // the list's end right after the opcode
        {{133, 0, 1, 0, 2, 0, 3, 0, 10, 0, 20, 0, 30, 0, 255}, a, 30},
        {{133, 255, 0, 2, 0, 3, 0, 10, 0, 20, 0, 30, 0, 255}, a + 2, 4},  // x's low half 255 ends it
        {{141, 1, 255}, a + 2, 6},
        {{2, 'a', 'a' | 'b' << 8, 0, 0}, a, 10},  // "a", "ab", then the empty string
        {{2, 0}, a, 4},
        {{115, 'a' | 'b' << 8, 0}, a, 6},
        {{176, 0}, a, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(skip_instruction(ctx, c.halves, c.at), c.at + c.size) << c.halves[0];
    EXPECT_EQ(skip_instruction(ctx, {0xffff}, a), 0u);
}

// The request's three values go to draw_distance once, at the end of the run:
// the last request's.
TEST(ScriptRun, TheLastDrawDistanceRequestIsMadeOnceAtTheEnd) {
    CpuContext* ctx = script_machine();
    const u32 dd = op(0x800657e4);
    const u32 radius = op(0x80065a48);
    script_put({dd, 1, 2, 3, dd, 0xfff0, 5, 6, radius, 9, 0xffff});
    call_trace_start();
    run_script(ctx);
    EXPECT_EQ(call_trace().back(), traced_call(draw_distance_addr, 0x80065db4, {0xfff0, 5, 6}));
    EXPECT_EQ(targets(), (std::vector<u32>{script_run_addr, script_instance_find_addr, draw_distance_addr}));
    EXPECT_EQ(ram_read32(script::wake_radius), 9u);
}

// A kind-6 entry activated from the run has its own request, made at the end
// of its own run; the outer request follows at the outer end.
TEST(ScriptRun, ANestedRunMakesItsOwnRequest) {
    CpuContext* ctx = script_machine();
    const u32 dd = op(0x800657e4);
    LevelFile f;
    f.add([](Writer& w) { w.h(3).list({1}).position(0, 0, 0); });                  // 0: the owner
    f.add([dd](Writer& w) { w.h(6).list({}).pad().w(0x77).h(dd).h(7).h(8).h(9).h(0xffff); });  // 1
    lay_level(f);
    const u32 inner = level_block + f.offsets[1] + 8;
    record_for(ctx, 1, inner);
    script_put({dd, 1, 2, 3, op(0x80065970), 0xffff});
    call_trace_start();
    run_script(ctx, 0);
    std::vector<TracedCall> dd_calls;
    for (const TracedCall& c : call_trace())
        if (c.target == draw_distance_addr) dd_calls.push_back(c);
    EXPECT_EQ(dd_calls, (std::vector<TracedCall>{traced_call(draw_distance_addr, 0x80065db4, {7, 8, 9}),
                                                 traced_call(draw_distance_addr, 0x80065db4, {1, 2, 3})}));
    EXPECT_EQ(ctx->r[kit::sp], top);
}

// The area is made anew with the operand x 1000 bytes; the old block is freed
// first. The bounds of a released area stay.
TEST(ScriptRun, TheReservedAreaIsMadeAnewWithTheOperandsThousands) {
    CpuContext* ctx = script_machine();
    const u32 area = op(0x800654f0);
    script_put({area, 1, 0xffff});
    run_script(ctx);
    const u32 first = ram_read32(level::arena_block);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ram_read32(0x800ff728), first);
    EXPECT_EQ(ram_read32(0x800ff72c), first + 1000);
    script_put({area, 3, 0xffff});
    call_trace_start();
    run_script(ctx);
    const u32 second = ram_read32(level::arena_block);
    EXPECT_EQ(ram_read32(0x800ff728), second);
    EXPECT_EQ(ram_read32(0x800ff72c), second + 3000);
    // The calls made by the handler and the two area routines (not the heap's own).
    CallTrace made;
    for (const TracedCall& c : call_trace())
        if (c.ra >= heap_arena_create_addr && c.ra < 0x80065de8) made.push_back(c);
    EXPECT_EQ(made, (CallTrace{
        traced_call(script_instance_find_addr, 0x8006545c),
        traced_call(heap_arena_release_addr, 0x800654f8),
        traced_call(heap_free_addr, 0x8006540c, {first}),
        traced_call(heap_arena_create_addr, 0x80065514, {3000}),
        traced_call(heap_alloc_addr, 0x800653d4, {3000, 1, 1}),
        traced_call(heap_arena_bounds_set_addr, 0x800653e4, {second, second + 3000}),
    }));

    run(ctx, heap_arena_release_addr);
    EXPECT_EQ(ram_read32(level::arena_block), 0u);
    EXPECT_EQ(ram_read32(0x800ff72c), second + 3000);
    call_trace_start();
    run(ctx, heap_arena_release_addr);
    EXPECT_EQ(call_trace().size(), 1u) << "nothing to free";
}

TEST(ScriptRunDeathTest, ATableWordThatIsNoLabelIsFatal) {
    for (u32 word : {0x80065468u, 0x80065d8cu, 0u}) {
        EXPECT_EXIT(
            {
                CpuContext* ctx = script_machine();
                ram_write32(script::opcode_table + 4 * (40 - 2), word);
                script_put({40, 0xffff});
                run_script(ctx);
            },
            ::testing::KilledBySignal(SIGABRT),
            "jump table at 800654A0: target " + [&] {
                char b[16];
                std::snprintf(b, sizeof b, "%08X", word);
                return std::string(b);
            }() + " not in table");
    }
}

// A cycle of kind-6 entries that activate each other ends in the fatal report
// of the call depth, not in a host stack overflow.
TEST(ScriptRunDeathTest, ACyclicEntryListEndsInTheCallDepthReport) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = script_machine();
            const u32 act = op(0x80065970);
            const u32 limit = op(0x80065950);
            LevelFile f;
            f.add([limit, act](Writer& w) { w.h(6).list({0}).pad().w(0x77).h(limit).h(0xffff).h(act).h(0xffff); });
            lay_level(f);
            record_for(ctx, 0, level_block + f.offsets[0] + 8);
            run(ctx, 0x80064874, 0);  // level_entry_activate
        },
        ::testing::KilledBySignal(SIGABRT), "native calls nested deeper than 4096");
}
