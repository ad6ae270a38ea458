// Value codes: the range and the table's ends, each label's value (fields,
// the player's position, the capped distance, line of sight, random numbers,
// class counters, level-entry values), each entry copy from its label, a
// table word that is no label; and the two view tests.
#include <gtest/gtest.h>

#include <functional>

#include "game/math/distances.h"
#include "game/math/probes.h"
#include "game/math/view_easing.h"
#include "game/object_base/object_views.h"
#include "game/object_base/value_codes.h"
#include "game/object_core/object_removal.h"
#include "game/script/level_entry_reads.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/object_base/entry_copy_call.h"
#include "tests/support/call_trace.h"

using namespace object_base_test;
namespace vc = value_codes;

namespace {

constexpr u32 code = 0x2110;  // the code the tests route to a label

u32 value_of(CpuContext* ctx, u32 o, u32 label, u32 c = code) {
    ram_write32(vc::table + 4 * (c - vc::first), label);
    return run(ctx, value_by_index_addr, o, c);
}

struct Fixture {
    CpuContext* ctx;
    actors::EntryLog log;
    u32 o;
};

// An actor at (-5 units - 1, 7 units, 3 units + 5) with its fields set.
void fixture(Fixture& f) {
    f.ctx = object_machine();
    f.o = streaming_actor(f.log);
    ram_write32(f.o + ao::position + 0, u32(-4096 * 5 - 1));
    ram_write32(f.o + ao::position + 4, 7 << 12);
    ram_write32(f.o + ao::position + 8, (3 << 12) + 5);
    ram_write16(f.o + ao::health, u16(-5));
    ram_write16(f.o + ao::entry_index, 0xfffe);
    ram_write16(f.o + spawned::move_param, 0x9123);
    ram_write8(f.o + spawned::prop_byte_a, 0xa4);
    ram_write8(f.o + spawned::prop_byte_b, 0xb3);
    ram_write32(vc::movie_frame, 0x12345678);
}

}  // namespace

TEST(ValueByIndex, CodesOutsideTheTableGiveZeroAndItsEndsAreRead) {
    Fixture f;
    fixture(f);
    table_fill(vc::table, vc::count, 0x8004d43c);  // health
    ram_write32(vc::table + 4 * vc::count, 0x80000000);  // past the end: a read of it would be fatal
    ram_write32(vc::table - 4, 0x80000000);
    for (u32 c : {0x20ffu, 0x2153u, 0u, 0xffffu, 0x12100u - 0x10000u + 0x10053u})
        EXPECT_EQ(run(f.ctx, value_by_index_addr, f.o, c), 0u) << std::hex << c;
    EXPECT_EQ(run(f.ctx, value_by_index_addr, f.o, 0x2100), u32(-5));
    EXPECT_EQ(run(f.ctx, value_by_index_addr, f.o, 0x2152), u32(-5));
    EXPECT_EQ(run(f.ctx, value_by_index_addr, f.o, 0x12152), u32(-5));  // low 16 bits
    EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
}

TEST(ValueByIndex, FieldAndPlayerLabels) {
    struct Case {
        const char* name;
        u32 label;
        bool player;
        u32 value;
    };
    const Case cases[] = {
        {"movie frame", 0x8004d2f0, true, 0x12345678},
        {"movement parameter", 0x8004d394, true, 0x9123},
        {"byte +384", 0x8004d3a0, true, 0xa4},
        {"byte +383", 0x8004d3ac, true, 0xb3},
        {"x, arithmetic shift", 0x8004d3b8, true, u32(-6)},
        {"y", 0x8004d3c4, true, 7},
        {"z", 0x8004d3d0, true, 3},
        {"player x", 0x8004d3dc, true, u32(-100)},
        {"player y", 0x8004d3fc, true, 20},
        {"player z", 0x8004d41c, true, 30},
        {"player x, no player", 0x8004d3dc, false, 0},
        {"player y, no player", 0x8004d3fc, false, 0},
        {"player z, no player", 0x8004d41c, false, 0},
        {"health, signed", 0x8004d43c, true, u32(-5)},
        {"entry index", 0x8004d494, true, 0xfffe},
        {"zero", 0x8004d508, true, 0},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        if (k.player) player_put({-100, 20, 30});
        EXPECT_EQ(value_of(f.ctx, f.o, k.label), k.value) << k.name;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at) << k.name;  // no operand read
    }
}

TEST(ValueByIndex, DistanceToThePlayerIsCappedAt8191) {
    struct Case {
        bool player;
        s32 x, z;
        u32 value;
    };
    const Case cases[] = {
        {true, 10000, 0, 0x1fff}, {true, -300, 400, 500}, {true, 0, 0, 0}, {false, 0, 0, 0x1fff},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        math_test::math_tables_lay_out();
        actors::actor_put(f.o, class_a, {0, 7, 0});
        if (k.player) player_put({k.x, -50, k.z});
        // Within one unit: the root comes from the test's root table.
        EXPECT_NEAR(double(value_of(f.ctx, f.o, 0x8004d300)), double(k.value), 1.0) << k.x << "," << k.z;
    }
    // The cap by the measured distance itself.
    for (auto [measured, value] : {std::pair{8191u, 8191u}, {8192u, 8191u}, {0xffffu, 8191u}, {1u, 1u}}) {
        Fixture f;
        fixture(f);
        const u32 p = player_put({1, 2, 3});
        seam_replace(distance_xz_addr, [&, m = measured](CpuContext* c) {
            EXPECT_EQ(c->r[kit::a0], f.o + ao::position);
            EXPECT_EQ(c->r[kit::a1], p + ao::position);
            c->r[kit::v0] = m;
        });
        EXPECT_EQ(value_of(f.ctx, f.o, 0x8004d300), value) << measured;
    }
}

TEST(ValueByIndex, LineOfSightStartsAtTheSightOffsetAbove) {
    for (u32 clear : {0u, 1u}) {
        Fixture f;
        fixture(f);
        ram_write16(f.o + spawned::sight_offset, u16(-3));
        const u32 p = player_put({1, 2, 3});
        u32 from[3] = {}, to = 0;
        seam_replace(segment_probe_addr, [&](CpuContext* c) {
            for (u32 i = 0; i < 3; i++) from[i] = ram_read32(c->r[kit::a0] + 4 * i);
            to = c->r[kit::a1];
            c->r[kit::v0] = clear;
        });
        EXPECT_EQ(value_of(f.ctx, f.o, 0x8004d340), clear);
        EXPECT_EQ(from[0], u32(-4096 * 5 - 1));
        EXPECT_EQ(from[1], u32((7 + 3) << 12));  // y - (-3 << 12): lower
        EXPECT_EQ(from[2], u32((3 << 12) + 5));
        EXPECT_EQ(to, p + ao::position);
        EXPECT_EQ(ram_read32(f.o + ao::position + 4), u32(7 << 12));  // the object's own position stays
    }
    Fixture f;
    fixture(f);
    bool probed = false;
    seam_replace(segment_probe_addr, [&](CpuContext*) { probed = true; });
    EXPECT_EQ(value_of(f.ctx, f.o, 0x8004d340), 0u);  // no player
    EXPECT_FALSE(probed);
}

TEST(ValueByIndex, OperandLabelsConsumeTheirHalfword) {
    struct Case {
        const char* name;
        u32 label, halfword;
        u32 value;
    };
    const Case cases[] = {
        {"random below 1", 0x8004d448, 1, 0},
        {"class counter 3 by the low byte", 0x8004d468, 0x0103, u32(-2)},
        {"class counter 0", 0x8004d468, 0x0000, 0x7fff},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        ram_write16(f.o + spawned::counters + 0, 0x7fff);
        ram_write16(f.o + spawned::counters + 6, u16(-2));
        put_stream(stream_at, {k.halfword, 0x4100});
        EXPECT_EQ(value_of(f.ctx, f.o, k.label), k.value) << k.name;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2) << k.name;
    }
    // Random numbers with N = 6 stay below 6 and take one step of the generator each.
    Fixture f;
    fixture(f);
    for (int i = 0; i < 50; i++) {
        put_stream(stream_at, {6});
        ram_write32(f.o + spawned::stream, stream_at);
        EXPECT_LT(value_of(f.ctx, f.o, 0x8004d448), 6u);
    }
}

TEST(ValueByIndex, LevelEntryValueEvaluatesItsOperandByBit13Alone) {
    struct Case {
        const char* name;
        u32 operand;
        bool evaluated;
        u32 index;     // what reaches the entry lookup
        u32 data[2];   // the entry's data halfwords
        u32 value;
    };
    const Case cases[] = {
        {"literal index, value present", 0x0004, false, 4, {1, 0x1234}, 0x1234},
        {"literal index, no value", 0x0004, false, 4, {0, 0x1234}, 0},
        {"0xa005 is evaluated here", 0xa005, true, 9, {2, 0xbeef}, 0xbeef},
        {"0x2105 evaluated", 0x2105, true, 9, {1, 0x0042}, 0x42},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        entry_returns(f.log, class_a, spawned::entry_value_code, 0x70009);
        constexpr u32 data = 0x80170000;
        ram_write16(data, u16(k.data[0]));
        ram_write16(data + 2, u16(k.data[1]));
        u32 looked_up = 0xffffffff;
        seam_replace(level_entry_data_addr, [&](CpuContext* c) {
            looked_up = c->r[kit::a0];
            c->r[kit::v0] = data;
        });
        put_stream(stream_at, {k.operand, 0x4100});
        call_trace_start();
        EXPECT_EQ(value_of(f.ctx, f.o, 0x8004d4a0), k.value) << k.name;
        EXPECT_EQ(looked_up, k.index) << k.name;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2) << k.name;
        if (k.evaluated) {
            EXPECT_EQ(f.log.calls, (std::vector<actors::EntryCall>{{class_a, 10, f.o, k.operand}})) << k.name;
            EXPECT_EQ(call_trace().at(1), traced_call_by_address(actors::entry_routine(class_a, 10), 0x8004d4dc));
        } else {
            EXPECT_TRUE(f.log.calls.empty()) << k.name;
        }
    }
    // An entry of a kind without a data area: its small number is no address, the value 0.
    Fixture f;
    fixture(f);
    seam_replace(level_entry_data_addr, [](CpuContext* c) { c->r[kit::v0] = 5; });
    ram_write16(5, 0x1111);
    ram_write16(7, 0x2222);
    put_stream(stream_at, {0x0003});
    EXPECT_EQ(value_of(f.ctx, f.o, 0x8004d4a0), 0u);
}

// A stream of level-entry value codes, each evaluating the next, nests only
// so deep: past the limit the operand is looked up as it stands.
TEST(ValueByIndex, NestedLevelEntryValueCodesStopAtTheLimit) {
    Fixture f;
    fixture(f);
    ram_write32(class_a + 8 * 10 + 4, value_by_index_addr);  // entry 10: the default
    ram_write32(vc::table + 4 * (code - vc::first), 0x8004d4a0);
    for (u32 i = 0; i < 100; i++) ram_write16(stream_at + 2 * i, u16(code));
    constexpr u32 data = 0x80170000;
    ram_write32(data, 0x00050001);
    std::vector<u32> looked_up;
    seam_replace(level_entry_data_addr, [&](CpuContext* c) {
        looked_up.push_back(c->r[kit::a0]);
        c->r[kit::v0] = data;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(f.ctx, value_by_index_addr, f.o, code), 5u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nested 32 deep"), std::string::npos) << err;
    ASSERT_EQ(looked_up.size(), vc::nesting_limit + 1);
    EXPECT_EQ(looked_up.front(), code);  // the innermost, taken as read
    EXPECT_EQ(looked_up.back(), 5u);
    EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2 * (vc::nesting_limit + 1));
    EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
    // Once unwound, nesting starts from nothing again.
    looked_up.clear();
    ram_write32(f.o + spawned::stream, stream_at);
    run(f.ctx, value_by_index_addr, f.o, code);
    EXPECT_EQ(looked_up.size(), vc::nesting_limit + 1);
}

// Entered at a label with the frame the jump leaves open and the object in
// s0, each entry copy gives the value the body gives through the table, and
// closes the frame.
TEST(ValueByIndex, EachEntryCopyRunsTheRestFromItsLabel) {
    const u32 labels[] = {0x8004d2f0, 0x8004d300, 0x8004d340, 0x8004d394, 0x8004d3a0, 0x8004d3ac,
                          0x8004d3b8, 0x8004d3c4, 0x8004d3d0, 0x8004d3dc, 0x8004d3fc, 0x8004d41c,
                          0x8004d43c, 0x8004d448, 0x8004d468, 0x8004d494, 0x8004d4a0, 0x8004d508};
    for (u32 label : labels) {
        u32 through_table = 0, through_copy = 0;
        for (bool copy : {false, true}) {
            Fixture f;
            fixture(f);
            player_put({40, -30, 9});
            ram_write16(f.o + spawned::counters + 4, 0x4444);
            seam_replace(segment_probe_addr, [](CpuContext* c) { c->r[kit::v0] = 1; });
            seam_replace(level_entry_data_addr, [](CpuContext* c) { c->r[kit::v0] = 0x80170000; });
            ram_write32(0x80170000, 0x00330001);
            put_stream(stream_at, {0x0102, 0x4100});
            if (!copy) {
                through_table = value_of(f.ctx, f.o, label);
                continue;
            }
            f.ctx->r[kit::s0] = f.o;
            f.ctx->r[kit::a1] = code;
            enter_copy(f.ctx, label, 40, {{16, 32}, {31, 36}});
            through_copy = f.ctx->r[kit::v0];
            expect_frame_closed(f.ctx, {{16, 32}, {31, 36}});
            EXPECT_EQ(ram_read32(f.o + spawned::stream), label == 0x8004d448 || label == 0x8004d468 ||
                                                                 label == 0x8004d4a0
                                                             ? stream_at + 2
                                                             : stream_at)
                << std::hex << label;
        }
        EXPECT_EQ(through_copy, through_table) << std::hex << label;
    }
}

TEST(ValueByIndexDeathTest, ATableWordThatIsNoLabelIsFatal) {
    EXPECT_EXIT(
        {
            Fixture f;
            fixture(f);
            value_of(f.ctx, f.o, 0x8004d2f4);
        },
        ::testing::KilledBySignal(SIGABRT), "jump table at 8004D2E8: target 8004D2F4 not in table");
}

TEST(ObjectViews, AngleTestFromThePlayerOrTheObjectUnlessThePlayerIsRemoved) {
    struct Case {
        u32 routine;
        bool player, removed;
        bool tested;
        u32 value;
    };
    const Case cases[] = {
        {object_in_player_view_addr, true, false, true, 77},
        {player_in_object_view_addr, true, false, true, 77},
        {object_in_player_view_addr, true, true, false, 0},
        {player_in_object_view_addr, true, true, false, 0},
        {object_in_player_view_addr, false, false, false, 0},
        {player_in_object_view_addr, false, false, false, 0},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        u32 p = 0;
        if (k.player) p = player_put({0, 0, 0});
        if (k.removed) ram_write16(p + ao::list_flags, ao::list_remove);
        std::vector<u32> seen;
        seam_replace(angle_to_point_diff_addr, [&](CpuContext* c) {
            seen = {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3], ram_read32(c->r[kit::sp] + 16)};
            c->r[kit::v0] = 77;
        });
        EXPECT_EQ(run(f.ctx, k.routine, f.o, 100, 200, 3000), k.value);
        if (!k.tested) {
            EXPECT_TRUE(seen.empty());
        } else if (k.routine == object_in_player_view_addr) {
            EXPECT_EQ(seen, (std::vector<u32>{p, f.o, 100, 200, 3000}));
        } else {
            EXPECT_EQ(seen, (std::vector<u32>{f.o, p, 100, 200, 3000}));
        }
        EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
    }
}
