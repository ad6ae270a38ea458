// Timed messages on the game's own heap: nodes added at the head and linked
// both ways, removed and cleared, found, and stepped through their programs;
// the message timer drawing from the game's random sequence.
#include <gtest/gtest.h>

#include "game/engine/random.h"
#include "runtime/service_hooks.h"
#include "tests/game/passes/overlay_machine.h"
#include "tests/support/call_trace.h"

using namespace overlay_test;
using namespace screen_message;

namespace {

constexpr u32 program = 0x80100000;
constexpr u32 text_a = 0x80101000, text_b = 0x80101100, text_c = 0x80101200;

u32 add(CpuContext* ctx, u32 text_addr, u32 first) { return run(ctx, screen_message_add_addr, text_addr, first); }
void step_once(CpuContext* ctx) { run(ctx, screen_message_step_addr); }

}  // namespace

TEST(ScreenMessages, AddLinksNewestFirstAndFillsTheNode) {
    CpuContext* ctx = overlay_machine();
    call_trace_start();
    const u32 first = add(ctx, text_a, program);
    EXPECT_EQ(calls_from(message_code, message_code_end),
              (CallTrace{traced_call_by_address(screen_message_add_addr, test_return, {text_a, program}),
                         traced_call(screen_message_alloc_addr, 0x8001b7a0),
                         traced_call(heap_alloc_addr, 0x8001b670, {20, 0, 1})}));
    ram_write16(first + counter, 0x1234);
    const u32 second = add(ctx, text_b, program + 28);
    EXPECT_EQ(message_nodes(), (std::vector<u32>{second, first}));
    EXPECT_EQ(ram_read32(second + text), text_b);
    EXPECT_EQ(ram_read32(second + step), program + 28);
    EXPECT_EQ(ram_read16(second + counter), 0u);
    EXPECT_EQ(ram_read32(second + prev), 0u);
    EXPECT_EQ(ram_read32(first + prev), second);
    EXPECT_EQ(ram_read32(first + next), 0u);
    EXPECT_EQ(ram_read16(first + counter), 0x1234u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(ScreenMessages, TheOneLinerHookSeesTheRequestFirst) {
    CpuContext* ctx = overlay_machine();
    static u32 seen[2];
    service_hooks.oneliner_hook_message_add = [](CpuContext* c) {
        seen[0] = c->r[4];
        seen[1] = c->r[5];
        EXPECT_EQ(ram_read32(head), 0u);  // before anything is added
    };
    add(ctx, text_a, program);
    EXPECT_EQ(seen[0], text_a);
    EXPECT_EQ(seen[1], program);
    EXPECT_EQ(message_nodes().size(), 1u);
}

TEST(ScreenMessages, RemoveUnlinksFromEitherEndOrTheMiddleAndFreesTheBlock) {
    struct Case {
        int removed;  // index in list order (0 = head)
        int count;
    };
    for (Case c : {Case{0, 1}, Case{0, 3}, Case{1, 3}, Case{2, 3}}) {
        CpuContext* ctx = overlay_machine();
        const u32 before = heap_test::in_use(0);
        std::vector<u32> nodes;
        for (int i = 0; i < c.count; i++) nodes.insert(nodes.begin(), add(ctx, text_a + 16 * i, program));
        const u32 gone = nodes[c.removed];
        run(ctx, screen_message_remove_addr, gone);
        nodes.erase(nodes.begin() + c.removed);
        EXPECT_EQ(message_nodes(), nodes) << c.removed << " of " << c.count;
        for (size_t i = 0; i < nodes.size(); i++)
            EXPECT_EQ(ram_read32(nodes[i] + prev), i == 0 ? 0u : nodes[i - 1]) << c.removed << " of " << c.count;
        EXPECT_EQ(run(ctx, screen_message_exists_addr, gone), 0u);
        for (u32 n : nodes) EXPECT_EQ(run(ctx, screen_message_exists_addr, n), 1u);
        // Every remaining block and the removed one can be given back: clearing
        // leaves the heap as it was before the adds.
        run(ctx, screen_message_clear_addr);
        EXPECT_EQ(ram_read32(head), 0u);
        EXPECT_EQ(heap_test::in_use(0), before) << c.removed << " of " << c.count;
    }
}

TEST(ScreenMessages, ClearAndExistsOnAnEmptyList) {
    CpuContext* ctx = overlay_machine();
    ram_write32(head, 0);
    call_trace_start();
    run(ctx, screen_message_clear_addr);
    EXPECT_EQ(call_trace().size(), 1u);  // no free
    EXPECT_EQ(ram_read32(head), 0u);
    EXPECT_EQ(run(ctx, screen_message_exists_addr, 0), 0u);
    EXPECT_EQ(run(ctx, screen_message_exists_addr, program), 0u);
}

TEST(ScreenMessages, ClearFreesEveryNode) {
    CpuContext* ctx = overlay_machine();
    const u32 before = heap_test::in_use(0);
    const u32 a = add(ctx, text_a, program), b = add(ctx, text_b, program), c = add(ctx, text_c, program);
    call_trace_start();
    run(ctx, screen_message_clear_addr);
    EXPECT_EQ(calls_from(message_code, message_code_end),
              (CallTrace{traced_call_by_address(screen_message_clear_addr, test_return),
                                       traced_call(heap_free_addr, 0x8001b730, {c}),
                                       traced_call(heap_free_addr, 0x8001b730, {b}),
                                       traced_call(heap_free_addr, 0x8001b730, {a})}));
    EXPECT_EQ(ram_read32(head), 0u);
    EXPECT_EQ(heap_test::in_use(0), before);
}

TEST(ScreenMessages, AnEightSixtyTwelveProgramIsRemovedOnTheEightyThirdStep) {
    CpuContext* ctx = overlay_machine();
    step_write(program, {.duration = 8, .link = 1});
    step_write(program + 28, {.duration = 60, .link = 1});
    step_write(program + 56, {.duration = 12, .link = 0});
    const u32 node = add(ctx, text_a, program);
    for (int call = 1; call <= 83; call++) {
        step_once(ctx);
        if (call < 83) {
            ASSERT_EQ(message_nodes().size(), 1u) << call;
            const u32 rec = ram_read32(node + step);
            const u32 want_rec = call <= 8 ? program : call <= 69 ? program + 28 : program + 56;
            const u32 want_counter = call <= 8 ? call : call == 9 ? 0 : call <= 69 ? call - 9 : call == 70 ? 0 : call - 70;
            ASSERT_EQ(rec, want_rec) << call;
            ASSERT_EQ(ram_read16(node + counter), want_counter) << call;
        }
    }
    EXPECT_TRUE(message_nodes().empty());
}

TEST(ScreenMessages, ZeroDurationHoldAndBackwardLinks) {
    CpuContext* ctx = overlay_machine();
    // D = 0: left on the first step.
    step_write(program, {.duration = 0, .link = 1});
    // 127: held at D for good.
    step_write(program + 28, {.duration = 2, .link = 127});
    const u32 held = add(ctx, text_a, program);
    step_once(ctx);
    EXPECT_EQ(ram_read32(held + step), program + 28);
    EXPECT_EQ(ram_read16(held + counter), 0u);
    for (int i = 0; i < 50; i++) step_once(ctx);
    EXPECT_EQ(ram_read32(held + step), program + 28);
    EXPECT_EQ(ram_read16(held + counter), 2u);

    // -1 on the second record: the two records loop.
    constexpr u32 loop = program + 0x100;
    step_write(loop, {.duration = 1, .link = 1});
    step_write(loop + 28, {.duration = 1, .link = -1});
    const u32 looping = add(ctx, text_b, loop);
    std::vector<u32> seen;
    for (int i = 0; i < 8; i++) {
        step_once(ctx);
        seen.push_back(ram_read32(looping + step) - loop + ram_read16(looping + counter));
    }
    EXPECT_EQ(seen, (std::vector<u32>{1, 28, 29, 0, 1, 28, 29, 0}));
    EXPECT_EQ(message_nodes(), (std::vector<u32>{looping, held}));
}

TEST(ScreenMessages, TheTimerCountsDownAndReloadsFromTheRandomSequence) {
    CpuContext* ctx = overlay_machine();
    run(ctx, random_seed_addr, 1234);
    ram_write32(head, 0);
    ram_write32(timer, 0);
    ram_write32(timer_flag, 0);
    call_trace_start();
    step_once(ctx);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(screen_message_step_addr, test_return),
                                       traced_call(random_next_addr, 0x8001b8a0, {24})}));
    const u32 first = ram_read32(timer);
    EXPECT_LT(first, 24u);
    EXPECT_EQ(ram_read32(timer_flag), 0u);
    // The same value the sequence gives.
    run(ctx, random_seed_addr, 1234);
    EXPECT_EQ(run(ctx, random_next_addr, 24), first);
    for (u32 i = 0; i < first; i++) {
        call_trace_start();
        step_once(ctx);
        ASSERT_EQ(call_trace().size(), 1u) << i;
        ASSERT_EQ(ram_read32(timer), first - 1 - i);
    }
    // The flag chooses 16 + random_next(16) and is cleared.
    ram_write32(timer_flag, 7);
    call_trace_start();
    step_once(ctx);
    EXPECT_EQ(call_trace()[1], traced_call(random_next_addr, 0x8001b890, {16}));
    EXPECT_GE(ram_read32(timer), 16u);
    EXPECT_LT(ram_read32(timer), 32u);
    EXPECT_EQ(ram_read32(timer_flag), 0u);
}
