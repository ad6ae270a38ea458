// Property commands: codes outside the table and the end label, each label's
// operands and field, aligned words at 0 and 2 mod 4, the 0x8000 literal,
// byte labels, indexes 0x0105; each entry copy from its label; a table word
// that is no label.
#include <gtest/gtest.h>

#include "game/models/model_lookups.h"
#include "game/object_base/object_prop_cmd.h"
#include "game/object_base/object_vars.h"
#include "runtime/test_seam.h"
#include "tests/game/object_base/entry_copy_call.h"
#include "tests/support/call_trace.h"

using namespace object_base_test;
namespace pc = prop_codes;

namespace {

constexpr u32 code = 0x2120;  // the code the tests route to a label

struct Fixture {
    CpuContext* ctx;
    actors::EntryLog log;
    u32 o;
};

void fixture(Fixture& f) {
    f.ctx = object_machine();
    f.o = streaming_actor(f.log);
    ram_write16(f.o + ao::object_flags, 0x8421);
    ram_write8(f.o + ao::model_set, 3);
    seam_replace(model_lookup_addr, [](CpuContext* c) { c->r[kit::v0] = 0x50000 + (c->r[kit::a0] & 0xff) + (c->r[kit::a1] << 8); });
}

u32 run_code(Fixture& f, u32 label, u32 c = code) {
    ram_write32(pc::table + 4 * (c - pc::first), label);
    return run(f.ctx, object_prop_cmd_run_addr, f.o, c);
}

}  // namespace

TEST(ObjectPropCmd, CodesOutsideTheTableAndTheEndLabelDoNothing) {
    for (u32 c : {0x20ffu, 0x2143u, 0u, 0x4100u}) {
        Fixture f;
        fixture(f);
        table_fill(pc::table, pc::count, 0x8004d150);
        ram_write32(pc::table + 4 * pc::count, 0x80000000);  // a read past the end would be fatal
        put_stream(stream_at, {0x1234});
        EXPECT_EQ(run(f.ctx, object_prop_cmd_run_addr, f.o, c), 0u) << std::hex << c;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at);
        EXPECT_EQ(ram_read16(f.o + ao::health), 0u);
    }
    Fixture f;
    fixture(f);
    table_fill(pc::table, pc::count, 0x8004d150);
    put_stream(stream_at, {0x1234, 0x5678});
    EXPECT_EQ(run(f.ctx, object_prop_cmd_run_addr, f.o, 0x2142), stream_at + 2);  // the table's last word
    EXPECT_EQ(ram_read16(f.o + ao::health), 0x1234u);
    EXPECT_EQ(run(f.ctx, object_prop_cmd_run_addr, f.o, 0x12100), stream_at + 4);  // low 16 bits
    EXPECT_EQ(ram_read16(f.o + ao::health), 0x5678u);
    EXPECT_EQ(run_code(f, pc::end_label), pc::end_label);
    EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 4);
    EXPECT_EQ(f.ctx->r[kit::sp], 0x801fff00u);
}

TEST(ObjectPropCmd, HalfwordAndByteLabelsStoreTheirOperand) {
    struct Case {
        const char* name;
        u32 label, field, width;
        u32 stored;  // from the stream halfword 0x1234
    };
    const Case cases[] = {
        {"movement parameter", 0x8004d0fc, spawned::move_param, 2, 0x1234},
        {"byte +384", 0x8004d118, spawned::prop_byte_a, 1, 0x34},
        {"byte +383", 0x8004d134, spawned::prop_byte_b, 1, 0x34},
        {"health", 0x8004d150, ao::health, 2, 0x1234},
        {"radius", 0x8004d16c, ao::radius, 2, 0x1234},
        {"state", 0x8004d200, spawned::state, 2, 0x1234},
        {"sub-state", 0x8004d21c, spawned::sub_state, 2, 0x1234},
        {"clearance", 0x8004d288, spawned::clearance, 2, 0x1234},
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        ram_write32(f.o + (k.field & ~1u), 0xeeeeeeee);
        put_stream(stream_at, {0x1234, 0x9999});
        EXPECT_EQ(run_code(f, k.label), stream_at + 2) << k.name;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2) << k.name;
        EXPECT_EQ(k.width == 1 ? ram_read8(f.o + k.field) : ram_read16(f.o + k.field), k.stored) << k.name;
        if (k.width == 1) EXPECT_EQ(ram_read8(f.o + (k.field ^ 1)), 0xeeu) << k.name;  // the neighbour byte stays
    }
    Fixture f;
    fixture(f);
    put_stream(stream_at, {0x8001});
    EXPECT_EQ(run_code(f, 0x8004d264), stream_at + 2);
    EXPECT_EQ(ram_read32(f.o + ao::anim_speed), 0xffff8001u);  // sign-extended
}

TEST(ObjectPropCmd, AlignedWordsSkipThePaddingAtTwoModFour) {
    for (u32 start : {stream_at, stream_at + 2}) {
        Fixture f;
        fixture(f);
        ram_write32(stream_at, 0xaaaa5555);
        ram_write32(stream_at + 4, 0x11223344);
        ram_write32(f.o + spawned::stream, start);
        const u32 word = start == stream_at ? 0xaaaa5555 : 0x11223344;
        const u32 after = start == stream_at ? stream_at + 4 : stream_at + 8;
        EXPECT_EQ(run_code(f, 0x8004d020), after);
        EXPECT_EQ(ram_read32(f.o + spawned::prop_word), word);
        EXPECT_EQ(ram_read32(f.o + spawned::stream), after);

        ram_write32(f.o + spawned::stream, start);
        u32 stream_during = 0;
        seam_replace(model_lookup_addr, [&](CpuContext* c) {
            stream_during = ram_read32(f.o + spawned::stream);
            EXPECT_EQ(c->r[kit::a0], word);
            EXPECT_EQ(c->r[kit::a1], 3u);
            c->r[kit::v0] = 0x70009;
        });
        EXPECT_EQ(run_code(f, 0x8004d044), 0x70009u);
        EXPECT_EQ(stream_during, start);  // stored back after the look-up
        EXPECT_EQ(ram_read16(f.o + ao::model_item), 9u);
        EXPECT_EQ(ram_read32(f.o + spawned::stream), after);
    }
}

TEST(ObjectPropCmd, PositionOperandsAreSignedWholeUnits) {
    struct Case {
        u32 label, coordinate;
        u32 operand, entry_result;
        u32 stored;
    };
    const Case cases[] = {
        {0x8004d070, 0, 0x8000, 0, 0xf8000000},        // a literal with bit 15: -32768 units
        {0x8004d088, 4, 0x0005, 0, 5 << 12},
        {0x8004d0a0, 8, 0xffff, 0, u32(-4096)},
        {0x8004d070, 0, 0x2100, 0x1fffe, u32(-2 << 12)},  // a value code's low 16 bits, then signed
    };
    for (const Case& k : cases) {
        Fixture f;
        fixture(f);
        entry_returns(f.log, class_a, spawned::entry_value_code, k.entry_result);
        put_stream(stream_at, {k.operand});
        EXPECT_EQ(run_code(f, k.label), k.stored) << std::hex << k.operand;
        EXPECT_EQ(ram_read32(f.o + ao::position + k.coordinate), k.stored) << std::hex << k.operand;
        EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2);
    }
}

TEST(ObjectPropCmd, FlagLabelSetsOrClearsBit3Only) {
    for (auto [operand, flags] : {std::pair{1u, 0x8429u}, {0x100u, 0x8429u}, {0u, 0x8421u}}) {
        for (u32 before : {0x8421u, 0x8429u}) {
            Fixture f;
            fixture(f);
            ram_write16(f.o + ao::object_flags, u16(before));
            put_stream(stream_at, {operand});
            EXPECT_EQ(run_code(f, 0x8004d0b8), flags);
            EXPECT_EQ(ram_read16(f.o + ao::object_flags), flags) << operand << " " << before;
            EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 2);
        }
    }
}

TEST(ObjectPropCmd, IndexedLabels) {
    Fixture f;
    fixture(f);
    put_stream(stream_at, {0x0105, 0x4242, 0x0105, 0x8077, 0x0102, 0x0201, 0xbeef});
    // Parameter table: the index as a full halfword.
    EXPECT_EQ(run_code(f, 0x8004d188), stream_at + 4);
    EXPECT_EQ(ram_read16(f.o + spawned::params + 0x20a), 0x4242u);
    // Class counter: the index's low byte, the value evaluated.
    EXPECT_EQ(run_code(f, 0x8004d238), 0x8077u);
    EXPECT_EQ(ram_read16(f.o + spawned::counters + 10), 0x8077u);
    EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 8);
    // Variable: row and column by their low bytes through the setter.
    run(f.ctx, object_vars_alloc_addr, f.o, 4, 4);
    const u32 table = ram_read32(f.o + spawned::vars);
    call_trace_start();
    run_code(f, 0x8004d1bc);
    EXPECT_EQ(call_trace().at(1), traced_call(object_var_set_addr, 0x8004d1f0, {f.o, 2, 1, 0xbeef}));
    EXPECT_EQ(ram_read16(table + 2 * (2 * 4 + 1)), 0xbeefu);
    EXPECT_EQ(ram_read32(f.o + spawned::stream), stream_at + 14);
}

// Entered at a label with the frame the jump leaves open (the object in s0,
// the code in a1), each copy changes the object as the body does through the
// table and closes the frame.
TEST(ObjectPropCmd, EachEntryCopyRunsTheRestFromItsLabel) {
    const u32 labels[] = {0x8004d020, 0x8004d044, 0x8004d070, 0x8004d088, 0x8004d0a0, 0x8004d0b8,
                          0x8004d0fc, 0x8004d118, 0x8004d134, 0x8004d150, 0x8004d16c, 0x8004d188,
                          0x8004d1bc, 0x8004d200, 0x8004d21c, 0x8004d238, 0x8004d264, 0x8004d288};
    for (u32 label : labels) {
        std::vector<u8> object[2];
        u32 v0[2] = {};
        for (int copy = 0; copy < 2; copy++) {
            Fixture f;
            fixture(f);
            run(f.ctx, object_vars_alloc_addr, f.o, 4, 4);
            put_stream(stream_at, {0x0003, 0x0002, 0x7001, 0x4100});
            if (copy == 0) {
                v0[0] = run_code(f, label);
            } else {
                f.ctx->r[kit::s0] = f.o;
                f.ctx->r[kit::a1] = code;
                enter_copy(f.ctx, label, 32, {{16, 16}, {17, 20}, {31, 24}});
                v0[1] = f.ctx->r[kit::v0];
                expect_frame_closed(f.ctx, {{16, 16}, {17, 20}, {31, 24}});
            }
            for (u32 i = 0; i < 0x200; i++) object[copy].push_back(ram_read8(f.o + i));
            const u32 table = ram_read32(f.o + spawned::vars);
            for (u32 i = 0; i < 32; i++) object[copy].push_back(ram_read8(table + i));
        }
        EXPECT_EQ(object[1], object[0]) << std::hex << label;
        EXPECT_EQ(v0[1], v0[0]) << std::hex << label;
    }
}

TEST(ObjectPropCmdDeathTest, ATableWordThatIsNoLabelIsFatal) {
    EXPECT_EXIT(
        {
            Fixture f;
            fixture(f);
            run_code(f, 0x8004d024);
        },
        ::testing::KilledBySignal(SIGABRT), "jump table at 8004D018: target 8004D024 not in table");
}
