// Every case label of the interpreter entered through its own native, with
// the registers and frame of the run in progress, does what the loop does when
// it dispatches there: the same memory, registers, cycles and calls. Each
// label's handler gets operands of its form and a machine where it does its
// work (a camera, a player, an owner entry with a record, a checkpoint
// chosen).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "game/script/level_words.h"
#include "runtime/memory.h"
#include "tests/game/script/script_machine.h"

using namespace script_test;

namespace {

constexpr u32 xa_state_set = 0x8002fb18;

std::vector<u32> operands_of(u32 label) {
    switch (form_of(label)) {
        case Form::none: return {};
        case Form::half1: return {2};
        case Form::half2: return {3, 0xfffc};
        case Form::half3: return {5, 6, 7};
        case Form::string: return {'A'};
        case Form::string_list: return {'A', 0, 0};
        case Form::box_list: return {1, 0, 2, 0, 3, 0, 4, 0, 0xfffb, 0xffff, 6, 0, 255};
        case Form::half_box_list: return {1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 255};
        case Form::group: return {0x5678, 0x1234, 1, 2, 3};
    }
    return {};
}

// The machine in which every handler acts: entry 0 (kind 6) owns the run and
// has a record with its limit set and two activations left; its list holds
// entry 1 (kind 10); entry 2 is checkpoint "A", entry 3 checkpoint "B", "B"
// chosen.
CpuContext* copies_machine() {
    CpuContext* ctx = script_machine();
    LevelFile f;
    f.add([](Writer& w) { w.h(6).list({1}).pad().w(0x77).h(0xffff); });
    f.add([](Writer& w) { w.h(10).list({}).position(0, 0, 0); });
    for (const char* n : {"A", "B"})
        f.add([n](Writer& w) { w.h(8).list({}).position(0, 0, 0).h(0).h(0).h(0).text(n).h(0xffff); });
    lay_level(f);
    const u32 record = record_for(ctx, 0, script_at);
    ram_write8(record + script::record_limit_set, 1);
    ram_write16(record + script::record_left, 2);
    ram_write32(level::checkpoint_current, 3);
    ram_write32(script::camera_list, camera);
    ram_write32(camera + 296, 0x80140000);
    ram_write32(script::player_list, player);
    return ctx;
}

struct Outcome {
    std::unique_ptr<u8[]> ram_copy;
    CpuContext ctx;
    CallTrace calls;
};

std::unique_ptr<u8[]> ram_now() {
    std::unique_ptr<u8[]> copy(new u8[ram_size]);
    std::memcpy(copy.get(), ram, ram_size);
    return copy;
}

}  // namespace

TEST(ScriptCopies, EveryLabelEnteredByItsNativeDoesWhatTheLoopDoes) {
    for (u32 i = 1; i < label_count; i++) {
        const u32 label = labels[i];
        std::vector<u32> script = {op(0x80065d14), op(label)};
        for (u32 h : operands_of(label)) script.push_back(h);
        script.insert(script.end(), {op(0x80065a48), 9, 0xffff});

        // Through the loop, with a snapshot where the first handler's call returns.
        CpuContext* ctx = copies_machine();
        script_put(script);
        Outcome at_call;
        bool taken = false;
        seam_replace(xa_state_set, [&](CpuContext* c) {
            if (taken) return;
            taken = true;
            at_call.ram_copy = ram_now();
            at_call.ctx = *c;
            at_call.calls = call_trace();
        });
        call_trace_start();
        run(ctx, script_run_addr, script_at, 0, 0);
        Outcome looped{ram_now(), *ctx, call_trace()};
        ASSERT_TRUE(taken);

        // Through the label's native: the snapshot, the handler's return to the
        // loop head and the head's pass (the next opcode read), then the entry.
        ctx = copies_machine();
        seam_replace(xa_state_set, [](CpuContext*) {});
        std::memcpy(ram, at_call.ram_copy.get(), ram_size);
        *ctx = at_call.ctx;
        ctx->r[kit::s0] += 2;
        ctx->r[kit::s2] = op(label);
        kit::charge(ctx, 2 + 16);
        call_trace_start();
        call_mips(ctx, label);
        CallTrace entered(call_trace().begin() + 1, call_trace().end());
        CallTrace expected(looped.calls.begin() + at_call.calls.size(), looped.calls.end());

        SCOPED_TRACE(testing::Message() << std::hex << label);
        EXPECT_EQ(entered, expected);
        EXPECT_EQ(std::memcmp(ram, looped.ram_copy.get(), ram_size), 0);
        for (u32 r = 0; r < 32; r++) EXPECT_EQ(ctx->r[r], looped.ctx.r[r]) << "r" << r;
        EXPECT_EQ(ctx->hi, looped.ctx.hi);
        EXPECT_EQ(ctx->lo, looped.ctx.lo);
        EXPECT_EQ(ctx->cycles, looped.ctx.cycles);
        // The conditional's count (0) is not its operand (2): its skip meets the end.
        EXPECT_EQ(ram_read32(script::wake_radius), label == 0x80065908 ? 0u : 9u);
    }
}

// The 15 routines, the 62 case labels (20 named after their handlers, 42
// named by their address) and the stepping and area routines are entries of
// the game's function table at their addresses.
TEST(ScriptCopies, EveryEntryIsInTheFunctionTable) {
    std::vector<u32> wanted = {0x80064874, 0x80064a08, 0x80064a68, 0x80064b24, 0x80064c1c, 0x80064e10,
                               0x80064e50, 0x80064f08, 0x80064f70, 0x80064fc8, 0x800650b4, 0x800650ec,
                               0x800653b8, 0x800653f4, 0x8006541c};
    for (u32 i = 1; i < label_count; i++) wanted.push_back(labels[i]);
    EXPECT_EQ(wanted.size(), 15u + 62u);
    for (u32 addr : wanted) {
        bool found = false;
        for (u32 k = 0; k < game_functions.header.count; k++) found |= game_functions.entries[k].address == addr;
        EXPECT_TRUE(found) << std::hex << addr;
    }
}
