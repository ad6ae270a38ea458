// The script handlers, each reached through the test's opcode table: their
// operands, the calls they make and the words they write, with the callees of
// other subsystems as quiet doubles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/level_words.h"
#include "tests/game/script/script_machine.h"

using namespace script_test;

namespace {

constexpr u32 top = 0x801fff00;
constexpr u32 frame = top - script::frame_size;  // the run's sp
constexpr u32 radius = 0x80065a48;               // a handler whose effect shows the script went on

// A script built byte by byte at `script_at` (a multiple of 4).
struct Script {
    std::vector<u8> b;
    Script& h(u32 v) {
        b.push_back(u8(v));
        b.push_back(u8(v >> 8));
        return *this;
    }
    Script& op(u32 label) { return h(script_test::op(label)); }
    Script& w(u32 v) { return h(v & 0xffff).h(v >> 16); }
    Script& text(const std::string& s) {
        for (char c : s) b.push_back(u8(c));
        b.push_back(0);
        if (b.size() & 1) b.push_back(0);
        return *this;
    }
    Script& pad4() {
        while (b.size() & 3) b.push_back(0);
        return *this;
    }
    u32 at(size_t offset) const { return script_at + u32(offset); }
    void put() const { lay(script_at, b); }
};

// The calls the run makes itself (not those of its callees), after its record lookup.
CallTrace run_calls() {
    CallTrace out;
    for (const TracedCall& c : call_trace())
        if (c.ra >= script_run_addr && c.ra < 0x80065de8 && c.ra != 0x8006545c) out.push_back(c);
    return out;
}

CallTrace run_of(CpuContext* ctx, const Script& s, u32 owner = 0xffff, u32 load_now = 0) {
    s.put();
    ram_write32(script::wake_radius, 0);
    call_trace_start();
    run_script(ctx, owner, load_now);
    EXPECT_EQ(ctx->r[kit::sp], top);
    return run_calls();
}

constexpr u32 skip_string = 0x800650b4;
constexpr u32 skip_instruction = 0x800650ec;

}  // namespace

TEST(ScriptHandlers, CheckpointNamesAreTheListsStrings) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x800654a8).text("a").text("b").text("").op(radius).h(9).h(0xffff);
    run_of(ctx, s);
    EXPECT_EQ(ram_read32(level::checkpoint_name_count), 2u);
    EXPECT_EQ(ram_read32(level::checkpoint_names), s.at(2));
    EXPECT_EQ(ram_read32(level::checkpoint_names + 4), s.at(4));
    EXPECT_EQ(ram_read32(script::wake_radius), 9u);

    Script empty;
    empty.op(0x800654a8).text("").op(radius).h(8).h(0xffff);
    EXPECT_EQ(run_of(ctx, empty), CallTrace{});
    EXPECT_EQ(ram_read32(level::checkpoint_name_count), 0u);
    EXPECT_EQ(ram_read32(script::wake_radius), 8u);
}

// The table holds 20 names: further names are stepped over and the word after
// the table is not written.
TEST(ScriptHandlers, CheckpointNamesBeyondTheTablesRoomAreSkipped) {
    CpuContext* ctx = script_machine();
    ram_write32(level::checkpoint_names + 4 * 20, 0x5a5a5a5a);
    Script s;
    s.op(0x800654a8);
    for (int i = 0; i < 22; i++) s.text(std::string(1, char('a' + i)));
    s.text("").op(radius).h(7).h(0xffff);
    run_of(ctx, s);
    EXPECT_EQ(ram_read32(level::checkpoint_name_count), 20u);
    EXPECT_EQ(ram_read32(level::checkpoint_names + 4 * 19), s.at(2 + 2 * 19));
    EXPECT_EQ(ram_read32(level::checkpoint_names + 4 * 20), 0x5a5a5a5au);
    EXPECT_EQ(ram_read32(script::wake_radius), 7u);
}

TEST(ScriptHandlers, AChangeOfCheckpointShowsTheMessageAndRecordsProgress) {
    CpuContext* ctx = script_machine();
    LevelFile f;
    f.add([](Writer& w) { w.h(3).list({}).position(0, 0, 0); });
    for (const char* n : {"A", "B"})
        f.add([n](Writer& w) { w.h(8).list({}).position(0, 0, 0).h(0).h(0).h(0).text(n).h(0xffff); });
    lay_level(f);
    ram_write32(script::checkpoint_message, 0x80123456);
    const TracedCall clear = traced_call(0x8001b708, 0x80065560);
    const TracedCall add = traced_call(0x8001b788, 0x80065570, {0x80123456, 0x800a57a8});
    const TracedCall progress = traced_call(0x800189ec, 0x80065580);
    struct Case {
        u32 before;
        const char* name;
        bool quiet;
        u32 after;
        CallTrace tail;  // after checkpoint_find and the string's skip
    };
    const Case cases[] = {
        {0xffff, "A", false, 1, {}},                      // the first choice of the level
        {1, "a", false, 1, {}},                           // the same checkpoint again
        {1, "B", false, 2, {clear, add, progress}},
        {1, "B", true, 2, {progress}},                    // opcode 176: progress only
        {2, "nowhere", false, 0xffff, {clear, add, progress}},
    };
    for (const Case& c : cases) {
        ram_write32(level::checkpoint_current, c.before);
        Script s;
        if (c.quiet) s.h(176);
        else s.op(0x80065520);
        s.text(c.name).op(radius).h(3).h(0xffff);
        CallTrace calls = run_of(ctx, s);
        EXPECT_EQ(ram_read32(level::checkpoint_current), c.after) << c.name;
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], traced_call(0x80063dd4, 0x8006552c, {s.at(2)}));
        EXPECT_EQ(calls[1], traced_call(skip_string, 0x80065538, {s.at(2)}));
        EXPECT_EQ(CallTrace(calls.begin() + 2, calls.end()), c.tail) << c.name << " from " << c.before;
        EXPECT_EQ(ram_read32(script::wake_radius), 3u);
    }
}

// Declared sets load at once in a run with the load-now flag, else wait for
// the queue; the world-set label declares with 1.
TEST(ScriptHandlers, ModelSetsAreDeclaredAndLoadedByTheRunsFlag) {
    CpuContext* ctx = script_machine();
    const u32 declare = 0x8006f29c, load = 0x8006f7d8, release = 0x8006edd4;
    Script s;
    s.op(0x80065588).text("set").op(0x800655c0).text("w").op(0x800655b0).text("old").op(0x800655cc).h(0xffff);
    const u32 set = s.at(2), world = s.at(8), old = s.at(12);
    EXPECT_EQ(run_of(ctx, s, 0xffff, 0), (CallTrace{
        traced_call(declare, 0x80065594, {set, 0}),
        traced_call(skip_string, 0x80065a40, {set}),
        traced_call(declare, 0x80065594, {world, 1}),
        traced_call(skip_string, 0x80065a40, {world}),
        traced_call(release, 0x800655b8, {old}),
        traced_call(skip_string, 0x80065a40, {old}),
        traced_call(load, 0x800655d4),
    }));
    EXPECT_EQ(run_of(ctx, s, 0xffff, 1), (CallTrace{
        traced_call(declare, 0x80065594, {set, 0}),
        traced_call(load, 0x800655a4),
        traced_call(skip_string, 0x80065a40, {set}),
        traced_call(declare, 0x80065594, {world, 1}),
        traced_call(load, 0x800655a4),
        traced_call(skip_string, 0x80065a40, {world}),
        traced_call(release, 0x800655b8, {old}),
        traced_call(skip_string, 0x80065a40, {old}),
        traced_call(load, 0x800655d4),
    }));
}

TEST(ScriptHandlers, TheModelSetOfNamedObjectsKeepsItsNameAndIndex) {
    CpuContext* ctx = script_machine();
    struct Case {
        u32 found, index;
    };
    for (const Case& c : {Case{7, 7}, Case{0xffffffff, 0xff}}) {
        seam_replace(model_set_find, [c](CpuContext* x) { x->r[kit::v0] = c.found; });
        Script s;
        s.op(0x800655ec).text("crates").op(radius).h(4).h(0xffff);
        CallTrace calls = run_of(ctx, s);
        EXPECT_EQ(ram_read32(script::model_set_name), s.at(2));
        EXPECT_EQ(ram_read8(script::model_set_index), c.index);
        EXPECT_EQ(calls, (CallTrace{traced_call(skip_string, 0x800655f8, {s.at(2)}),
                                    traced_call(model_set_find, 0x8006560c, {s.at(2)})}));
        EXPECT_EQ(ram_read32(script::wake_radius), 4u);
    }
}

// Whole units become fixed point; the low corner at sp+16, the high one at
// sp+32 (removal) or sp+48 (world objects, with the hide flag).
TEST(ScriptHandlers, BoxRecordsGiveTheCornersInFixedPoint) {
    CpuContext* ctx = script_machine();
    struct Box {
        u32 a0, a1, a2;
        std::vector<u32> corners;
    };
    std::vector<Box> boxes;
    auto capture = [&boxes](CpuContext* c) {
        Box b{c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], {}};
        for (u32 k = 0; k < 3; k++) b.corners.push_back(ram_read32(c->r[kit::a0] + 4 * k));
        for (u32 k = 0; k < 3; k++) b.corners.push_back(ram_read32(c->r[kit::a1] + 4 * k));
        boxes.push_back(b);
    };
    seam_replace(0x80067c20, capture);
    seam_replace(0x80067ccc, capture);
    Script s;
    s.op(0x80065614).pad4();  // the opcode at a multiple of 4: two pad bytes
    for (s32 v : {1, 2, 3, 10, 20, 30}) s.w(u32(v));
    for (s32 v : {-1, 0, 0x7ffff, 0x80000, 5, 6}) s.w(u32(v));
    s.h(255).op(0x800656a0).h(5).pad4();
    for (s32 v : {4, 5, 6, 7, 8, 9}) s.w(u32(v));
    s.h(255).op(0x800656a0).h(0).h(255).op(0x800656a0).h(0).pad4();
    for (s32 v : {1, 1, 1, 2, 2, 2}) s.w(u32(v));
    s.h(255).op(radius).h(6).h(0xffff);
    run_of(ctx, s);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].corners, (std::vector<u32>{4096, 8192, 12288, 40960, 81920, 122880}));
    EXPECT_EQ(boxes[1].corners, (std::vector<u32>{0xfffff000, 0, 0x7ffff000, 0x80000000, 5 << 12, 6 << 12}));
    EXPECT_EQ(boxes[0].a0, frame + 16);
    EXPECT_EQ(boxes[0].a1, frame + 32);
    EXPECT_EQ(boxes[2].a1, frame + 48);
    EXPECT_EQ(boxes[2].a2, 1u);
    EXPECT_EQ(boxes[2].corners, (std::vector<u32>{4 << 12, 5 << 12, 6 << 12, 7 << 12, 8 << 12, 9 << 12}));
    EXPECT_EQ(boxes[3].a2, 0u);
    EXPECT_EQ(boxes[3].corners, (std::vector<u32>{4096, 4096, 4096, 8192, 8192, 8192}));
    EXPECT_EQ(ram_read32(script::wake_radius), 6u);
}

TEST(ScriptHandlers, AScriptObjectTakesTheAlignedGroup) {
    CpuContext* ctx = script_machine();
    std::vector<u32> made;
    seam_replace(0x80076c10, [&made](CpuContext* c) {
        made = {c->r[kit::a1], c->r[kit::a2], ram_read16(c->r[kit::a2]), ram_read16(c->r[kit::a2] + 2),
                ram_read16(c->r[kit::a2] + 4)};
        EXPECT_NE(c->r[kit::a0], 0u);
        EXPECT_EQ(ram_read32(c->r[kit::a0]), 0u) << "a cleared block";
    });
    for (bool aligned : {true, false}) {
        Script s;
        if (!aligned) s.op(0x80065a84);
        s.op(0x80065760).pad4().w(0x12345678).h(1).h(0xfffe).h(3).op(radius).h(2).h(0xffff);
        made.clear();
        run_of(ctx, s);
        EXPECT_EQ(made, (std::vector<u32>{0x12345678, frame + 16, 1, 0xfffe, 3}));
        EXPECT_EQ(ram_read32(script::wake_radius), 2u);
    }
}

TEST(ScriptHandlers, SoundMusicAndWordHandlersPassTheirOperands) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x80065808).h(0xfffe).op(0x80065824).h(0x00f0).op(0x80065838).h(0x8001).op(0x8006584c).h(3)
        .op(0x80065860).h(4).op(0x80065874).h(0x0102).op(0x8006573c).h(0xffff);
    EXPECT_EQ(run_of(ctx, s), (CallTrace{
        traced_call(0x80069df0, 0x8006581c, {0xfffe, 0x2000, 0}),
        traced_call(0x8006a294, 0x80065830, {0x00f0}),
        traced_call(0x8006a490, 0x80065844, {0x8001}),
        traced_call(0x8006a428, 0x80065858, {3}),
        traced_call(0x8006a3c4, 0x8006586c, {4}),
        traced_call(0x8006a334, 0x80065880, {2}),
    }));
    EXPECT_EQ(ram_read32(script::frame_flag), 1u);
    Script off;
    off.op(0x80065750).h(0xffff);
    run_of(ctx, off);
    EXPECT_EQ(ram_read32(script::frame_flag), 0u);
}

TEST(ScriptHandlers, TheLevelEndsButTheScriptGoesOn) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x80065888).op(radius).h(77).h(0xffff);
    EXPECT_EQ(run_of(ctx, s), (CallTrace{traced_call(0x800174a8, 0x80065890, {1})}));
    EXPECT_EQ(ram_read32(script::wake_radius), 77u);
}

TEST(ScriptHandlers, PlayerHandlersTakeTheirOperandsWithoutAPlayer) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x80065898).h(5).op(0x800658bc).h(6).op(0x800658e4).op(0x80065d60).h(1).h(2).op(0x80065d88)
        .op(radius).h(9).h(0xffff);
    ram_write32(script::player_list, 0);
    EXPECT_EQ(run_of(ctx, s), CallTrace{});
    EXPECT_EQ(ram_read32(script::wake_radius), 9u);

    ram_write32(script::player_list, player);
    EXPECT_EQ(run_of(ctx, s), (CallTrace{traced_call(0x8005f62c, 0x800658d4, {player, 6}),
                                         traced_call(0x8005e708, 0x800658f4, {player})}));
    EXPECT_EQ(ram_read32(player + 452), 5u);
    EXPECT_EQ(ram_read32(player + 484), 0u);
    EXPECT_EQ(ram_read32(player + 488), 2u);
    EXPECT_EQ(ram_read32(script::wake_radius), 9u);
}

// Without a camera object every camera handler takes its operands only.
TEST(ScriptHandlers, CameraHandlersWithoutACameraTakeTheirOperands) {
    CpuContext* ctx = script_machine();
    ram_write32(script::camera_list, 0);
    Script s;
    s.op(0x80065aa4).h(1).h(2).op(0x80065c18).h(3).op(0x80065a84).op(radius).h(9).h(0xffff);
    EXPECT_EQ(run_of(ctx, s), CallTrace{});
    EXPECT_EQ(ram_read32(script::wake_radius), 9u);
    Script all;
    for (u32 l : {0x80065aa4u, 0x80065b10u, 0x80065b3cu, 0x80065b68u, 0x80065b94u, 0x80065bc0u, 0x80065becu})
        all.op(l).h(1).h(2);
    for (u32 l : {0x80065ad0u, 0x80065af0u, 0x80065c18u, 0x80065c40u, 0x80065c68u, 0x80065c90u, 0x80065cb8u,
                  0x80065cd8u})
        all.op(l).h(1);
    all.op(0x80065a84).op(radius).h(8).h(0xffff);
    EXPECT_EQ(run_of(ctx, all), CallTrace{});
    EXPECT_EQ(ram_read32(script::wake_radius), 8u);
}

// Operands taken unsigned or signed as each callee expects: 0xffff is 65,535
// or -1.
TEST(ScriptHandlers, CameraAndWordHandlersExtendTheirOperands) {
    CpuContext* ctx = script_machine();
    ram_write32(script::camera_list, camera);
    ram_write32(camera + 296, 0x80140000);
    Script s;
    s.op(0x80065a48).h(0xffff).op(0x80065d00).h(0xffff).op(0x80065cb8).h(0xffff).op(0x80065a5c).h(0xfff8)
        .op(0x80065a70).h(0x8001).op(0x80065ad0).h(0xfffe).op(0x80065af0).h(0x1234).op(0x80065a84)
        .op(0x80065aa4).h(0xffff).h(3).op(0x80065b10).h(0xffff).h(4).op(0x80065b3c).h(0xffff).h(5)
        .op(0x80065b68).h(0xffff).h(6).op(0x80065b94).h(0x8000).h(7).op(0x80065bc0).h(2).h(8)
        .op(0x80065bec).h(0xfffd).h(9).op(0x80065c18).h(0xffff).op(0x80065c40).h(0x7fff).op(0x80065c68)
        .h(0x8000).op(0x80065c90).h(1).op(0x80065cd8).h(2).h(0xffff);
    s.put();
    call_trace_start();
    run_script(ctx);
    ram_write32(camera + 296, 0x80140400);  // a later change of the first object
    EXPECT_EQ(run_calls(), (CallTrace{
        traced_call(0x80078728, 0x80065ac4, {camera, 0xffff, 3}),
        traced_call(0x8007851c, 0x80065b30, {camera, 0xffffffff, 4}),
        traced_call(0x800785d8, 0x80065b5c, {camera, 0xffff, 5}),
        traced_call(0x80078618, 0x80065b88, {camera, 0xffffffff, 6}),
        traced_call(0x8007865c, 0x80065bb4, {camera, 0xffff8000, 7}),
        traced_call(0x800786a0, 0x80065be0, {camera, 2, 8}),
        traced_call(0x800786e4, 0x80065c0c, {camera, 0xfffffffd, 9}),
        traced_call(0x8007749c, 0x80065c34, {camera, 0xffffffff}),
        traced_call(0x800774a4, 0x80065c5c, {camera, 0x7fff}),
        traced_call(0x800774ac, 0x80065c84, {camera, 0xffff8000}),
        traced_call(0x800774b4, 0x80065cac, {camera, 1}),
        traced_call(0x80077624, 0x80065cf4, {camera, 2}),
    }));
    EXPECT_EQ(ram_read32(script::wake_radius), 65535u);
    EXPECT_EQ(ram_read32(script::level_number), 65535u);
    EXPECT_EQ(ram_read32(camera + 564), 65535u);
    EXPECT_EQ(s16(ram_read16(script::draw_half_a)), -8);
    EXPECT_EQ(ram_read16(script::draw_half_b), 0x8001u);
    EXPECT_EQ(ram_read16(camera + 412), 0xfffeu);
    EXPECT_EQ(ram_read16(camera + 414), 0x1234u);
    EXPECT_EQ(ram_read32(camera + 336), 0x80140000u);
}

TEST(ScriptHandlers, XaAndVoiceHandlers) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x80065d14).op(0x80065d24).op(0x80065d34).h(21).op(0x80065d48).h(22).h(15).h(0xffff);
    EXPECT_EQ(run_of(ctx, s), (CallTrace{
        traced_call(0x8002fb18, 0x80065d1c, {1}),
        traced_call(0x8002fb18, 0x80065d2c, {0}),
        traced_call(0x8002fbe4, 0x80065d40, {21}),
        traced_call(0x8002fd2c, 0x80065d58, {22, 15}),
    }));
}

// The join steps over a string: two characters and the zero byte take 4
// bytes, the empty string 2.
TEST(ScriptHandlers, TheJoinStepsOverItsString) {
    CpuContext* ctx = script_machine();
    Script s;
    s.op(0x80065a38).text("ab").op(0x80065a38).text("").op(radius).h(5).h(0xffff);
    EXPECT_EQ(run_of(ctx, s), (CallTrace{traced_call(skip_string, 0x80065a40, {s.at(2)}),
                                         traced_call(skip_string, 0x80065a40, {s.at(8)})}));
    EXPECT_EQ(ram_read32(script::wake_radius), 5u);
}

namespace {

// A level whose entry 0 (kind 6) owns the scripts, with a record whose
// activation count is `count`; entry 1 (kind 10) is on its list. Entry 2 is a
// marker without a record.
CpuContext* owner_machine(u32 count, u32& record) {
    CpuContext* ctx = script_machine();
    LevelFile f;
    f.add([](Writer& w) { w.h(6).list({1}).pad().w(0x77).h(0xffff); });
    f.add([](Writer& w) { w.h(10).list({}).position(0, 0, 0); });
    f.add([](Writer& w) { w.h(3).list({1}).position(0, 0, 0); });
    lay_level(f);
    record = record_for(ctx, 0, script_at);
    ram_write8(record + script::record_count, u8(count));
    return ctx;
}

u32 activations() {
    u32 n = 0;
    for (const TracedCall& c : call_trace()) n += c.target == 0x8001f6a0;
    return n;
}

}  // namespace

// The block after the conditional runs when the count matches, else it is
// stepped over by instruction sizes up to and past the first marker.
TEST(ScriptHandlers, ConditionalBlocksFollowTheActivationCount) {
    const u32 cond = op(0x80065908);
    const u32 r = op(radius);
    struct Case {
        u32 count, n;
        std::vector<u32> block;
        u32 radius;
    };
    const Case cases[] = {
        {2, 2, {r, 1, 149}, 1},          // runs; the marker then runs its table entry (the loop head)
        {2, 3, {r, 1, 149}, 6},          // stepped over
        {2, 3, {149}, 6},                // the marker right after the operand
        {2, 3, {13, 149, r, 1, 149}, 6}, // 149 as an operand is no marker
        {2, 3, {171, 0, 0, 149, 0, 0, 0, 149}, 6},  // an aligned group: pad, the word holding 149, three halfwords
        {0, 0, {r, 1, 149}, 1},
    };
    for (const Case& c : cases) {
        u32 record;
        CpuContext* ctx = owner_machine(c.count, record);
        std::vector<u32> halves = {cond, c.n};
        halves.insert(halves.end(), c.block.begin(), c.block.end());
        if (c.radius == 6) halves.insert(halves.end(), {r, 6});
        halves.push_back(0xffff);
        script_put(halves);
        run_script(ctx, 0);
        EXPECT_EQ(ram_read32(script::wake_radius), c.radius) << c.count << " " << c.n << " " << c.block[0];
        EXPECT_EQ(ctx->r[kit::sp], top);
    }
}

// A skipped block that runs into the end marker ends the run there.
TEST(ScriptHandlers, ASkipIntoTheEndMarkerEndsTheRun) {
    u32 record;
    CpuContext* ctx = owner_machine(0, record);
    script_put({op(0x80065908), 9, op(radius), 4, 0xffff, op(radius), 5, 149, 0xffff});
    call_trace_start();
    run_script(ctx, 0);
    EXPECT_EQ(ram_read32(script::wake_radius), 0u);
    EXPECT_EQ(ctx->r[kit::sp], top);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
    EXPECT_EQ(run_calls(), (CallTrace{traced_call(skip_instruction, 0x80065938, {script_at + 4}),
                                      traced_call(skip_instruction, 0x80065938, {script_at + 8})}));
}

// A run whose owner has no record takes the count as 0 and still consumes
// the operands; low RAM is neither read for it nor written.
TEST(ScriptHandlers, WithoutARecordTheCountIsZero) {
    u32 record;
    CpuContext* ctx = owner_machine(0, record);
    for (u32 a = 0; a < 16; a += 4) ram_write32(a, 0x01010101);
    script_put({op(0x80065950), 3, op(0x80065908), 1, op(radius), 4, 149, op(0x80065908), 0, op(radius), 5,
                op(0x80065970), op(0x80065970), 0xffff});
    call_trace_start();
    run_script(ctx, 2);
    EXPECT_EQ(ram_read32(script::wake_radius), 5u);
    for (u32 a = 0; a < 16; a += 4) EXPECT_EQ(ram_read32(a), 0x01010101u);
    EXPECT_EQ(activations(), 2u) << "without a record the list is activated every time";
}

TEST(ScriptHandlers, TheListIsActivatedAsOftenAsTheLimitAllows) {
    u32 record;
    CpuContext* ctx = owner_machine(0, record);
    const u32 limit = op(0x80065950), act = op(0x80065970);
    const u32 second_script = script_at + 0x100;
    script_put({limit, 3, 0xffff});
    script_put({limit, 5, act, 0xffff}, second_script);
    call_trace_start();
    run_script(ctx, 0);
    EXPECT_EQ(ram_read8(record + 6), 1u);
    EXPECT_EQ(ram_read16(record + 8), 3u);
    for (int i = 0; i < 5; i++) run_script(ctx, 0, 0, second_script);
    EXPECT_EQ(activations(), 3u);
    EXPECT_EQ(ram_read16(record + 8), 0u);

    CpuContext* ctx2 = owner_machine(0, record);
    script_put({limit, 0xffff, act, 0xffff});
    call_trace_start();
    for (int i = 0; i < 4; i++) run_script(ctx2, 0);
    EXPECT_EQ(activations(), 4u);
    EXPECT_EQ(ram_read16(record + 8), 0xffffu);

    // A record on which the limit was never set activates nothing.
    CpuContext* ctx3 = owner_machine(0, record);
    script_put({act, 0xffff});
    call_trace_start();
    run_script(ctx3, 0);
    EXPECT_EQ(activations(), 0u);
}

// The sleep-or-wake label is told its opcode: 5 sleeps, another wakes.
TEST(ScriptHandlers, TheSleepOpcodeChoosesTheMode) {
    u32 record;
    CpuContext* ctx = owner_machine(0, record);
    const u32 list = ram_read32(level_block + 12) + 2;  // entry 0's list
    for (u32 o : {5u, op(0x800659c8)}) {
        script_put({o, op(0x800659e4), op(0x800659fc), 7, op(0x80065a10), op(0x80065a24), 0xffff});
        call_trace_start();
        run_script(ctx, 0);
        CallTrace calls = run_calls();
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[0], traced_call(0x80066088, 0x800659d0, {0}));
        EXPECT_EQ(calls[1], traced_call(0x80064fc8, 0x800659dc, {list, o}));
        EXPECT_EQ(calls[2], traced_call(0x80066088, 0x800659ec, {0}));
        EXPECT_EQ(calls[3], traced_call(0x80064e50, 0x800659f4, {list}));
        EXPECT_EQ(calls[4], traced_call(0x80064b24, 0x80065a08, {0, 7}));
        EXPECT_EQ(calls[5], traced_call(0x80064c1c, 0x80065a1c, {0, 0}));
        EXPECT_EQ(calls[6], traced_call(0x80064c1c, 0x80065a30, {0, 1}));
    }
}
