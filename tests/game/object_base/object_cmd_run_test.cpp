// The default action commands on an actor whose class names them as entry
// 8: labels and jumps, the label scan, conditional blocks and their skip,
// arithmetic on a property through entries 9 and 10, model, animation and
// flag commands, waits, sounds and voice clips, the surface words.
#include <gtest/gtest.h>

#include <string>

#include "game/draw2d/flame_texture.h"
#include "game/draw2d/movie_screen_setup.h"
#include "game/lights/particles.h"
#include "game/object_base/object_cmd.h"
#include "game/object_classes2/blasts.h"
#include "game/object_classes3/ground_object_create.h"
#include "game/object_classes3/ground_object_set.h"
#include "game/object_core/lobj_core.h"
#include "game/passes/screen_tint.h"
#include "game/script/camera_object.h"
#include "game/script/entry_lists.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_entry_reads.h"
#include "game/sound/sound_system.h"
#include "game/stream/movie_screen.h"
#include "game/stream/world_movie.h"
#include "game/object_base/object_cmd_run.h"
#include "game/object_base/object_vars.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/script/level_entries.h"
#include "game/sound/sound_effects.h"
#include "game/stream/xa_stream.h"
#include "runtime/test_seam.h"
#include "tests/game/object_base/object_base_machine.h"

using namespace object_base_test;
namespace ac = action_cmd;

namespace {

struct Fixture {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    u32 o = 0;
    Fixture() {
        o = streaming_actor(log);
        ram_write32(class_a + 8 * spawned::entry_action + 4, object_cmd_run_addr);
    }
    // One command: the code already consumed, its operands at stream_at.
    u32 command(u32 code, std::initializer_list<u32> operands) {
        put_stream(stream_at, operands);
        ram_write32(o + spawned::stream, stream_at);
        return run(ctx, object_cmd_run_addr, o, code);
    }
    void step(std::initializer_list<u32> halfwords) {
        put_stream(stream_at, halfwords);
        run(ctx, object_cmd_step_addr, o, stream_at);
    }
    u32 at() const { return ram_read32(o + spawned::stream); }
    bool hidden() const { return (ram_read16(o) & 1) != 0; }
};

struct Args {
    u32 a0, a1, a2, a3;
    bool operator==(const Args&) const = default;
};

// Replaces the routine at `addr` by one that records its arguments.
std::vector<Args>& record_calls(u32 addr, u32 result = 0) {
    static std::vector<Args> calls[8];
    static u32 next = 0;
    std::vector<Args>& mine = calls[next++ % 8];
    mine.clear();
    seam_replace(addr, [&mine, result](CpuContext* c) {
        mine.push_back({c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3]});
        c->r[kit::v0] = result;
    });
    return mine;
}

}  // namespace

TEST(ObjectCmdRun, CodesWithoutAHandlerReadNothingAndGoOn) {
    for (u32 code : {0x4103u, 0x4108u, 0x4117u, 0x4121u, 0x4206u, 0x4262u, 0x4282u, 0x428fu, 0x429bu, 0x429fu,
                     0x42a1u, 0x42a7u, 0x42b3u, 0x4509u, 0x450bu, 0x7fffu}) {
        Fixture f;
        f.step({code, 0x4204, 0x4100});
        EXPECT_TRUE(f.hidden()) << std::hex << code;
        EXPECT_EQ(f.at(), stream_at + 4) << std::hex << code;
        EXPECT_EQ(f.command(code, {0x4204}), 1u);
        EXPECT_EQ(f.at(), stream_at) << std::hex << code;
        EXPECT_TRUE(f.log.calls.empty()) << std::hex << code;
    }
}

TEST(ObjectCmdRun, LabelsDefinedThenJumpedTo) {
    Fixture f;
    // 0x4104 2 hides, 0x4101 2 would loop; 0x4102 2 goes back and stops.
    f.step({0x4104, 2, 0x4203, 0x4102, 2, 0x4100});
    EXPECT_EQ(ram_read32(f.o + ac::labels + 8), stream_at + 4);
    EXPECT_EQ(f.at(), stream_at + 4);
    EXPECT_EQ(ram_read8(f.o + spawned::stream_running), 1u);
    ram_write32(f.o + ac::labels + 12, 0x80191230);
    EXPECT_EQ(f.command(0x4101, {3}), 1u);
    EXPECT_EQ(f.at(), 0x80191230u);
    EXPECT_EQ(f.command(0x4102, {3}), 0u);
    EXPECT_EQ(f.at(), 0x80191230u);
}

TEST(ObjectCmdRun, LabelScanFillsForwardLabelsAndStaysPut) {
    Fixture f;
    // Operands equal to 0x4104 count as definitions too.
    EXPECT_EQ(f.command(0x4105, {0x4204, 0x4104, 0, 0x4203, 0x4280, 0x4104, 1, 0x4100, 0x4104, 5}), 1u);
    EXPECT_EQ(f.at(), stream_at);
    EXPECT_EQ(ram_read32(f.o + ac::labels + 0), stream_at + 6);
    EXPECT_EQ(ram_read32(f.o + ac::labels + 4), stream_at + 14);
    EXPECT_EQ(ram_read32(f.o + ac::labels + 20), 0u);
    f.step({0x4105, 0x4101, 1, 0x4204, 0x4104, 1, 0x4100});
    EXPECT_FALSE(f.hidden());
}

TEST(ObjectCmdRun, LabelNumbersAboveSevenAreRefusedWithALogLine) {
    for (u32 code : {0x4101u, 0x4102u, 0x4104u, 0x4105u}) {
        Fixture f;
        for (u32 i = 0; i < 16; i++) ram_write16(f.o + spawned::params + 2 * i, 0x1111);
        testing::internal::CaptureStderr();
        const u32 v0 = code == 0x4105 ? f.command(code, {0x4104, 8, 0x4100}) : f.command(code, {8, 0x4100});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("label 8"), std::string::npos) << std::hex << code << err;
        EXPECT_EQ(v0, code == 0x4102 ? 0u : 1u);
        EXPECT_EQ(f.at(), code == 0x4105 ? stream_at : stream_at + 2) << std::hex << code;
        for (u32 i = 0; i < 16; i++) EXPECT_EQ(ram_read16(f.o + spawned::params + 2 * i), 0x1111u);
    }
}

TEST(ObjectCmdRun, ConditionalBlocksRunOrAreSkipped) {
    struct Case {
        u32 code, a, b, flags;
        bool runs;
    };
    // Value codes (bit 0x2000, 0xFFFF among them) are answered with 0xFFFF,
    // which counts as -1; a raw 0x8000 counts as +32768.
    const Case cases[] = {
        {0x4112, 5, 3, 0, true},       {0x4112, 3, 3, 0, false},      {0x4112, 3, 5, 0, false},
        {0x4113, 3, 5, 0, true},       {0x4113, 5, 5, 0, false},      {0x4114, 3, 3, 0, true},
        {0x4114, 3, 4, 0, false},      {0x4112, 0x8000, 5, 0, true},  {0x4112, 0xffff, 0, 0, false},
        {0x4113, 0xffff, 0, 0, true},  {0x4114, 0xffff, 0x2001, 0, true}, {0x4113, 0x1fff, 0x2000, 0, false},
        {0x4114, 0xffff, 0xffff, 0, true},
    };
    for (const Case& k : cases) {
        Fixture f;
        entry_returns(f.log, class_a, spawned::entry_value_code, 0xffff);
        f.step({k.code, k.a, k.b, 0x4204, 0x4120, 0x4100});
        EXPECT_EQ(f.hidden(), k.runs) << std::hex << k.code << " " << k.a << " " << k.b;
        std::vector<u32> asked;
        for (const auto& c : f.log.of(10)) asked.push_back(c.a1);
        std::vector<u32> want;
        for (u32 h : {k.a, k.b})
            if (h & 0x2000) want.push_back(h);
        EXPECT_EQ(asked, want) << std::hex << k.code << " " << k.a << " " << k.b;
        EXPECT_EQ(f.at(), stream_at + 10);
    }
}

TEST(ObjectCmdRun, FlagMasksAreNeverEvaluated) {
    struct Case {
        u32 code, mask, flags;
        bool runs;
    };
    const Case cases[] = {
        {0x4115, 0, 0, true},     {0x4116, 0, 0xffffffff, true}, {0x4116, 2, 2, false}, {0x4116, 2, 4, true},
        {0x4115, 3, 2, false},    {0x4115, 2, 6, true},          {0x4115, 0x2000, 0x2000, true},
    };
    for (const Case& k : cases) {
        Fixture f;
        ram_write32(f.o + ac::cmd_flags, k.flags);
        f.step({k.code, k.mask, 0x4204, 0x4120, 0x4100});
        EXPECT_EQ(f.hidden(), k.runs) << std::hex << k.code << " " << k.mask << " " << k.flags;
        EXPECT_TRUE(f.log.calls.empty());
    }
}

TEST(ObjectCmdRun, SkippedBlocksTakeNestedBlocksWhole) {
    Fixture f;
    EXPECT_EQ(f.command(0x4114, {1, 2, 0x4112, 5, 3, 0x4204, 0x4120, 0x4204, 0x4120, 0x4203, 0x4100}), 1u);
    EXPECT_EQ(f.at(), stream_at + 18);
    // Without a closing code the skip ends past the stream's end code.
    EXPECT_EQ(f.command(0x4113, {2, 1, 0x4204, 0x4100, 0x4204}), 1u);
    EXPECT_EQ(f.at(), stream_at + 8);
    put_stream(stream_at, {0x4116, 0x4120, 0x4120});  // the skip alone counts operands as codes
    ram_write32(f.o + spawned::stream, stream_at);
    run(f.ctx, object_cmd_skip_block_addr, f.o);
    EXPECT_EQ(f.at(), stream_at + 6);
}

TEST(ObjectCmdRun, PropertyArithmeticPassesABufferInTheFrame) {
    struct Case {
        u32 code, p, index_operands, current, d, d_value;
        std::vector<u32> buffer;
    };
    // Value code 0x2101 reads no operand, 0x2102 one index; D = 0x2005 is a
    // value code answered with 0x44.
    const Case cases[] = {
        {0x4110, 0x2101, 0, 10, 5, 0, {15}},
        {0x4110, 0x2102, 1, 0x20, 5, 0, {0x0007, 0x25}},
        {0x4111, 0x2101, 0, 0x8000, 1, 0, {0x7fff}},
        {0x4110, 0x2101, 0, 0xfffe, 0x2005, 0x44, {0x42}},
        {0x4111, 0x0101, 0, 3, 5, 0, {0xfffe}},
    };
    for (const Case& k : cases) {
        Fixture f;
        actors::class_entry_also(class_a, spawned::entry_value_code, f.log, [&](CpuContext* c) {
            if (c->r[kit::a1] == k.p) {
                ram_write32(f.o + spawned::stream, f.at() + 2 * k.index_operands);
                c->r[kit::v0] = k.current;
            } else {
                c->r[kit::v0] = k.d_value;
            }
        });
        std::vector<u32> seen;
        u32 seen_at = 0;
        actors::class_entry_also(class_a, spawned::entry_property, f.log, [&](CpuContext* c) {
            seen_at = f.at();
            for (u32 i = 0; i < k.buffer.size(); i++) seen.push_back(ram_read16(seen_at + 2 * i));
            c->r[kit::v0] = 0;
        });
        std::initializer_list<u32> with_index = {k.p, 7, k.d, 0x4100};
        std::initializer_list<u32> without = {k.p, k.d, 0x4100};
        EXPECT_EQ(f.command(k.code, k.index_operands ? with_index : without), 1u);
        EXPECT_EQ(seen, k.buffer) << std::hex << k.code << " " << k.p;
        EXPECT_GT(seen_at, 0x801f0000u);  // in the routine's frame below the caller's stack
        EXPECT_LT(seen_at, 0x801fff00u);
        EXPECT_EQ(f.log.of(9).size(), 1u);
        EXPECT_EQ(f.log.of(9).at(0).a1, k.p);
        EXPECT_EQ(f.at(), stream_at + 4 + 2 * k.index_operands);
    }
}

TEST(ObjectCmdRun, PropertyArithmeticRefusesValueCodesWithMoreThanSevenOperands) {
    for (u32 operands : {7u, 8u}) {
        Fixture f;
        actors::class_entry_also(class_a, spawned::entry_value_code, f.log, [&](CpuContext* c) {
            ram_write32(f.o + spawned::stream, f.at() + 2 * operands);
            c->r[kit::v0] = 1;
        });
        put_stream(stream_at, {0x2101, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        ram_write32(f.o + spawned::stream, stream_at);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x4110), 1u);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(f.log.of(9).size(), operands == 7 ? 1u : 0u) << operands;
        EXPECT_EQ(err.find("nothing stored") != std::string::npos, operands == 8) << err;
        EXPECT_EQ(f.at(), stream_at + 2 + 2 * operands + 2) << operands;
    }
}

TEST(ObjectCmdRun, ModelNamesEndAtTheNextEvenAddress) {
    struct Case {
        const char* name;
        u32 advance;
    };
    for (const Case& k : {Case{"", 2}, Case{"abc", 4}, Case{"abcd", 6}}) {
        Fixture f;
        std::vector<Args>& calls = record_calls(object_set_model_addr);
        for (u32 i = 0; i < 8; i++) ram_write8(stream_at + i, 0x55);
        for (u32 i = 0; i <= std::string(k.name).size(); i++) ram_write8(stream_at + i, u8(k.name[i]));
        ram_write32(f.o + spawned::stream, stream_at);
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x4200), 1u);
        EXPECT_EQ(calls, (std::vector<Args>{{f.o, stream_at, calls.at(0).a2, calls.at(0).a3}}));
        EXPECT_EQ(f.at(), stream_at + k.advance) << k.name;
        ram_write32(f.o + spawned::stream, stream_at);
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x42b0), 1u);
        EXPECT_EQ(f.at(), stream_at + k.advance) << k.name;
        EXPECT_EQ(calls.size(), 1u);
        seam_clear();
    }
}

TEST(ObjectCmdRun, AnimationFlagAndFieldCommands) {
    Fixture f;
    std::vector<Args>& loops = record_calls(object_set_anim_loop_addr);
    std::vector<Args>& once = record_calls(object_set_anim_addr);
    std::vector<Args>& vars = record_calls(object_var_set_addr);
    EXPECT_EQ(f.command(0x4201, {3, 0x00ff}), 1u);
    EXPECT_EQ(f.command(0x4201, {4, 0x1202}), 1u);
    EXPECT_EQ(loops, (std::vector<Args>{{f.o, 3, 0xffffffff, loops.at(0).a3}, {f.o, 4, 2, loops.at(1).a3}}));
    EXPECT_EQ(f.command(0x4202, {9}), 1u);
    EXPECT_EQ(once, (std::vector<Args>{{f.o, 9, 0, 0xffffffff}}));
    EXPECT_EQ(f.at(), stream_at + 2);
    EXPECT_EQ(f.command(0x4260, {0x0305}), 1u);
    EXPECT_EQ(f.command(0x4261, {2}), 1u);
    EXPECT_EQ(vars, (std::vector<Args>{{f.o, 5, 0, 1}, {f.o, 2, 0, 0}}));

    ram_write16(f.o, 0x8100);
    f.command(0x4204, {});
    EXPECT_EQ(ram_read16(f.o), 0x8101u);
    f.command(0x4203, {});
    EXPECT_EQ(ram_read16(f.o), 0x8100u);

    for (u32 i = 0; i < 3; i++) ram_write32(f.o + ac::velocity + 4 * i, 0x1234);
    EXPECT_EQ(f.command(0x4226, {}), 1u);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(ram_read32(f.o + ac::velocity + 4 * i), 0u);

    ram_write32(f.o + ac::cmd_flags, 0x100);
    f.command(0x4227, {0x0306});
    EXPECT_EQ(ram_read8(f.o + ac::ground_interval), 6u);
    EXPECT_EQ(ram_read8(f.o + ac::ground_count), 0u);
    EXPECT_EQ(ram_read32(f.o + ac::cmd_flags), 0x102u);
    ram_write8(f.o + ac::ground_count, 4);
    f.command(0x4227, {0});
    EXPECT_EQ(ram_read32(f.o + ac::cmd_flags), 0x100u);
    EXPECT_EQ(ram_read8(f.o + ac::ground_interval), 6u);
    EXPECT_EQ(ram_read8(f.o + ac::ground_count), 4u);

    EXPECT_EQ(f.command(0x4205, {}), 1u);
    EXPECT_EQ(f.log.calls, (std::vector<actors::EntryCall>{{class_a, 2, f.o, 0x4205}}));

    EXPECT_EQ(f.command(0x4107, {0x4204}), 0u);
    EXPECT_EQ(f.at(), stream_at);
    EXPECT_EQ(f.command(0x4240, {0x4204}), 0u);
    EXPECT_EQ(ram_read8(f.o + spawned::stream_running), 0u);
    EXPECT_EQ(f.at(), stream_at);
}

TEST(ObjectCmdRun, LevelEntryStreamGoesOnAfterTheEntrysRotation) {
    Fixture f;
    std::vector<Args>& calls = record_calls(level_entry_get_addr, 0x80170010);
    entry_returns(f.log, class_a, spawned::entry_value_code, 0x12345);
    for (u32 label = 0; label < 8; label++) ram_write32(f.o + ac::labels + 4 * label, 0x80190100 + label);
    EXPECT_EQ(f.command(0x4106, {0x2003}), 1u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a1, 0x2345u);
    EXPECT_GT(calls[0].a0, 0x801f0000u);
    EXPECT_LT(calls[0].a0, 0x801fff00u);
    EXPECT_EQ(f.at(), 0x80170016u);
    for (u32 label = 0; label < 8; label++) EXPECT_EQ(ram_read32(f.o + ac::labels + 4 * label), 0x80190100 + label);
}

TEST(ObjectCmdRun, WaitsForATimeOrASignal) {
    Fixture f;
    ram_write16(f.o + spawned::wait, 9);
    EXPECT_EQ(f.command(0x4280, {0, 0x4204}), 0u);
    EXPECT_EQ(ram_read16(f.o + spawned::wait), 0u);
    EXPECT_EQ(f.at(), stream_at + 2);
    actors::class_entry_also(class_a, spawned::entry_value_code, f.log, [&](CpuContext* c) {
        ram_write32(f.o + spawned::stream, f.at() + 2);  // the value code's own operand
        c->r[kit::v0] = 0x10020;
    });
    EXPECT_EQ(f.command(0x4280, {0x2104, 5, 0x4204}), 0u);
    EXPECT_EQ(ram_read16(f.o + spawned::wait), 0x20u);
    EXPECT_EQ(f.at(), stream_at + 4);

    f.step({0x4204, 0x4281, 0x4203, 0x4100});
    EXPECT_EQ(f.at(), stream_at + 2);
    EXPECT_TRUE(f.hidden());
    ram_write16(f.o + ac::signals_copy, 1);
    run(f.ctx, object_cmd_step_addr, f.o, f.at());
    EXPECT_FALSE(f.hidden());
    EXPECT_EQ(f.at(), stream_at + 6);
    ram_write32(f.o + spawned::stream, stream_at + 4);
    EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x4281), 1u);
    EXPECT_EQ(f.at(), stream_at + 4);
}

TEST(ObjectCmdRun, SoundsVoiceClipsAndSurfaceWords) {
    Fixture f;
    std::vector<Args>& plays = record_calls(sound_play_addr);
    std::vector<Args>& plays_at = record_calls(sound_play_at_addr);
    std::vector<Args>& clips = record_calls(voice_clip_play_addr);
    std::vector<Args>& requests = record_calls(voice_clip_request_addr);
    EXPECT_EQ(f.command(0x4290, {0xffff}), 1u);
    EXPECT_EQ(f.command(0x4290, {0x2012}), 1u);
    EXPECT_EQ(plays, (std::vector<Args>{{0xffffffff, 0x2000, 0, plays.at(0).a3}, {0x2012, 0x2000, 0, plays.at(1).a3}}));
    EXPECT_EQ(f.command(0x4291, {0x8001}), 1u);
    EXPECT_EQ(plays_at, (std::vector<Args>{{0xffff8001, f.o + 4, 0, plays_at.at(0).a3}}));
    EXPECT_EQ(f.command(0x42a3, {3, 0x2005}), 1u);
    EXPECT_EQ(f.at(), stream_at + 4);
    EXPECT_EQ(clips, (std::vector<Args>{{3, 0x2005, 0, clips.at(0).a3}}));
    EXPECT_EQ(f.command(0x450a, {4, 6}), 1u);
    EXPECT_EQ(requests, (std::vector<Args>{{4, 6, f.o + 4, 0}}));
    EXPECT_TRUE(f.log.calls.empty());

    ram_write32(f.o + 8, 0xfff12000);
    EXPECT_EQ(f.command(0x429e, {}), 1u);
    EXPECT_EQ(ram_read32(ac::surface_level_word), 0xfff12000u);
    EXPECT_EQ(f.command(0x42a2, {0x9000}), 1u);
    EXPECT_EQ(ram_read32(ac::surface_damage_word), 0x9000u);
    EXPECT_EQ(f.at(), stream_at + 2);
}

TEST(ObjectCmdRun, StringSkip) {
    struct Case {
        u32 start;
        const char* text;
        u32 advance;
    };
    for (const Case& k : {Case{0, "", 2}, Case{0, "a", 2}, Case{0, "ab", 4}, Case{1, "", 1}, Case{1, "a", 3}}) {
        Fixture f;
        for (u32 i = 0; i < 8; i++) ram_write8(stream_at + i, 0x41);
        for (u32 i = 0; i <= std::string(k.text).size(); i++) ram_write8(stream_at + k.start + i, u8(k.text[i]));
        ram_write32(f.o + spawned::stream, stream_at + k.start);
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x42b0), 1u);
        EXPECT_EQ(f.at(), stream_at + k.start + k.advance) << k.start << k.text;
    }
}

namespace {

// The calls of the routines at `addrs` in order, each as its address with a0-a3.
struct CallLog {
    std::vector<std::pair<u32, Args>> calls;
    void watch(std::initializer_list<u32> addrs, u32 result = 0) {
        for (u32 addr : addrs)
            seam_replace(addr, [this, addr, result](CpuContext* c) {
                calls.push_back({addr, {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3]}});
                c->r[kit::v0] = result;
            });
    }
    std::vector<u32> targets() const {
        std::vector<u32> t;
        for (const auto& c : calls) t.push_back(c.first);
        return t;
    }
};

bool in_frame(u32 a) { return a > 0x801f0000 && a < 0x801fff00; }

}  // namespace

TEST(ObjectCmdRun, ParticleBurstSetsTheEmitterAndTakesParticlesFromPoolZero) {
    struct Case {
        u32 count, live, first_alloc_fails;
        u32 spawned;
        bool emitter;
    };
    const Case cases[] = {{0, 0, 0, 0, true}, {3, 199, 0, 3, true}, {3, 10, 1, 2, true}, {3, 200, 0, 0, false}};
    for (const Case& k : cases) {
        Fixture f;
        CallLog log;
        log.watch({particle_emitter_direction_set_addr, particle_emitter_size_set_addr, particle_emitter_rgb_set_addr,
                   particle_emitter_rgb2_set_addr});
        std::vector<u32> spread;
        seam_replace(particle_emitter_spread_set_addr, [&](CpuContext* c) {
            for (u32 i = 0; i < 3; i++) spread.push_back(ram_read16(c->r[kit::a0] + 2 * i));
        });
        u32 allocs = 0;
        std::vector<u32> pools;
        seam_replace(lobj_alloc_addr, [&](CpuContext* c) {
            EXPECT_EQ(c->r[kit::a0], 88u);
            pools.push_back(ram_read32(ac::pool_selector));
            c->r[kit::v0] = allocs++ < k.first_alloc_fails ? 0 : 0x80150000 + 0x100 * allocs;
        });
        std::vector<Args> spawns;
        std::vector<u32> bounds;
        seam_replace(particle_spawn_addr, [&](CpuContext* c) {
            spawns.push_back({c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3]});
            bounds.push_back(ram_read32(c->r[kit::sp] + 16));
        });
        ram_write32(ac::live_lights, k.live);
        ram_write32(ac::pool_selector, 7);
        EXPECT_EQ(f.command(0x4292, {k.count}), 1u);
        EXPECT_EQ(f.at(), stream_at + 2);
        EXPECT_EQ(ram_read32(ac::pool_selector), k.emitter ? 1u : 7u) << k.count << " " << k.live;
        if (k.emitter) {
            EXPECT_EQ(log.calls, (std::vector<std::pair<u32, Args>>{
                                     {particle_emitter_direction_set_addr, {f.o + 16, log.calls.at(0).second.a1,
                                                                            log.calls.at(0).second.a2,
                                                                            log.calls.at(0).second.a3}},
                                     {particle_emitter_size_set_addr, {1, log.calls.at(1).second.a1,
                                                                       log.calls.at(1).second.a2,
                                                                       log.calls.at(1).second.a3}},
                                     {particle_emitter_rgb_set_addr, {128, 128, 128, log.calls.at(2).second.a3}},
                                     {particle_emitter_rgb2_set_addr, {4, 4, 4, log.calls.at(3).second.a3}}}));
            EXPECT_EQ(spread, (std::vector<u32>{512, 4096, 0}));
        } else {
            EXPECT_TRUE(log.calls.empty());
            EXPECT_TRUE(spread.empty());
        }
        EXPECT_EQ(allocs, k.emitter ? k.count : 0u);
        for (u32 p : pools) EXPECT_EQ(p, 0u);
        EXPECT_EQ(spawns.size(), k.spawned);
        for (const Args& a : spawns) EXPECT_EQ((Args{a.a0, f.o + 4, 32, 0x2000}), a);
        for (u32 b : bounds) EXPECT_EQ(b, 32u);
    }
}

TEST(ObjectCmdRun, WorldMovieSourcesFromTheActorsEntryList) {
    struct Case {
        u32 data;  // what level_entry_data gives
        u32 count;
        u32 sources;
    };
    // An entry without a list (a small number, no address) counts as an empty list.
    for (const Case& k : {Case{0x80170006, 3, 4}, Case{0x80170006, 0, 1}, Case{5, 0, 1}, Case{1, 0, 1}}) {
        Fixture f;
        CallLog log;
        log.watch({movie_sound_position_add_addr, movie_screen_start_addr});
        std::vector<u32> asked;
        seam_replace(level_entry_data_addr, [&](CpuContext* c) {
            asked.push_back(c->r[kit::a0]);
            c->r[kit::v0] = k.data;
        });
        ram_write16(0x80170006, k.count);
        ram_write16(f.o + 214, 0x0123);
        EXPECT_EQ(f.command(0x4294, {0x4204}), 1u);
        EXPECT_EQ(f.at(), stream_at);
        EXPECT_EQ(asked, (std::vector<u32>{0x123}));
        std::vector<u32> want(k.sources, movie_sound_position_add_addr);
        want.push_back(movie_screen_start_addr);
        EXPECT_EQ(log.targets(), want) << std::hex << k.data;
        for (u32 i = 0; i < k.sources; i++) EXPECT_EQ(log.calls[i].second.a0, f.o + 4);
    }
}

TEST(ObjectCmdRun, CameraShakeModesAndNoCamera) {
    struct Case {
        u32 camera, m, value;
        s32 mode;  // -1: no call
    };
    const Case cases[] = {{0x80160000, 0, 0, 2}, {0x80160000, 1, 0, 1}, {0x80160000, 5, 0, 0},
                          {0x80160000, 0x2010, 0x10001, 1}, {0, 1, 0, -1}};
    for (const Case& k : cases) {
        Fixture f;
        std::vector<Args>& calls = record_calls(enemies_notify_addr);
        entry_returns(f.log, class_a, spawned::entry_value_code, k.value);
        ram_write32(ac::camera_list, k.camera);
        EXPECT_EQ(f.command(0x4298, {k.m}), 1u);
        EXPECT_EQ(f.at(), stream_at + 2);
        if (k.mode < 0)
            EXPECT_TRUE(calls.empty());
        else
            EXPECT_EQ(calls, (std::vector<Args>{{k.camera, f.o + 4, u32(k.mode), calls.at(0).a3}})) << k.m;
        seam_clear();
    }
}

TEST(ObjectCmdRun, ExplosionsAtAnEntryOrAtTheActor) {
    struct Case {
        u32 code, k;
        u32 consumed;  // bytes
        bool blast, puff;
    };
    const Case cases[] = {
        {0x429a, 1, 4, true, false}, {0x429a, 0, 4, true, false}, {0x429a, 3, 4, false, false},
        {0x429a, 2, 10, false, true}, {0x42a6, 1, 2, true, false}, {0x42a6, 3, 2, false, false},
        {0x42a6, 2, 8, false, true},
    };
    for (const Case& k : cases) {
        for (bool alloc_fails : {false, true}) {
            Fixture f;
            std::vector<Args>& blasts = record_calls(blast_spawn_addr);
            std::vector<Args> entries;
            seam_replace(level_entry_get_addr, [&](CpuContext* c) {
                entries.push_back({c->r[kit::a0], c->r[kit::a1], 0, 0});
                for (u32 i = 0; i < 3; i++) ram_write32(c->r[kit::a0] + 4 * i, 0x1000 * (i + 1));
                c->r[kit::v0] = c->r[kit::a0] + 12;
            });
            seam_replace(lobj_alloc_addr, [&](CpuContext* c) { c->r[kit::v0] = alloc_fails ? 0 : 0x80150000; });
            std::vector<u32> puff;
            seam_replace(puff_emitter_init_addr, [&](CpuContext* c) {
                puff = {c->r[kit::a0], c->r[kit::a2], c->r[kit::a3], ram_read32(c->r[kit::sp] + 16)};
                for (u32 i = 0; i < 3; i++) puff.push_back(ram_read32(c->r[kit::a1] + 4 * i));
            });
            for (u32 i = 0; i < 3; i++) ram_write32(f.o + 4 + 4 * i, 0x7000 + i);
            if (k.code == 0x429a)
                f.command(k.code, {0x0011, k.k, 0x8005, 0x4204, 7, 0x4100});
            else
                f.command(k.code, {k.k, 0x8005, 0x4204, 7, 0x4100});
            EXPECT_EQ(f.at(), stream_at + k.consumed) << std::hex << k.code << " " << k.k;
            EXPECT_EQ(entries.size(), k.code == 0x429a ? 1u : 0u);
            if (!entries.empty()) {
                EXPECT_EQ(entries[0].a1, 0x11u);
                EXPECT_TRUE(in_frame(entries[0].a0));
            }
            if (k.blast)
                EXPECT_EQ(blasts, (std::vector<Args>{{f.o + 4, k.k, blasts.at(0).a2, blasts.at(0).a3}}));
            else
                EXPECT_TRUE(blasts.empty());
            if (k.puff && !alloc_fails) {
                const std::vector<u32> at_entry = {0x80150000, 0x8005, 1, 7, 0x1000, 0x2000, 0x3000};
                const std::vector<u32> at_actor = {0x80150000, 0x8005, 1, 7, 0x7000, 0x7001, 0x7002};
                EXPECT_EQ(puff, k.code == 0x429a ? at_entry : at_actor);
            } else {
                EXPECT_TRUE(puff.empty());
            }
            seam_clear();
        }
    }
}

TEST(ObjectCmdRun, WordOperandsAreAlignedToFour) {
    for (u32 start : {0u, 2u}) {
        Fixture f;
        std::vector<Args>& textures = record_calls(movie_texture_prepare_addr);
        std::vector<Args>& items = record_calls(flame_texture_create_addr);
        ram_write32(stream_at, 0xaaaa1111);
        ram_write32(stream_at + 4, 0x12345678);
        put_stream(stream_at + 8, {0x0020, 0x0030, 0x0341});
        ram_write32(f.o + spawned::stream, stream_at + start);
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x4293), 1u);
        EXPECT_EQ(f.at(), stream_at + (start ? 8 : 4));
        ram_write32(f.o + spawned::stream, stream_at + 2);
        EXPECT_EQ(run(f.ctx, object_cmd_run_addr, f.o, 0x42a4), 1u);
        EXPECT_EQ(f.at(), stream_at + 14);
        EXPECT_EQ(textures.at(0).a0, start ? 0x12345678u : 0xaaaa1111u);
        EXPECT_EQ(items, (std::vector<Args>{{0x12345678, 0x20, 0x30, 0x41}}));
        seam_clear();
    }
}

TEST(ObjectCmdRun, TintGroundObjectsAndEntryLists) {
    Fixture f;
    std::vector<u32> tint;
    seam_replace(screen_tint_start_addr, [&](CpuContext* c) {
        tint = {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3], ram_read32(c->r[kit::sp] + 16),
                ram_read32(c->r[kit::sp] + 20)};
    });
    EXPECT_EQ(f.command(0x429c, {0x1246, 0x0130, 0xff00, 20, 0x9999}), 1u);
    EXPECT_EQ(f.at(), stream_at + 10);
    EXPECT_EQ(tint, (std::vector<u32>{0x46, 0x30, 0, 20, 0, 0x9999}));

    for (u32 created : {0x80158000u, 0u}) {
        std::vector<u32> create;
        seam_replace(ground_object_create_addr, [&](CpuContext* c) {
            create = {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3], ram_read32(c->r[kit::sp] + 16)};
            c->r[kit::v0] = created;
        });
        std::vector<Args>& sets = record_calls(ground_object_set_addr);
        EXPECT_EQ(f.command(0x42a0, {0x0004, 0x0005, 0x0006, 0xffff}), 1u);
        EXPECT_EQ(f.at(), stream_at + 8);
        EXPECT_EQ(create, (std::vector<u32>{4, f.o + 4, 5, 6, 0x800a71cc}));
        if (created)
            EXPECT_EQ(sets, (std::vector<Args>{{created, 0x0ffff000, 5, sets.at(0).a3}}));
        else
            EXPECT_TRUE(sets.empty());
    }

    for (u32 code : {0x42b1u, 0x42b2u}) {
        for (u32 data : {0x80170006u, 1u, 5u, 0u}) {
            std::vector<u32> asked;
            seam_replace(level_entry_data_addr, [&](CpuContext* c) {
                asked.push_back(c->r[kit::a0]);
                c->r[kit::v0] = data;
            });
            std::vector<Args>& signals = record_calls(entry_list_signal_addr);
            std::vector<Args>& activations = record_calls(level_entry_list_activate_addr);
            EXPECT_EQ(f.command(code, {0x0042}), 1u);
            EXPECT_EQ(asked, (std::vector<u32>{0x42}));
            std::vector<Args>& used = code == 0x42b1 ? signals : activations;
            std::vector<Args>& unused = code == 0x42b1 ? activations : signals;
            EXPECT_TRUE(unused.empty());
            if (data > 0x1000)
                EXPECT_EQ(used.size() == 1 ? used[0].a0 : 0u, data);
            else
                EXPECT_TRUE(used.empty()) << data;
        }
    }
}

TEST(ObjectCmdRun, MusicAndWorldMovieCalls) {
    Fixture f;
    CallLog log;
    log.watch({music_resume_addr, music_suspend_addr, movie_descriptor_load_addr, movie_sound_position_add_addr,
               movie_screen_fail_addr, movie_stream_seek_addr, flame_texture_release_addr});
    EXPECT_EQ(f.command(0x4296, {0x0007}), 1u);
    EXPECT_EQ(f.command(0x4297, {0x0008}), 1u);
    EXPECT_EQ(f.command(0x4299, {0x0312}), 1u);
    EXPECT_EQ(f.at(), stream_at + 2);
    EXPECT_EQ(f.command(0x429d, {}), 1u);
    EXPECT_EQ(f.command(0x4295, {}), 1u);
    EXPECT_EQ(f.command(0x42a5, {}), 1u);
    EXPECT_EQ(f.at(), stream_at);
    EXPECT_EQ(log.targets(), (std::vector<u32>{music_resume_addr, music_suspend_addr, movie_descriptor_load_addr,
                                               movie_sound_position_add_addr, movie_screen_fail_addr,
                                               movie_stream_seek_addr, flame_texture_release_addr}));
    EXPECT_EQ(log.calls[0].second.a0, 7u);
    EXPECT_EQ(log.calls[1].second.a0, 8u);
    EXPECT_EQ(log.calls[2].second.a0, 0x12u);
    EXPECT_EQ(log.calls[3].second.a0, f.o + 4);
}
