// The spawned actor's constructor and destructor with the count of those
// alive, its variable table by the low bytes of rows and columns, and the
// difficulty scale.
#include <gtest/gtest.h>

#include "game/object_base/object_vars.h"
#include "game/object_base/spawned_actor.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_chain.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;

namespace {

// The recorded calls of the heap's allocation and release, in order.
CallTrace heap_calls() {
    CallTrace out;
    for (const TracedCall& c : call_trace())
        if (c.target == heap_alloc_addr || c.target == heap_free_addr) out.push_back(c);
    return out;
}

}  // namespace

TEST(SpawnedActor, ConstructorBuildsTheCharacterThenSetsItsDefaultsAndCountsIt) {
    CpuContext* ctx = object_machine();
    const u32 o = block(0);
    for (u32 i = 0; i < 0x200; i += 4) ram_write32(o + i, 0);
    ram_write32(o + spawned::vars, 0x12345678);  // not a cleared block: the constructor still sets 0
    ram_write16(o + spawned::wait, 9);
    ram_write32(spawned::spawned_count, 6);
    call_trace_start();
    EXPECT_EQ(run(ctx, spawned_actor_ctor_addr, o), o);
    EXPECT_EQ(call_trace().at(1), traced_call(character_ctor_addr, 0x8004b814, {o}));
    EXPECT_EQ(ram_read32(o + ao::class_record), spawned::spawned_class);
    EXPECT_EQ(ram_read16(o + ao::entry_index), 0xffffu);
    EXPECT_EQ(ram_read16(o + ao::radius), 0x80u);
    EXPECT_EQ(ram_read32(o + ao::push_strength), 0x40u);
    EXPECT_EQ(ram_read16(o + spawned::move_param), 0x20u);
    EXPECT_EQ(ram_read16(o + spawned::wait), 0u);
    EXPECT_EQ(ram_read32(o + spawned::vars), 0u);
    EXPECT_EQ(ram_read16(o + ao::scale), 0x1000u);  // the root layer ran
    EXPECT_EQ(ram_read32(spawned::spawned_count), 7u);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(SpawnedActor, DestructorCountsItGoneAndReleasesTheBlockOnlyForBitZero) {
    for (u32 flags : {0u, 1u, 3u}) {
        CpuContext* ctx = object_machine();
        const u32 o = run(ctx, object_alloc_clear_addr, 0x200);
        ASSERT_NE(o, 0u);
        run(ctx, spawned_actor_ctor_addr, o);
        ram_write32(o + ao::class_record, 0x800a1234);  // a derived class's record
        std::vector<u32> order;
        seam_replace(character_dtor_addr, [&](CpuContext* c) {
            order.push_back(c->r[kit::a1]);
            EXPECT_EQ(ram_read32(o + ao::class_record), spawned::spawned_class);
        });
        seam_replace(object_release_addr, [&](CpuContext* c) {
            EXPECT_EQ(c->r[kit::a0], o);
            order.push_back(0x100);
        });
        run(ctx, spawned_actor_dtor_addr, o, flags);
        EXPECT_EQ(order, (flags & 1) ? std::vector<u32>({0, 0x100}) : std::vector<u32>({0})) << flags;
        EXPECT_EQ(ram_read32(spawned::spawned_count), 0u);
    }
}

TEST(ObjectVars, ElementsAreAddressedByTheLowBytesOfRowAndColumn) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a);
    run(ctx, object_vars_alloc_addr, o, 2, 3);
    const u32 table = ram_read32(o + spawned::vars);
    ASSERT_NE(table, 0u);
    EXPECT_EQ(heap_test::size_of(table), 12u);
    EXPECT_EQ(ram_read8(o + spawned::var_rows), 2u);
    EXPECT_EQ(ram_read8(o + spawned::var_columns), 3u);
    struct Case {
        u32 row, column, value, offset, read;
    };
    const Case cases[] = {
        {1, 2, 0x1234, 10, 0x1234},
        {0, 0, 0xffff, 0, 0xffff},          // read back unsigned
        {0x102, 0x101, 0xabcd, 0, 0xabcd},  // row 2, column 1: low bytes only, past the shape unchecked
        {0, 1, 0x7005a, 2, 0x5a},           // the value's low 16 bits
    };
    for (const Case& k : cases) {
        const u32 at = table + (k.row & 0xff) * 6 + (k.column & 0xff) * 2;
        run(ctx, object_var_set_addr, o, k.row, k.column, k.value);
        EXPECT_EQ(ram_read16(at), k.read) << k.row << "," << k.column;
        EXPECT_EQ(run(ctx, object_var_get_addr, o, k.row, k.column), k.read) << k.row << "," << k.column;
    }
    EXPECT_EQ(ram_read16(table + 10), 0x1234u);
    EXPECT_EQ(ram_read16(table + 14), 0xabcdu);  // row 2, column 1 = 2 x 3 + 1
}

TEST(ObjectVars, AllocationTakesTheLowBytesAndReplacesATableAlreadyHeld) {
    CpuContext* ctx = object_machine();
    const u32 o = actors::actor_put(block(0), class_a);
    call_trace_start();
    run(ctx, object_vars_alloc_addr, o, 300, 2);
    const u32 first = ram_read32(o + spawned::vars);
    EXPECT_EQ(ram_read8(o + spawned::var_rows), 44u);
    EXPECT_EQ(ram_read8(o + spawned::var_columns), 2u);
    EXPECT_EQ(heap_test::size_of(first), 176u);
    EXPECT_EQ(heap_calls(), (CallTrace{traced_call(heap_alloc_addr, 0x8004bd50, {176, 0, 1})}));  // pool 0, halt
    call_trace_start();
    run(ctx, object_vars_alloc_addr, o, 0x104, 0x203);  // 4 x 3
    const u32 second = ram_read32(o + spawned::vars);
    EXPECT_EQ(heap_calls(), (CallTrace{traced_call(heap_free_addr, 0x8004bd34, {first}),
                                       traced_call(heap_alloc_addr, 0x8004bd50, {24, 0, 1})}));
    EXPECT_EQ(heap_test::size_of(second), 24u);
    EXPECT_EQ(ram_read8(o + spawned::var_rows), 4u);
    EXPECT_EQ(ram_read8(o + spawned::var_columns), 3u);
    call_trace_start();
    run(ctx, object_vars_free_addr, o);
    EXPECT_EQ(heap_calls(), (CallTrace{traced_call(heap_free_addr, 0x8004bdac, {second})}));
    EXPECT_EQ(ram_read32(o + spawned::vars), 0u);
    EXPECT_EQ(ram_read8(o + spawned::var_rows), 0u);
    EXPECT_EQ(ram_read8(o + spawned::var_columns), 0u);
    // Freeing again, without a table, makes no heap call.
    bool freed = false;
    seam_replace(heap_free_addr, [&](CpuContext*) { freed = true; });
    run(ctx, object_vars_free_addr, o);
    EXPECT_FALSE(freed);
}

TEST(DifficultyScale, EachSettingScalesAsTheGameDoes) {
    struct Case {
        u32 difficulty;
        s32 value, scaled;
    };
    const Case cases[] = {
        {1, 100, 100}, {1, -7, -7},     {1, 0x7fffffff, 0x7fffffff},
        {0, 100, 75},  {0, 10, 8},      {0, 7, 6},  {0, 3, 3},   {0, -1, 0}, {0, -4, -3}, {0, -5, -3},
        {2, 100, 200}, {2, -3, -6},     {2, 0x40000000, s32(0x80000000)}, {7, 5, 10},
    };
    for (const Case& k : cases) {
        CpuContext* ctx = object_machine();
        ram_write32(spawned::difficulty, k.difficulty);
        EXPECT_EQ(s32(run(ctx, difficulty_scale_addr, 0x80140000, u32(k.value))), k.scaled)
            << k.difficulty << " " << k.value;
    }
}
