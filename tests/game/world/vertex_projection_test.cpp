#include "game/world/vertex_projection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/gte_precise.h"
#include "runtime/mesh_draw_params.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/step_limit.h"
#include "tests/support/scratch_words.h"

namespace {

using namespace world_test;

constexpr u32 work = 0x800ee750;
constexpr u32 view = work + 8000;
constexpr u32 records = 0x80100000;
constexpr u32 sentinel = 0xdeadbeef;


struct V {
    s16 x, y, z;
    u16 flags;
};

// The GTE as the view set-up leaves it: distance 256, centre (256, 120),
// identity rotation, no translation; so a vertex at depth 256 lands at
// (256 + x, 120 + y).
CpuContext* projection_machine() {
    CpuContext* ctx = world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    ram_write32(world::view_window_pointer, window);
    ram_write32(world::camera_pointer, camera);
    ram_write32(world::vertex_work_pointer, work);
    ram_write32(world::view_vertex_pointer, view);
    gte_view_put(ctx);
    for (u32 a = work; a < view + 8016; a += 4) ram_write32(a, sentinel);
    scratch_write32(mesh_params::vertex_end_pointer, sentinel);
    return ctx;
}

void records_put(const std::vector<V>& vs) {
    for (u32 i = 0; i < vs.size(); i++) {
        const u32 at = records + 8 * i;
        ram_write16(at, u16(vs[i].x));
        ram_write16(at + 2, u16(vs[i].y));
        ram_write16(at + 4, u16(vs[i].z));
        ram_write16(at + 6, vs[i].flags);
    }
}

u32 project(CpuContext* ctx, u32 addr, u32 n) {
    ctx->r[kit::a0] = records;
    ctx->r[kit::a1] = n;
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, addr);
    return ctx->r[kit::v0];
}

u16 pair_of(u32 i) { return ram_read16(work + 8 * i + 6); }

struct OutcodeCase {
    const char* what;
    V v;
    u8 outcode;
};

TEST(VerticesProject, OutcodesAtEachLimitAndBehindTheEye) {
    const OutcodeCase cases[] = {
        {"on right", {256, 0, 256, 0}, 0x00},
        {"right of right", {257, 0, 256, 0}, 0x01},
        {"on left", {-256, 0, 256, 0}, 0x00},
        {"left of left", {-257, 0, 256, 0}, 0x02},
        {"on bottom", {0, 120, 256, 0}, 0x00},
        {"below bottom", {0, 121, 256, 0}, 0x04},
        {"on top", {0, -120, 256, 0}, 0x00},
        {"above top", {0, -121, 256, 0}, 0x08},
        {"on near", {0, 0, 10, 0}, 0x00},
        {"nearer than near", {0, 0, 9, 0}, 0x10},
        {"on far", {0, 0, 8000, 0}, 0x00},
        {"beyond far", {0, 0, 8001, 0}, 0x20},
        {"behind the eye, left", {-200, 0, -5, 0}, 0x1d},
        {"flags do not reach the GTE", {0, 0, 256, 0xffff}, 0x00},
    };
    for (const OutcodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = projection_machine();
        records_put({c.v});
        const u32 pair = u32(c.outcode) | (u32(~c.outcode & 0xff) << 8);
        EXPECT_EQ(project(ctx, vertices_project_addr, 1), pair);
        EXPECT_EQ(pair_of(0), pair);
        EXPECT_EQ(s16(ram_read16(work + 4)), c.v.z);
        EXPECT_EQ(ram_read32(view), (u32(u16(c.v.y)) << 16) | u16(c.v.x));
        EXPECT_EQ(ram_read32(view + 4), sentinel);  // +4..+7 not written
        EXPECT_EQ(ram_read32(work), gte_mfc2(ctx, gte_sxy2));
        EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 8);
    }
}

TEST(VerticesProject, ScreenWordAtDepthOfTheDistance) {
    CpuContext* ctx = projection_machine();
    records_put({{10, -20, 256, 0}, {0, 0, 256, 0}});
    project(ctx, vertices_project_addr, 2);
    EXPECT_EQ(ram_read32(work), (u32(100) << 16) | 266u);
    EXPECT_EQ(ram_read32(work + 8), (u32(120) << 16) | 256u);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 16);
}

TEST(VerticesProject, ResultIsTheAndOfAllPairs) {
    CpuContext* ctx = projection_machine();
    // All right of right: the part is rejected on 0x01.
    records_put({{300, 0, 256, 0}, {400, 10, 256, 0}, {500, -10, 256, 0}});
    u32 result = project(ctx, vertices_project_addr, 3);
    EXPECT_EQ(result & 0xff, 0x01u);
    // One inside among them: no bit is shared, the high byte lacks 0x01.
    records_put({{300, 0, 256, 0}, {0, 0, 256, 0}, {500, -10, 256, 0}});
    result = project(ctx, vertices_project_addr, 3);
    EXPECT_EQ(result, 0xfe00u);
    EXPECT_EQ(result & 0xbf, 0u);
}

TEST(VerticesProject, NoVerticesTouchesNothing) {
    CpuContext* ctx = projection_machine();
    EXPECT_EQ(project(ctx, vertices_project_addr, 0), 0xffu);
    EXPECT_EQ(project(ctx, vertices_project_far_addr, 0), 0xffu);
    EXPECT_EQ(ram_read32(work), sentinel);
    EXPECT_EQ(ram_read32(view), sentinel);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), sentinel);
}

// A disc record's count beyond the work area would run the screen entries
// into the view-space area; such a part is refused like one off screen.
TEST(VerticesProject, CountBeyondTheWorkAreaIsRefused) {
    CpuContext* ctx = projection_machine();
    std::vector<V> many(1001, V{0, 0, 256, 0});
    records_put(many);
    EXPECT_EQ(project(ctx, vertices_project_addr, 1001), 0xffu);
    EXPECT_EQ(project(ctx, vertices_project_far_addr, 1001), 0xffu);
    EXPECT_EQ(ram_read32(work), sentinel);
    EXPECT_EQ(ram_read32(view + 4), sentinel);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), sentinel);
    // The whole area is still usable.
    EXPECT_EQ(project(ctx, vertices_project_addr, 1000), 0xff00u);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 8000);
    EXPECT_EQ(ram_read32(view + 4), sentinel);
}

TEST(VerticesProjectFar, GreatestDepthNoFarTestNoViewEntries) {
    CpuContext* ctx = projection_machine();
    gte_ctc2(ctx, gte_trx, 1000);
    gte_ctc2(ctx, gte_try, 2000);
    gte_ctc2(ctx, gte_trz, 3000);
    records_put({{0, 0, 9000, 0}, {0, 0, 9, 0}, {-200, 0, -5, 0}});
    const u32 result = project(ctx, vertices_project_far_addr, 3);
    for (u32 r = gte_trx; r <= gte_trz; r++) EXPECT_EQ(gte_cfc2(ctx, r), 0u);
    const u8 codes[3] = {0x00, 0x10, 0x1d};
    u32 and_all = 0xffff;
    for (u32 i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ram_read16(work + 8 * i + 4), 0x7fffu);
        const u32 pair = codes[i] | (u32(~codes[i] & 0xff) << 8);
        EXPECT_EQ(pair_of(i), pair);
        and_all &= pair;
        EXPECT_EQ(ram_read32(view + 8 * i), sentinel);
    }
    EXPECT_EQ(result, and_all);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), sentinel);
}

// The camera's row 1 is "up" = view y; the plane height 0: IR2 = view y.
TEST(VerticesMarkPlane, MarksVerticesOnOrAboveThePlane) {
    CpuContext* ctx = projection_machine();
    ram_write16(camera + 52 + 6, 0);
    ram_write16(camera + 52 + 8, 4096);
    ram_write16(camera + 52 + 10, 0);
    ram_write16(world::height_plane + 6, 0);
    // Outcode 0x11 (right and near), at the plane; one just below it; one
    // 5 above a plane raised by 5 (IR2 = 0 again after the translation).
    records_put({{200, 0, 9, 0}, {0, -1, 256, 0}, {0, 0, 256, 0}});
    project(ctx, vertices_project_addr, 3);
    EXPECT_EQ(pair_of(0), 0xee11u);
    ctx->r[kit::a0] = 3;
    call_mips(ctx, vertices_mark_plane_addr);
    EXPECT_EQ(pair_of(0), 0x6e91u);
    EXPECT_EQ(pair_of(1), 0xff00u);
    EXPECT_EQ(pair_of(2), 0x7f80u);
    // The plane's height enters negated as the translation y.
    ram_write16(world::height_plane + 6, 1);
    records_put({{0, 1, 256, 0}, {0, 0, 256, 0}});
    project(ctx, vertices_project_addr, 2);
    ctx->r[kit::a0] = 2;
    call_mips(ctx, vertices_mark_plane_addr);
    EXPECT_EQ(pair_of(0), 0x7f80u);
    EXPECT_EQ(pair_of(1), 0xff00u);
    EXPECT_EQ(gte_cfc2(ctx, gte_try), 0xffffffffu);
}

// A part without vertices drawn with the surface test: the count 0 would
// count down through four thousand million entries.
TEST(VerticesMarkPlane, CountZeroMarksNothing) {
    CpuContext* ctx = projection_machine();
    ram_write16(camera + 52 + 8, 4096);
    records_put({{0, 0, 256, 0}});
    project(ctx, vertices_project_addr, 1);
    ctx->r[kit::a0] = 0;
    ctx->r[kit::ra] = 0x80001000;
    EXPECT_TRUE(finishes_within(ctx, vertices_mark_plane_addr, 10000));
    EXPECT_EQ(pair_of(0), 0xff00u);
    EXPECT_EQ(ram_read32(work + 8 + 4), sentinel);
}

// ---- The offset projection ------------------------------------------------

constexpr u32 offset_vec = 0x80102000;

u32 project_offset(CpuContext* ctx, u32 n, s32 dx, s32 dy, s32 dz) {
    ram_write32(offset_vec, u32(dx));
    ram_write32(offset_vec + 4, u32(dy));
    ram_write32(offset_vec + 8, u32(dz));
    ctx->r[kit::a0] = records;
    ctx->r[kit::a1] = n;
    ctx->r[kit::a2] = offset_vec;
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, vertices_project_offset_addr);
    return ctx->r[kit::v0];
}

// An offset vertex record: A and B by entry index, width w.
V off(u16 a, u16 b, s16 w) { return V{s16(8 * a), s16(8 * b), w, 0x10}; }

u32 screen_at(u32 i) { return ram_read32(work + 8 * i); }
u32 xy(s32 x, s32 y) { return (u32(y) << 16) | (u32(x) & 0xffff); }

TEST(VerticesProjectOffset, WithoutOffsetVerticesItIsTheTranslatedProjection) {
    const std::vector<V> vs = {{10, -20, 200, 0}, {100, 0, 300, 0}, {-5, 7, 8000, 0x0f}, {0, 0, 9000, 0}};
    CpuContext* ctx = projection_machine();
    gte_ctc2(ctx, gte_trx, 40);
    gte_ctc2(ctx, gte_try, u32(-30));
    gte_ctc2(ctx, gte_trz, 56);
    records_put(vs);
    const u32 expected = project(ctx, vertices_project_addr, 4);
    std::vector<u32> want;
    for (u32 a = work; a < work + 32; a += 4) want.push_back(ram_read32(a));
    for (u32 a = view; a < view + 32; a += 4) want.push_back(ram_read32(a));

    ctx = projection_machine();
    gte_ctc2(ctx, gte_trx, 999);
    records_put(vs);
    EXPECT_EQ(project_offset(ctx, 4, 40, -30, 56), expected);
    std::vector<u32> got;
    for (u32 a = work; a < work + 32; a += 4) got.push_back(ram_read32(a));
    for (u32 a = view; a < view + 32; a += 4) got.push_back(ram_read32(a));
    EXPECT_EQ(got, want);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 32);
    for (u32 r = gte_trx; r <= gte_trz; r++) EXPECT_EQ(gte_cfc2(ctx, r), 0u);
    EXPECT_EQ(gte_cfc2(ctx, gte_rt), 0x1000u);  // rotation and screen offset kept
    EXPECT_EQ(gte_cfc2(ctx, gte_ofx), 256u << 16);
}

TEST(VerticesProjectOffset, EachCoordinateWrapsOnItsOwn) {
    CpuContext* ctx = projection_machine();
    records_put({{0x7fff, 5, 256, 0}});
    project_offset(ctx, 1, 1, 0, 0);
    EXPECT_EQ(ram_read32(view), xy(-32768, 5));
    // The screen x saturates: the GTE reports it and the outcode says so.
    EXPECT_EQ(pair_of(0) & 0x42, 0x42u);
    // z wraps as well: 0x7fff + 1 is behind the eye.
    records_put({{0, 0, 0x7fff, 0}});
    project_offset(ctx, 1, 0, 0, 1);
    EXPECT_EQ(s16(ram_read16(work + 4)), -32768);
}

struct OffsetCase {
    const char* what;
    s16 ax, ay, az, bx, by, w;
    s32 sx, sy;   // the offset vertex's screen point
    u8 outcode;
};

// A at entry 5 and B at entry 6, laid out as an earlier pass left them; the
// part is one offset vertex. At depth 256 the GTE's scale is 1.
TEST(VerticesProjectOffset, OffsetVertexBesideTheLine) {
    const OffsetCase cases[] = {
        {"horizontal line", 100, 50, 256, 200, 50, 30, 100, 80, 0},
        {"other side", 100, 50, 256, 200, 50, -30, 100, 20, 0},
        {"width 0", 100, 50, 256, 200, 50, 0, 100, 50, 0},
        {"vertical line, widened x", 100, 50, 256, 100, 150, 100, 100 - 256, 50, 0x02},
        {"A and B on one point", 100, 50, 256, 100, 50, 4096, 97, 49, 0},
        {"A behind the eye", 256, 120, -5, 300, 120, 0, 256, 120, 0x1f},
        {"beyond the far depth", 100, 50, 9000, 200, 50, 0, 100, 50, 0x20},
        {"beyond right", 500, 50, 256, 600, 50, 0, 500, 50, 0},
        {"pushed beyond right", 500, 50, 256, 500, 150, -10, 525, 50, 0x01},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = projection_machine();
        ram_write32(work + 40, xy(c.ax, c.ay));
        ram_write32(work + 44, u16(c.az));
        ram_write32(work + 48, xy(c.bx, c.by));
        ram_write32(work + 52, 0);
        records_put({off(5, 6, c.w)});
        const u32 pair = u32(c.outcode) | (u32(~c.outcode & 0xff) << 8);
        EXPECT_EQ(project_offset(ctx, 1, 0, 0, 0), pair);
        EXPECT_EQ(screen_at(0), xy(c.sx, c.sy));
        EXPECT_EQ(ram_read32(work + 4), u32(u16(c.az)) | (pair << 16));
        EXPECT_EQ(ram_read32(view), sentinel);
        EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 8);
        // The screen offset is the window's again; the widening stays.
        EXPECT_EQ(gte_cfc2(ctx, gte_ofx), 256u << 16);
        EXPECT_EQ(gte_cfc2(ctx, gte_ofy), 120u << 16);
        EXPECT_EQ(gte_cfc2(ctx, gte_rt), 0x28f5u);
    }
}

// Two ordinary vertices, then a band of two offset vertices, the second
// placed beside the first: the precise positions follow A's plus the
// offset's, so the host's renderer draws the band where the game does.
TEST(VerticesProjectOffset, OffsetVerticesCarryPrecisePositions) {
    CpuContext* ctx = projection_machine();
    records_put({{10, 20, 256, 0}, {50, 20, 256, 0}, off(0, 1, 30), off(2, 1, 30)});
    const u32 result = project_offset(ctx, 4, 0, 0, 0);
    EXPECT_EQ(screen_at(2), xy(266, 170));
    EXPECT_EQ(screen_at(3), xy(309, 193));  // beside the line from 2 to 1
    EXPECT_EQ(result, 0xff00u);
    for (u32 i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const VertexShadow& s = ram_word_shadow(work + 8 * i);
        EXPECT_GT(s.w, 0.0f);
        EXPECT_EQ(s.raw, screen_at(i));
        EXPECT_NEAR(s.x, s16(screen_at(i)), 1.0);
        EXPECT_NEAR(s.y, s16(screen_at(i) >> 16), 1.0);
    }
    EXPECT_EQ(ram_read32(view + 16), sentinel);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 32);
}

TEST(VerticesProjectOffset, EmptyOrOverlongPartsTouchNothing) {
    for (u32 n : {0u, 1001u}) {
        SCOPED_TRACE(n);
        CpuContext* ctx = projection_machine();
        std::vector<V> many(1001, V{0, 0, 256, 0});
        records_put(many);
        gte_ctc2(ctx, gte_trx, 77);
        EXPECT_EQ(project_offset(ctx, n, 1, 2, 3), 0xffu);
        EXPECT_EQ(gte_cfc2(ctx, gte_trx), 77u);
        EXPECT_EQ(ram_read32(work), sentinel);
        EXPECT_EQ(ram_read32(view + 4), sentinel);
        EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), sentinel);
    }
}

// ---- The shared-vertex stack ------------------------------------------------------

constexpr u32 stack_base = work + 7992;

u32 project_shared(CpuContext* ctx, const std::vector<V>& vs, u32 first = records) {
    for (u32 i = 0; i < vs.size(); i++) {
        const u32 at = first + 8 * i;
        ram_write16(at, u16(vs[i].x));
        ram_write16(at + 2, u16(vs[i].y));
        ram_write16(at + 4, u16(vs[i].z));
        ram_write16(at + 6, vs[i].flags);
    }
    ctx->r[kit::a0] = first;
    ctx->r[kit::a1] = u32(vs.size());
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, vertices_project_shared_addr);
    return ctx->r[kit::v0];
}

CpuContext* shared_machine() {
    CpuContext* ctx = projection_machine();
    ram_write32(world::shared_vertex_top, stack_base);
    return ctx;
}

TEST(VerticesProjectShared, PushedEntriesAreTakenByLaterRecordsAndLaterParts) {
    CpuContext* ctx = shared_machine();
    // Record 0 is pushed (slot 0); record 1 pushes slot 1 and is shared by
    // record 2 of the same part; flags 0x3 share slot 0 and push nothing.
    project_shared(ctx, {{10, 20, 256, 1}, {-30, 5, 256, 1}, {8, 0, 999, 2}, {0, 0, 999, 3}});
    const u32 e0[2] = {ram_read32(work), ram_read32(work + 4)};
    const u32 e1[2] = {ram_read32(work + 8), ram_read32(work + 12)};
    EXPECT_EQ(e0[0], (u32(120 + 20) << 16) | (256 + 10));
    EXPECT_EQ(ram_read32(stack_base), e0[0]);
    EXPECT_EQ(ram_read32(stack_base + 4), e0[1]);
    EXPECT_EQ(ram_read32(stack_base + 8000), ram_read32(view));
    EXPECT_EQ(ram_read32(stack_base - 8), e1[0]);
    EXPECT_EQ(ram_read32(work + 16), e1[0]);
    EXPECT_EQ(ram_read32(work + 20), e1[1]);
    EXPECT_EQ(ram_read32(view + 16), ram_read32(view + 8));
    EXPECT_EQ(ram_read32(work + 24), e0[0]);
    EXPECT_EQ(ram_read32(view + 24), ram_read32(view));
    EXPECT_EQ(ram_read32(world::shared_vertex_top), stack_base - 16);
    EXPECT_EQ(ram_read32(stack_base - 16), sentinel);  // flags 0x3 pushed nothing
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), work + 32);

    // A later part under another translation takes slot 0 as it was projected.
    gte_ctc2(ctx, gte_trx, 100);
    project_shared(ctx, {{0, 0, 0, 2}, {10, 20, 256, 0}});
    EXPECT_EQ(ram_read32(work), e0[0]);
    EXPECT_EQ(ram_read32(work + 4), e0[1]);
    EXPECT_EQ(ram_read32(work + 8), (u32(120 + 20) << 16) | (256 + 110));
}

TEST(VerticesProjectShared, AllSharedTakesTheSlotsCodes) {
    CpuContext* ctx = shared_machine();
    // Slots 0 and 1 right of the screen, pushed by an earlier part.
    project_shared(ctx, {{300, 0, 256, 1}, {290, 50, 256, 1}});
    EXPECT_EQ(project_shared(ctx, {{8, 0, 256, 2}, {0, 0, 256, 2}}) & 0xff, 0x01u);
    // One slot inside: no common limit.
    project_shared(ctx, {{0, 0, 256, 1}});
    EXPECT_EQ(project_shared(ctx, {{16, 0, 256, 2}, {0, 0, 256, 2}}) & 0xff, 0x00u);
}

TEST(VerticesProjectShared, NoVerticesTouchesNothing) {
    CpuContext* ctx = shared_machine();
    EXPECT_EQ(project_shared(ctx, {}), 0xffu);
    EXPECT_EQ(ram_read32(work), sentinel);
    EXPECT_EQ(ram_read32(world::shared_vertex_top), stack_base);
    EXPECT_EQ(scratch_read32(mesh_params::vertex_end_pointer), sentinel);
}

TEST(VerticesProjectShared, APartThatWouldReachTheStackIsRefused) {
    struct Case {
        const char* what;
        u32 slots_in_use, n, pushes;
        bool refused;
    };
    const Case cases[] = {
        {"990 entries and 10 slots fit", 10, 990, 0, false},
        {"991 entries and 10 slots do not", 10, 991, 0, true},
        {"989 entries, 10 slots and one push fit", 10, 989, 1, false},
        {"990 entries, 10 slots and one push do not", 10, 990, 1, true},
        {"a stack top above the work area", 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = shared_machine();
        const u32 top = c.n == 1 ? stack_base + 8 : stack_base - 8 * c.slots_in_use;
        ram_write32(world::shared_vertex_top, top);
        std::vector<V> vs(c.n, V{0, 0, 256, 0});
        for (u32 i = 0; i < c.pushes; i++) vs[i].flags = 1;
        const u32 r = project_shared(ctx, vs);
        if (c.refused) {
            EXPECT_EQ(r, 0xffu);
            EXPECT_EQ(ram_read32(work), sentinel);
            EXPECT_EQ(ram_read32(view), sentinel);
            EXPECT_EQ(ram_read32(world::shared_vertex_top), top);
        } else {
            EXPECT_EQ(r & 0xff, 0u);
            EXPECT_EQ(ram_read32(world::shared_vertex_top), top - 8 * c.pushes);
        }
        // The view-space twin of the lowest slot in use is never overwritten.
        if (c.slots_in_use) EXPECT_EQ(ram_read32(stack_base - 8 * (c.slots_in_use - 1)), sentinel);
    }
}

}  // namespace
