// The light-object system: the set-up at game start, the per-frame pass over
// the 13 lists with its walker (also run by address), and the two delete
// passes with their workers, on recording class-record doubles.
#include <gtest/gtest.h>

#include "game/lights/lobj_system.h"
#include "game/object_core/lobj_core.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/actor_objects.h"
#include "tests/support/call_trace.h"
#include "tests/support/light_objects.h"

namespace {

constexpr u32 class_a = 0x80180000, class_b = 0x80181000;
constexpr u32 frame_order[13] = {0x800ff440, 0x800ff438, 0x800ff454, 0x800ff448, 0x800ff44c, 0x800ff444, 0x800ff450,
                                 0x800ff434, 0x800ff43c, 0x800ff45c, 0x800ff460, 0x800ff464, 0x800ff458};
constexpr u32 delete_order[13] = {0x800ff434, 0x800ff438, 0x800ff43c, 0x800ff440, 0x800ff45c, 0x800ff460, 0x800ff444,
                                  0x800ff448, 0x800ff44c, 0x800ff450, 0x800ff454, 0x800ff464, 0x800ff458};

u32 obj(u32 i) { return 0x80140000 + 0x100 * i; }

CpuContext* lights_machine() {
    CpuContext* ctx = startup_reset();
    for (u32 i = 0; i < 13; i++) ram_write32(0x800ff434 + 4 * i, 0);
    return ctx;
}

// ---- Set-up ----------------------------------------------------------------------

TEST(LobjInit, EmptiesTheListsBuildsTheTemplateAndFindsTheFrameLists) {
    CpuContext* ctx = lights_machine();
    ram_write32(0x800ff3a8, 7);
    for (u32 i = 0; i < 13; i++) ram_write32(0x800ff434 + 4 * i, obj(i));
    ram_write32(0x800ff468, 0x00123456);  // the template's link bits stay
    ram_write32(0x800ff46c, 0);
    for (u32 i = 0; i < 15; i++) ram_write32(0x800a67cc + 4 * i, 0x80190000 + 16 * i);
    std::vector<u32> names;
    seam_replace(0x8006f164, [&](CpuContext* c) {
        names.push_back(c->r[4]);
        c->r[2] = c->r[4] == 0x800ff40c ? 0x801a0000 : c->r[4] + 0x1000;
    });
    seam_replace(0x8006e278, [](CpuContext* c) { c->r[2] = c->r[4] == 0x2a3b2550 ? 0x801b0000 : 0; });
    call_trace_start();
    run(ctx, lobj_init_addr);

    EXPECT_EQ(ram_read32(0x800ff3a8), 0u);
    for (u32 i = 0; i < 13; i++) EXPECT_EQ(ram_read32(0x800ff434 + 4 * i), 0u) << i;
    EXPECT_EQ(ram_read32(0x800ff468), 0x01123456u);
    EXPECT_EQ(ram_read32(0x800ff46c), 0xe1000620u);
    ASSERT_EQ(names.size(), 16u);
    for (u32 i = 0; i < 15; i++) {
        EXPECT_EQ(names[i], 0x80190000 + 16 * i) << i;
        EXPECT_EQ(ram_read32(0x800a6808 + 4 * i), 0x80191000 + 16 * i) << i;
    }
    EXPECT_EQ(names[15], 0x800ff40cu);
    EXPECT_EQ(ram_read32(0x800ff01c), 0x801a0000u);
    EXPECT_EQ(ram_read32(0x800ff408), 0x801b0000u);
    const CallTrace& t = call_trace();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[1], traced_call(0x8008af9c, 0x80032a6c, {0, 1, 0, 0}));
    EXPECT_EQ(t[2], traced_call(0x8008b01c, 0x80032a88, {0x800ff468, 1, 1, 0x20}));
}

// ---- The per-frame pass --------------------------------------------------------

TEST(LobjFramePass, EmptyListsMakeThirteenWalkerCallsInThePassOrder) {
    CpuContext* ctx = lights_machine();
    call_trace_start();
    run(ctx, lobj_frame_pass_addr);
    CallTrace expected{traced_call_by_address(lobj_frame_pass_addr, test_return)};
    for (u32 k = 0; k < 13; k++) expected.push_back(traced_call(lobj_list_run_addr, 0x800372cc + 12 * k, {0}));
    EXPECT_EQ(call_trace(), expected);
}

TEST(LobjFramePass, RunsEntryTwoOfUnmarkedObjectsListByList) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    // One object on each list, the object's number its list's place in the
    // address order; the middle one of three on 0x800ff440 marked (any value).
    for (u32 i = 0; i < 13; i++) lobjs::object_put(obj(i), class_a);
    lobjs::object_put(obj(13), class_a);
    lobjs::object_put(obj(14), class_a);
    ram_write8(obj(13) + 63, 0x80);
    for (u32 i = 0; i < 13; i++) lobjs::list_put(0x800ff434 + 4 * i, {obj(i)});
    lobjs::list_put(0x800ff440, {obj(3), obj(13), obj(14)});
    run(ctx, lobj_frame_pass_addr);

    std::vector<u32> seen;
    for (const auto& c : log.calls) {
        EXPECT_EQ(c.entry, 2u);
        seen.push_back(c.a0);
    }
    std::vector<u32> expected{obj(3), obj(14)};
    for (u32 k = 1; k < 13; k++) expected.push_back(obj((frame_order[k] - 0x800ff434) / 4));
    EXPECT_EQ(seen, expected);
}

TEST(LobjFramePass, MethodsSeeTheAdjustedObjectAndTheirReturnAddress) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log, -8);
    lobjs::list_put(0x800ff444, {lobjs::object_put(obj(0), class_a)});
    call_trace_start();
    run(ctx, lobj_frame_pass_addr);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{class_a, 2, obj(0) - 8, log.calls.at(0).a1}}));
    bool found = false;
    for (const TracedCall& c : call_trace())
        if (c.target == actors::entry_routine(class_a, 2)) {
            EXPECT_EQ(c.ra, 0x80037298u);
            found = true;
        }
    EXPECT_TRUE(found);
}

// A method that unlinks the object after it steps the walk over that object;
// one that creates an object on a later list gets it run in the same pass, on
// an earlier list in the next.
TEST(LobjFramePass, LinksChangedByAMethodAreReadAfterItReturns) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    actors::class_record_put(class_b, log);
    const u32 first = lobjs::object_put(obj(0), class_a), second = lobjs::object_put(obj(1), class_b),
              third = lobjs::object_put(obj(2), class_b);
    lobjs::list_put(0x800ff444, {first, second, third});
    const u32 late = lobjs::object_put(obj(3), class_b), early = lobjs::object_put(obj(4), class_b);
    actors::class_entry_also(class_a, 2, log, [&](CpuContext* c) {
        c->r[4] = second;
        c->r[5] = 0x800ff444;
        call_mips(c, lobj_unlink_addr);
        c->r[4] = late;
        c->r[5] = 0x800ff458;
        call_mips(c, lobj_link_addr);
        c->r[4] = early;
        c->r[5] = 0x800ff440;
        call_mips(c, lobj_link_addr);
    });
    run(ctx, lobj_frame_pass_addr);
    std::vector<u32> seen;
    for (const auto& c : log.calls) seen.push_back(c.a0);
    EXPECT_EQ(seen, (std::vector<u32>{first, third, late}));
}

TEST(LobjListRun, RunsOneListWhenCalledByAddressWithOnlyA0) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    lobjs::list_put(0x800ff444, {lobjs::object_put(obj(0), class_a), lobjs::object_put(obj(1), class_a)});
    lobjs::list_put(0x800ff440, {lobjs::object_put(obj(2), class_a)});
    ctx->r[4] = ram_read32(0x800ff444);
    call_mips(ctx, 0x80037258);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].a0, obj(0));
    EXPECT_EQ(log.calls[1].a0, obj(1));
    ctx->r[4] = 0;
    call_mips(ctx, 0x80037258);
    EXPECT_EQ(log.calls.size(), 2u);
}

// ---- The delete passes ---------------------------------------------------------

// A destructor double that unlinks its object from `head`, as every
// light-object destructor does.
void unlinking_destructor(u32 record, actors::EntryLog& log, u32 head) {
    actors::class_entry_also(record, 1, log, [head](CpuContext* c) {
        c->r[5] = head;
        call_mips(c, lobj_unlink_addr);
    });
}

TEST(LobjDeletePasses, MarkedAndPersistentObjects) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    unlinking_destructor(class_a, log, 0x800ff440);
    // 0 plain, 1 marked and persistent, 2 persistent, 3 marked.
    for (u32 i = 0; i < 4; i++) lobjs::object_put(obj(i), class_a);
    ram_write8(obj(1) + 63, 1);
    ram_write8(obj(1) + 66, 1);
    ram_write8(obj(2) + 66, 1);
    ram_write8(obj(3) + 63, 2);
    lobjs::list_put(0x800ff440, {obj(0), obj(1), obj(2), obj(3)});

    run(ctx, lobj_delete_transient_addr);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{class_a, 1, obj(0), 3}, {class_a, 1, obj(3), 3}}));
    EXPECT_EQ(lobjs::list_of(0x800ff440), (std::vector<u32>{obj(1), obj(2)}));

    log.calls.clear();
    run(ctx, lobj_delete_marked_addr);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{class_a, 1, obj(1), 3}}));
    EXPECT_EQ(lobjs::list_of(0x800ff440), (std::vector<u32>{obj(2)}));
}

TEST(LobjDeletePasses, AListOfMarkedObjectsEndsEmpty) {
    CpuContext* ctx = lights_machine();
    actors::EntryLog log;
    actors::class_record_put(class_a, log);
    unlinking_destructor(class_a, log, 0x800ff450);
    for (u32 i = 0; i < 3; i++) ram_write8(lobjs::object_put(obj(i), class_a) + 63, 1);
    lobjs::list_put(0x800ff450, {obj(0), obj(1), obj(2)});
    run(ctx, lobj_delete_marked_addr);
    EXPECT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(ram_read32(0x800ff450), 0u);
}

// One marked (and transient) object per list, each with its own record, a
// non-zero adjustment on one: the destructors run in the passes' list order,
// 0x800ff458 last, and the return addresses are the workers'.
TEST(LobjDeletePasses, VisitTheListsInTheirOrderWithTheAdjustedObject) {
    for (bool marked : {true, false}) {
        CpuContext* ctx = lights_machine();
        actors::EntryLog log;
        for (u32 i = 0; i < 13; i++) {
            const u32 record = 0x80180000 + 0x1000 * i;
            actors::class_record_put(record, log, i == 12 ? 12 : 0);
            ram_write8(lobjs::object_put(obj(i), record) + 63, 1);
            lobjs::list_put(0x800ff434 + 4 * i, {obj(i)});
        }
        call_trace_start();
        run(ctx, marked ? lobj_delete_marked_addr : lobj_delete_transient_addr);
        ASSERT_EQ(log.calls.size(), 13u);
        for (u32 k = 0; k < 13; k++) {
            const u32 i = (delete_order[k] - 0x800ff434) / 4;
            EXPECT_EQ(log.calls[k], (actors::EntryCall{0x80180000 + 0x1000 * i, 1, obj(i) + (i == 12 ? 12 : 0), 3}))
                << k;
        }
        u32 workers = 0;
        for (const TracedCall& c : call_trace())
            if (c.target == (marked ? lobj_list_delete_marked_addr : lobj_list_delete_transient_addr)) workers++;
        EXPECT_EQ(workers, 13u);
    }
}

}  // namespace
