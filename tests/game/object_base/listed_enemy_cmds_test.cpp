// The listed enemy's own property and value methods: its codes by its own
// table, every other code handed unchanged to the defaults, its vector labels
// with their operand calls, each entry copy from its label; the parameter
// setter.
#include <gtest/gtest.h>

#include "game/models/model_lookups.h"
#include "game/object_base/listed_enemy_cmds.h"
#include "game/object_base/object_cmd.h"
#include "game/object_base/object_prop_cmd.h"
#include "game/object_base/value_codes.h"
#include "runtime/test_seam.h"
#include "tests/game/object_base/entry_copy_call.h"
#include "tests/support/call_trace.h"

using namespace object_base_test;
namespace le = listed_enemy;

namespace {

constexpr u32 own_code = 0x2130;

struct Fixture {
    CpuContext* ctx;
    actors::EntryLog log;
    u32 o;
};

// The default property table sends every code to the health label.
void fixture(Fixture& f) {
    f.ctx = object_machine();
    f.o = streaming_actor(f.log);
    ram_write16(f.o + ao::object_flags, 0x8423);
    ram_write8(f.o + ao::model_set, 3);
    table_fill(prop_codes::table, prop_codes::count, 0x8004d150);
}

u32 run_own(Fixture& f, u32 label, u32 c = own_code) {
    ram_write32(le::table + 4 * (c - le::first_code), label);
    return run(f.ctx, listed_enemy_prop_cmd_run_addr, f.o, c);
}

}  // namespace

TEST(ListedEnemyPropCmd, OtherCodesAndTheHandOverLabelReachTheDefaultUnchanged) {
    struct Case {
        u32 code;
        bool own;
    };
    for (const Case& k : {Case{0x2122, false}, Case{0x2138, false}, Case{0x12122, false}, Case{0x2123, true},
                          Case{0x2137, true}}) {
        Fixture f;
        fixture(f);
        table_fill(le::table, le::code_count, 0x8003d0cc);
        ram_write32(le::table + 4 * le::code_count, 0x80000000);  // a read past the end would be fatal
        put_stream(stream_at, {0x0321});
        call_trace_start();
        EXPECT_EQ(run(f.ctx, listed_enemy_prop_cmd_run_addr, f.o, k.code), stream_at + 2) << std::hex << k.code;
        EXPECT_EQ(call_trace().at(1), traced_call(object_prop_cmd_run_addr, 0x8003d0d8, {f.o, k.code & 0xffff}));
        EXPECT_EQ(ram_read16(f.o + ao::health), 0x321u);
        EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(ListedEnemyPropCmd, ModelLabelsByIndexAndById) {
    for (u32 found : {0u, 0x10007u}) {
        Fixture f;
        fixture(f);
        ram_write32(stream_at, 0x00000042);
        ram_write32(stream_at + 4, 0xaabbccdd);
        ram_write32(f.o + spawned::stream, stream_at + 2);
        seam_replace(model_lookup_addr, [&](CpuContext* c) {
            EXPECT_EQ(c->r[kit::a0], 0xaabbccddu);
            EXPECT_EQ(c->r[kit::a1], 3u);
            EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2);
            c->r[kit::v0] = found;
        });
        EXPECT_EQ(run_own(f, 0x8003cfbc), 0x8422u);  // only bit 0x1 cleared, found or not
        EXPECT_EQ(ram_read16(f.o + ao::object_flags), 0x8422u);
        EXPECT_EQ(ram_read16(f.o + ao::model_item), found & 0xffff);
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 8);
    }
    Fixture f;
    fixture(f);
    put_stream(stream_at, {0x0123, 0x0456});
    EXPECT_EQ(run_own(f, 0x8003cfa0), stream_at + 2);
    EXPECT_EQ(ram_read16(f.o + ao::model_item), 0x123u);
    EXPECT_EQ(run_own(f, 0x8003cf84), stream_at + 4);
    EXPECT_EQ(ram_read8(f.o + spawned::class_byte), 0x56u);
}

TEST(ListedEnemyPropCmd, VectorLabelsEvaluateThreeOperandsThenStore) {
    struct Case {
        u32 label, field, ret[3];
        bool whole_units;
    };
    const Case cases[] = {
        {0x8003cff4, le::velocity, {0x8003cffc, 0x8003d008, 0x8003d014}, true},
        {0x8003d040, ao::rotation, {0x8003d048, 0x8003d054, 0x8003d060}, false},
        {0x8003d06c, le::spin, {0x8003d074, 0x8003d080, 0x8003d08c}, false},
        {0x8003d098, le::spin_change, {0x8003d0a0, 0x8003d0ac, 0x8003d0b8}, false},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        // The third operand is a value code: the fields are still untouched when it is evaluated.
        bool untouched = false;
        actors::class_entry_also(class_a, spawned::entry_value_code, f.log, [&](CpuContext* c) {
            untouched = ram_read32(f.o + k.field) == 0;
            c->r[kit::v0] = 0x30002;
        });
        put_stream(stream_at, {0xffff, 0x0007, 0x2101, 0x4100});
        call_trace_start();
        const u32 v0 = run_own(f, k.label);
        CallTrace operand_calls;
        for (const TracedCall& c : call_trace())
            if (c.target == object_cmd_operand_addr) operand_calls.push_back(c);
        EXPECT_EQ(operand_calls, (CallTrace{traced_call(object_cmd_operand_addr, k.ret[0], {f.o}),
                                            traced_call(object_cmd_operand_addr, k.ret[1], {f.o}),
                                            traced_call(object_cmd_operand_addr, k.ret[2], {f.o})}));
        EXPECT_TRUE(untouched) << std::hex << k.label;
        if (k.whole_units) {
            EXPECT_EQ(ram_read32(f.o + k.field + 0), u32(-4096));
            EXPECT_EQ(ram_read32(f.o + k.field + 4), 7u << 12);
            EXPECT_EQ(ram_read32(f.o + k.field + 8), 2u << 12);
            EXPECT_EQ(v0, 2u << 12);
        } else {
            EXPECT_EQ(ram_read16(f.o + k.field + 0), 0xffffu);
            EXPECT_EQ(ram_read16(f.o + k.field + 2), 7u);
            EXPECT_EQ(ram_read16(f.o + k.field + 4), 2u);
            EXPECT_EQ(v0, 2u);
        }
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 6);
    }
}

TEST(ListedEnemyPropCmd, EachEntryCopyRunsTheRestFromItsLabel) {
    const u32 labels[] = {0x8003cf84, 0x8003cfa0, 0x8003cfbc, 0x8003cff4,
                          0x8003d040, 0x8003d06c, 0x8003d098, 0x8003d0cc};
    for (u32 label : labels) {
        std::vector<u8> object[2];
        u32 v0[2] = {};
        for (int copy = 0; copy < 2; copy++) {
            Fixture f;
            fixture(f);
            seam_replace(model_lookup_addr, [](CpuContext* c) { c->r[kit::v0] = c->r[kit::a0] + 1; });
            put_stream(stream_at, {0x0003, 0x0002, 0x7001, 0x0005, 0x4100});
            if (copy == 0) {
                v0[0] = run_own(f, label);
            } else {
                f.ctx->r[kit::s0] = f.o;
                f.ctx->r[kit::a1] = own_code;
                enter_copy(f.ctx, label, 32, {{16, 16}, {17, 20}, {18, 24}, {31, 28}});
                v0[1] = f.ctx->r[kit::v0];
                expect_frame_closed(f.ctx, {{16, 16}, {17, 20}, {18, 24}, {31, 28}});
            }
            for (u32 i = 0; i < 0x200; i++) object[copy].push_back(ram_read8(f.o + i));
        }
        EXPECT_EQ(object[1], object[0]) << std::hex << label;
        EXPECT_EQ(v0[1], v0[0]) << std::hex << label;
    }
}

TEST(ListedEnemyPropCmdDeathTest, ATableWordThatIsNoLabelIsFatal) {
    EXPECT_EXIT(
        {
            Fixture f;
            fixture(f);
            run_own(f, 0x8004d150);  // a label of the default, not of this switch
        },
        ::testing::KilledBySignal(SIGABRT), "jump table at 8003CF7C: target 8004D150 not in table");
}

TEST(ListedEnemyValueGet, ItsOwnCodeGivesTheWholeWordOthersTheDefaultSignExtended) {
    struct Case {
        u32 code;
        u32 value;
        bool default_called;
    };
    const Case cases[] = {
        {0x2200, 0x00123456, false},
        {0x12200, 0x00123456, false},
        {0x2100, 0xffff8000, true},   // the default's 0x8000
        {0x2300, 0xffff8000, true},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        ram_write32(f.o + le::since_stood_on, 0x00123456);
        bool called = false;
        seam_replace(value_by_index_addr, [&](CpuContext* c) {
            called = true;
            EXPECT_EQ(c->r[kit::a1], k.code & 0xffff);
            EXPECT_EQ(c->r[kit::ra], 0x8003d10cu);
            c->r[kit::v0] = 0x8000;
        });
        EXPECT_EQ(run(f.ctx, listed_enemy_value_get_addr, f.o, k.code), k.value) << std::hex << k.code;
        EXPECT_EQ(called, k.default_called);
        EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(ListedEnemyParam0Set, StoresTheLowHalfwordAndLeavesV0) {
    Fixture f;
    fixture(f);
    ram_write32(f.o + spawned::params, 0xeeeeeeee);
    f.ctx->r[kit::v0] = 0x4321;
    f.ctx->r[kit::a0] = f.o;
    f.ctx->r[kit::a1] = 0x10005;
    f.ctx->r[kit::ra] = test_return;
    call_mips(f.ctx, listed_enemy_param0_set_addr);
    EXPECT_EQ(ram_read32(f.o + spawned::params), 0xeeee0005u);
    EXPECT_EQ(f.ctx->r[kit::v0], 0x4321u);
}
