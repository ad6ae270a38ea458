// The mesh routine's frame and polygon loop: the empty call, the host hook,
// the charges of skipped and dropped records, the flag mask, the primitive
// limit, depth with its biases and clamps, the register contract, event
// checks at the loop's back edges and stores under the rollback journal.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "runtime/journal.h"
#include "runtime/log.h"
#include "runtime/render_hooks.h"
#include "tests/game/mesh/mesh_machine.h"

using namespace mesh_test;

namespace {

constexpr u32 colour = 0x00302010;

struct Regs {
    std::array<u32, 32> r;
    std::array<u32, 32> gd, gc;
};
Regs regs_of(const CpuContext* ctx) {
    Regs s;
    std::memcpy(s.r.data(), ctx->r, sizeof s.r);
    std::memcpy(s.gd.data(), ctx->gte_data, sizeof s.gd);
    std::memcpy(s.gc.data(), ctx->gte_ctrl, sizeof s.gc);
    return s;
}

// Instructions charged by a call of n records (two cycles an instruction).
u64 charged(CpuContext* ctx, u32 n) {
    const u64 before = ctx->cycles;
    draw(ctx, n);
    return (ctx->cycles - before) / 2;
}

}  // namespace

// a2 = 0: a3 = -1, four instructions, nothing else touched.
TEST(MeshLoop, EmptyCallTouchesNothing) {
    CpuContext* ctx = mesh_machine();
    scratch_write32(mesh::work_deferred_write, 0x1234);
    scratch_write32(mesh::work_deferred_count, 5);
    ctx->r[kit::v0] = 0xabcd;
    const Regs before = regs_of(ctx);
    EXPECT_EQ(charged(ctx, 0), 4u);
    Regs after = regs_of(ctx);
    EXPECT_EQ(after.r[kit::a3], 0xffffffffu);
    after.r[kit::a3] = before.r[kit::a3];
    after.r[kit::a0] = before.r[kit::a0];  // the test's arguments
    after.r[kit::a2] = before.r[kit::a2];
    after.r[kit::ra] = before.r[kit::ra];
    EXPECT_EQ(after.r[kit::v0], 0xabcdu);
    EXPECT_EQ(after.gd, before.gd);
    EXPECT_EQ(after.gc, before.gc);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), 0x1234u);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_count), 5u);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims & 0x00ffffff);
}

// A hook that draws the list itself ends the call before any instruction.
TEST(MeshLoop, HookTakingTheCallOverEndsIt) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x0090, {0, 1, 2, 2}, colour});
    render_hooks.precise_mesh_draw = [](CpuContext*) { return 1; };
    const u64 cycles = ctx->cycles;
    draw(ctx, 1);
    render_hooks = render_hooks_inert();
    EXPECT_EQ(ctx->cycles, cycles);
    EXPECT_EQ(ram_read32(prims + 4), 0u);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims & 0x00ffffff);
}

// A hook that draws in the routine's place (a double doing what the hook
// does: the GTE's translation and depth cue set, the work words, a packet,
// the new pointer in v0 and word 0x800ff668) is all the call does: no cycle,
// and every other register as the caller had it.
TEST(MeshLoop, HookDrawingInTheRoutinesPlace) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x0090, {0, 1, 2, 2}, colour});
    render_hooks.precise_mesh_draw = [](CpuContext* c) {
        for (u32 r : {gte_trx, gte_try, gte_trz, gte_dqa}) gte_ctc2(c, r, 0);
        gte_ctc2(c, gte_dqb, 0x10000000);
        scratch_write32(mesh::work_deferred_write, mesh::deferred_buffer);
        scratch_write32(mesh::work_deferred_count, 0);
        ram_write32(prims, 0x04ffffff);
        c->r[kit::v0] = (prims + 20) & 0x00ffffff;
        ram_write32(engine::prim_pointer, c->r[kit::v0]);
        return 1;
    };
    for (u32 r = 1; r < 32; r++) ctx->r[r] = 0x100 * r;
    ctx->r[kit::sp] = 0x801fff00;
    ctx->r[kit::a2] = 1;
    ctx->r[kit::a0] = records;
    const Regs before = regs_of(ctx);
    const u64 cycles = ctx->cycles;
    mesh_draw(ctx);
    render_hooks = render_hooks_inert();
    EXPECT_EQ(ctx->cycles, cycles);
    Regs after = regs_of(ctx);
    EXPECT_EQ(after.r[kit::v0], ram_read32(engine::prim_pointer));
    EXPECT_EQ(after.r[kit::v0], (prims + 20) & 0x00ffffff);
    after.r[kit::v0] = before.r[kit::v0];
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer);
}

// A record switched off by flags costs 26 instructions and one dropped by its
// outcodes 44; the frame around them costs 2 + 38 + 4 + 14 + 2. Both leave
// their size added and v0 where it was; the dropped one leaves vertex 0's
// screen word at v0 + 8.
TEST(MeshLoop, SkippedAndDroppedRecordsAndTheirCharges) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x0010, {0, 1, 2, 2}, colour});
    poly_put(records + 36, Poly{0x0010, {0, 1, 2, 2}, colour});
    EXPECT_EQ(charged(ctx, 1), 60u + 26);
    EXPECT_EQ(charged(ctx, 2), 60u + 2 * 26);
    EXPECT_EQ(ctx->r[kit::a0], records + 72);
    EXPECT_EQ(ram_read32(prims + 8), 0u);  // no GTE work, no store

    for (u32 k = 0; k < 4; k++) vertex_put(k, 10 + 40 * (k & 1), 10 + 40 * (k >> 1), s16(100 + 20 * k), 0x01);
    poly_put(records, Poly{0x0080, {0, 1, 2, 3}, colour});
    poly_put(records + 36, Poly{0x0080, {0, 1, 2, 3}, colour});
    EXPECT_EQ(charged(ctx, 2), 60u + 2 * 44);
    EXPECT_EQ(ram_read32(prims + 8), 0x000a000au);
    EXPECT_EQ(ctx->r[kit::v0], prims & 0x00ffffff);
    // O5 on one vertex drops the polygon too; other single outcodes do not.
    vertex_put(0, 10, 10, 100, 0x20);
    vertex_put(1, 50, 10, 120, 0x02);
    vertex_put(2, 10, 50, 140);
    vertex_put(3, 50, 50, 160);
    EXPECT_EQ(charged(ctx, 1), 60u + 44);
    vertex_put(0, 10, 10, 100, 0x01);
    draw(ctx, 1);
    EXPECT_EQ(ram_read32(prims + 4), 0x28302010u);
}

// A mask with bit 31 clear clears every record's size: the loop draws the
// same record a2 times.
TEST(MeshLoop, MaskWithoutItsTopBitRepeatsTheFirstRecord) {
    CpuContext* ctx = mesh_machine();
    scratch_write32(mesh::work_flag_mask, 0x7fff0000);
    poly_put(records, Poly{0x0090, {0, 1, 2, 2}, colour});
    poly_put(records + 36, Poly{0x0080, {0, 1, 2, 3}, colour});
    EXPECT_EQ(draw(ctx, 3), (prims + 3 * 20) & 0x00ffffff);
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 3u);
    for (const DecodedPacket& p : chain) EXPECT_EQ(p.words[0], 0x20302010u);
    // The mask's low half is ORed in: semi-transparency on every record.
    ctx = mesh_machine();
    scratch_write32(mesh::work_flag_mask, 0xffff0040);
    poly_put(records, Poly{0x0090, {0, 1, 2, 2}, colour});
    draw(ctx, 1);
    EXPECT_EQ(ram_read32(prims + 4), 0x22302010u);
}

// The space test is v0 < limit - 100: at exactly the limit the call ends
// before the polygon.
TEST(MeshLoop, PrimitiveLimitEndsTheCall) {
    for (const u32 room : {100u, 101u}) {
        CpuContext* ctx = mesh_machine();
        ram_write32(engine::prim_limit, (prims + room) & 0x7fffffff);
        poly_put(records, Poly{0x0090, {0, 1, 2, 2}, colour});
        poly_put(records + 36, Poly{0x0090, {0, 1, 2, 2}, colour});
        const u32 v0 = draw(ctx, 2);
        const u32 drawn = room == 100 ? 0 : 1;  // the second test fails at prims + 20
        EXPECT_EQ(v0, (prims + 20 * drawn) & 0x00ffffff) << room;
        EXPECT_EQ(ram_read32(engine::prim_pointer), v0) << room;
        EXPECT_EQ(ot_walk(ctx, ot).size(), drawn) << room;
    }
}

// Depth: the farthest vertex (a triangle's fourth included), the biases, and
// entry 4095 for 0x3ffc and beyond or negative.
TEST(MeshLoop, DepthBiasesAndClamps) {
    struct Case {
        const char* what;
        s16 z;
        u32 flags;
        s32 bias_a, bias_b;
        u32 entry;
    } cases[] = {
        {"depth 3", 3, 0, 0, 0, 0},
        {"depth 0x3ffb", 0x3ffb, 0, 0, 0, 4094},
        {"depth 0x3ffc", 0x3ffc, 0, 0, 0, 4095},
        {"bias to 0x4000", 0x3000, 0x2000, 0x1000, 0, 4095},
        {"negative", -20, 0, 0, 0, 4095},
        {"bias 0x4000", 400, 0x4000, 0, -200, 50},
        {"both biases: only the first", 400, 0x6000, 400, -200, 200},
        {"a negative bias to below 0", 10, 0x2000, -40, 0, 4095},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        vertex_put(3, 50, 50, c.z);  // the triangle's fourth vertex
        for (u32 k = 0; k < 3; k++) vertex_put(k, 10 + 40 * (k & 1), 10 + 40 * (k >> 1), s16(c.z - 1));
        scratch_write32(mesh::work_bias_a, u32(c.bias_a));
        scratch_write32(mesh::work_bias_b, u32(c.bias_b));
        poly_put(records, Poly{0x0090 | c.flags, {0, 1, 2, 3}, colour});
        draw(ctx, 1);
        EXPECT_EQ(ram_read32(ot + 4 * c.entry), prims & 0x00ffffff) << c.what;
    }
}

// Fog: the depth beyond the fog start shifted left or right into IR0 cues the
// colour toward the far colour (4096: all the way).
TEST(MeshLoop, FogShiftsBothWays) {
    struct Case {
        s32 start, shift;
        u32 word;
    } cases[] = {
        {0x7fff, 0, 0x20302010},
        {160 - 4096, 0, 0x20604080},   // IR0 = 4096 with a negative start
        {160 - 1024, 2, 0x20604080},   // 1024 << 2
        {160 - 8192, -1, 0x20604080},  // 8192 >> 1
        {160 - 2048, 0, 0x20483048},   // half way
    };
    for (const auto& c : cases) {
        CpuContext* ctx = mesh_machine();
        ctx->gte_ctrl[gte_rfc] = 0x800;  // far colour (0x80, 0x40, 0x60) in 1/16 units
        ctx->gte_ctrl[gte_gfc] = 0x400;
        ctx->gte_ctrl[gte_bfc] = 0x600;
        vertex_put(3, 50, 50, 160);
        scratch_write32(mesh::work_fog_start, u32(c.start));
        scratch_write32(mesh::work_fog_shift, u32(c.shift));
        poly_put(records, Poly{0x0090, {0, 1, 2, 3}, colour});
        draw(ctx, 1);
        EXPECT_EQ(ram_read32(prims + 4), c.word) << c.start << " " << c.shift;
    }
}

// After a call: v0 = the pointer word, t0 its address, the saved registers
// and sp as before, the GTE's translation and depth cue set, the work words
// reset.
TEST(MeshLoop, RegisterContract) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x0080, {0, 1, 2, 3}, colour});
    const u32 saved[] = {kit::s0, kit::s1, kit::s2, kit::s3, kit::s4, kit::s5, kit::s6, kit::s7, kit::at, kit::gp, kit::fp};
    for (u32 r : saved) ctx->r[r] = 0x11110000 + r;
    ctx->gte_ctrl[gte_trx] = 5;
    ctx->gte_ctrl[gte_dqa] = 7;
    ctx->r[kit::a1] = 0x12345678;  // not an input
    const u32 sp = ctx->r[kit::sp];
    const u32 v0 = draw(ctx, 1);
    for (u32 r : saved) EXPECT_EQ(ctx->r[r], 0x11110000 + r) << r;
    EXPECT_EQ(ctx->r[kit::sp], sp);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
    EXPECT_EQ(v0, (prims + 24) & 0x00ffffff);
    EXPECT_EQ(ctx->r[kit::t0], engine::prim_pointer);
    EXPECT_EQ(ram_read32(sp - 40 + 36), 0x11110000u + kit::at);  // the frame's at slot
    EXPECT_EQ(ctx->gte_ctrl[gte_trx] | ctx->gte_ctrl[gte_try] | ctx->gte_ctrl[gte_trz], 0u);
    EXPECT_EQ(ctx->gte_ctrl[gte_dqa], 0u);
    EXPECT_EQ(ctx->gte_ctrl[gte_dqb], 0x10000000u);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_count), 0u);
    EXPECT_EQ(ot_walk(ctx, ot).size(), 1u);
}

// Event checks at the loop's back edges (interrupts taken there) change
// nothing the routine leaves.
TEST(MeshLoop, InterruptsAtBackEdgesChangeNothing) {
    auto run_list = [](bool events) {
        CpuContext* ctx = mesh_machine();
        if (events) {
            intr_library_start(ctx);
            sched.scanline = vblank_scanline - 1;  // the vertical blank falls inside the call
            recent_events_clear();
        }
        for (u32 i = 0; i < 40; i++)
            poly_put(records + 36 * i, Poly{i % 3 == 0 ? 0x0090u : i % 3 == 1 ? 0x00d0u : 0x0880u,
                                            {0, 1, 2, 3}, i % 3 == 2 ? 0x04030201u : colour});
        ctx->deadline = events ? 0 : ~u64(0);
        draw(ctx, 40);
        return std::make_pair(regs_of(ctx).r, words_at(prims, 400));
    };
    const auto quiet = run_list(false);
    const auto busy = run_list(true);
    int interrupts = 0;
    char entry[256];
    for (int i = 0; i < 128; i++)
        if (recent_event_at(i, entry, sizeof entry) && std::strstr(entry, "IRQ enter")) interrupts++;
    EXPECT_GE(interrupts, 1);
    EXPECT_EQ(busy.second, quiet.second);
    for (u32 r = 1; r < 32; r++)
        if (r != kit::k0 && r != kit::k1) EXPECT_EQ(busy.first[r], quiet.first[r]) << r;
}

// With the rollback journal on, every RAM store the routine makes is undone
// by the roll-back.
TEST(MeshLoop, StoresUnderTheJournalRollBack) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x00d0, {0, 1, 2, 3}, colour});
    poly_put(records + 36, Poly{0x00b1, {0, 1, 2, 3}, colour, 0, {1, 2, 3}, 0xe2000001});
    const std::vector<u32> ot_before = words_at(ot, 4096), prims_before = words_at(prims, 64);
    const u32 stack_before = ram_read32(ctx->r[kit::sp] - 4);
    slow_path_flags |= slow_journal;
    journal_new_generation();
    draw(ctx, 2);
    EXPECT_NE(words_at(prims, 64), prims_before);
    journal_roll_back();
    slow_path_flags &= ~u32(slow_journal);
    EXPECT_EQ(words_at(ot, 4096), ot_before);
    EXPECT_EQ(words_at(prims, 64), prims_before);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims & 0x00ffffff);
    EXPECT_EQ(ram_read32(ctx->r[kit::sp] - 4), stack_before);
}
