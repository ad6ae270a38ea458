// The multi-part base class: its two constructors and destructor, the
// distance and colour setters on the one heap block, the index guard of the
// ring and spoke setters; and the oscillating figure built on it.
#include <gtest/gtest.h>

#include "game/lights/multipart.h"
#include "game/object_core/lobj_core.h"
#include "tests/game/lights/light_classes_machine.h"
#include "tests/game/passes/lobj_draw_machine.h"
#include "tests/support/call_trace.h"

namespace {

using namespace classes_test;
namespace mp = multipart;

constexpr u32 fig = 0x80140000;

u32 inner_entry(u32 o, u32 c) { return ram_read32(o + mp::inner) + 8 * c; }
u32 ring_entry(u32 o, u32 r, u32 c) { return ram_read32(o + mp::outer) + 8 * (r * ram_read32(o + mp::columns) + c); }

u32 figure(CpuContext* ctx, u32 half, u32 rows) {
    lobjs::object_put(fig, 0, 124);
    return run(ctx, multipart_base_init_addr, fig, half, rows);
}

TEST(MultipartBase, InitFiveByTwo) {
    CpuContext* ctx = classes_machine();
    u32 asked = 0;
    seam_replace(0x8006b864, [&](CpuContext* c) {
        asked = c->r[4];
        for (u32 i = 0; i < 0x200; i += 4) ram_write32(0x80150000 + i, 0x5a5a5a5a);
        c->r[2] = 0x80150000;
    });
    EXPECT_EQ(figure(ctx, 5, 2), fig);
    EXPECT_EQ(asked, 240u);
    EXPECT_EQ(ram_read32(fig + 68), mp::class_record);
    EXPECT_EQ(ram_read32(fig + mp::columns), 10u);
    EXPECT_EQ(ram_read32(fig + mp::rows), 2u);
    EXPECT_EQ(ram_read16(fig + mp::angle_step), 409u);
    EXPECT_EQ(ram_read32(fig + mp::inner), 0x80150000u);
    EXPECT_EQ(ram_read32(fig + mp::outer), 0x80150000u + 80);
    for (u32 i = 0; i < 20; i++) {
        EXPECT_EQ(ram_read32(0x80150000 + 80 + 8 * i + 4), 0x3a000000u) << i;
        EXPECT_EQ(ram_read32(0x80150000 + 80 + 8 * i), 0x5a5a5a5au) << i;
    }
    for (u32 c = 0; c < 10; c++) EXPECT_EQ(ram_read32(0x80150000 + 8 * c + 4), 0x5a5a5a5au) << c;
    EXPECT_EQ(ram_read32(0x80150000 + 240 + 4), 0x5a5a5a5au);  // nothing past the block
    EXPECT_EQ(ram_read32(fig + mp::centre), 0x32000000u);
    EXPECT_EQ(ram_read32(fig + mp::spoke_mask), 0xffffffffu);
    EXPECT_EQ(lobjs::list_of(mp::list), std::vector<u32>{fig});
    EXPECT_EQ(ram_read32(live_count), 1u);
}

// No spokes: the angle step is the low half of the machine's quotient for a
// division by 0.
TEST(MultipartBase, InitWithoutSpokes) {
    CpuContext* ctx = classes_machine();
    figure(ctx, 0, 3);
    EXPECT_EQ(ram_read16(fig + mp::angle_step), 0xffffu);
    EXPECT_EQ(ram_read32(fig + mp::columns), 0u);
}

TEST(MultipartBase, InitEightSpokesWithColours) {
    CpuContext* ctx = classes_machine();
    lobjs::object_put(fig, 0, 124);
    ram_write32(0x80160000, 0x1000);
    ram_write32(0x80160004, 0x2000);
    ram_write32(0x80160008, 0x3000);
    run_args(ctx, multipart_base_init8_addr, {fig, 0x80160000, 300, 120}, {0x111, 0x122, 0x133, 0x144, 0x155, 0x166});
    EXPECT_EQ(ram_read32(fig + mp::columns), 8u);
    EXPECT_EQ(ram_read32(fig + mp::rows), 1u);
    EXPECT_EQ(ram_read16(fig + mp::angle_step), 512u);
    EXPECT_EQ(ram_read32(fig + mp::outer), ram_read32(fig + mp::inner) + 64);
    EXPECT_EQ(word(fig + 28), 0x2000);
    EXPECT_EQ(ram_read32(fig + mp::centre), 0x32332211u);
    for (u32 c = 0; c < 8; c++) {
        EXPECT_EQ(word(inner_entry(fig, c)), 300) << c;
        EXPECT_EQ(ram_read32(inner_entry(fig, c) + 4), 0x00665544u) << c;
        EXPECT_EQ(word(ring_entry(fig, 0, c)), 120) << c;
        EXPECT_EQ(ram_read32(ring_entry(fig, 0, c) + 4), 0x3a000000u) << c;
    }
    EXPECT_EQ(ram_read32(fig + mp::spoke_mask), 0xffffffffu);
    EXPECT_EQ(lobjs::list_of(mp::list), std::vector<u32>{fig});
}

TEST(MultipartBase, DestroyFreesTheBlockAndWithBitZeroTheObject) {
    for (u32 flags : {0u, 3u}) {
        CpuContext* ctx = classes_machine();
        std::vector<u32> freed;
        seam_replace(0x80032e30, [&](CpuContext* c) { freed.push_back(c->r[4]); });
        figure(ctx, 2, 1);
        const u32 block_at = ram_read32(fig + mp::inner);
        call_trace_start();
        ram_write32(fig + 68, 0x800a1cf0);
        run(ctx, multipart_destroy_addr, fig, flags);
        EXPECT_TRUE(lobjs::list_of(mp::list).empty());
        EXPECT_EQ(ram_read32(live_count), 0u);
        EXPECT_EQ(ram_read32(fig + 68), 0x800a1db8u);  // the base destructor's record last
        u32 heap_frees = 0;
        for (const TracedCall& c : call_trace())
            if (c.target == 0x8006bc20) {
                EXPECT_EQ(c.a[0], block_at);
                heap_frees++;
            }
        EXPECT_EQ(heap_frees, 1u);
        EXPECT_EQ(freed, flags & 1 ? std::vector<u32>{fig} : std::vector<u32>{});
    }
}

// Odd and even distances on 1 and 8 spokes, and all of them.
TEST(MultipartSetters, InnerDistances) {
    struct Case {
        u32 half;  // spokes = 2 x half, or 1 written by hand
        u32 routine;
        std::vector<u32> written;
    };
    const Case cases[] = {{0, multipart_points_set_odd_addr, {}},
                          {0, multipart_points_set_even_addr, {0}},
                          {4, multipart_points_set_odd_addr, {1, 3, 5, 7}},
                          {4, multipart_points_set_even_addr, {0, 2, 4, 6}},
                          {4, multipart_points_set_all_addr, {0, 1, 2, 3, 4, 5, 6, 7}}};
    for (const Case& k : cases) {
        CpuContext* ctx = classes_machine();
        figure(ctx, k.half == 0 ? 4 : k.half, 1);
        if (k.half == 0) ram_write32(fig + mp::columns, 1);
        for (u32 c = 0; c < 8; c++) ram_write32(inner_entry(fig, c), 7);
        run(ctx, k.routine, fig, 99);
        std::vector<u32> written;
        for (u32 c = 0; c < 8; c++)
            if (ram_read32(inner_entry(fig, c)) == 99) written.push_back(c);
        EXPECT_EQ(written, k.written) << std::hex << k.routine << " " << k.half;
    }
}

TEST(MultipartSetters, RingsAndColours) {
    CpuContext* ctx = classes_machine();
    figure(ctx, 5, 2);
    run(ctx, multipart_row_set_addr, fig, 1, 77);
    for (u32 c = 0; c < 10; c++) {
        EXPECT_EQ(word(ring_entry(fig, 1, c)), 77) << c;
        EXPECT_NE(word(ring_entry(fig, 0, c)), 77) << c;
    }
    run_args(ctx, multipart_row_colour_set_addr, {fig, 0, 0x111, 0x122}, {0x133});
    for (u32 c = 0; c < 10; c++) EXPECT_EQ(ram_read32(ring_entry(fig, 0, c) + 4), 0x3a332211u) << c;

    // Spoke 2: its inner entry and both rings, code 0x3a on each.
    run_args(ctx, multipart_column_colour_set_addr, {fig, 2, 0x44, 0x55}, {0x66});
    EXPECT_EQ(ram_read32(inner_entry(fig, 2) + 4), 0x3a665544u);
    EXPECT_EQ(ram_read32(ring_entry(fig, 0, 2) + 4), 0x3a665544u);
    EXPECT_EQ(ram_read32(ring_entry(fig, 1, 2) + 4), 0x3a665544u);
    EXPECT_EQ(ram_read32(ring_entry(fig, 1, 3) + 4), 0x3a000000u);

    run(ctx, multipart_colour_set_all_addr, fig, 0x101, 0x202, 0x303);
    for (u32 c = 0; c < 10; c++) EXPECT_EQ(ram_read32(inner_entry(fig, c) + 4), 0x00030201u) << c;
    run(ctx, multipart_code_colour_set_addr, fig, 0x1ff, 0x180, 0x17f);
    EXPECT_EQ(ram_read32(fig + mp::centre), 0x327f80ffu);
}

// Darkening by 10 stops at 0 and keeps the code byte.
TEST(MultipartSetters, DarkenCentreAndInnerRing) {
    CpuContext* ctx = classes_machine();
    figure(ctx, 2, 1);
    for (u32 c = 0; c < 4; c++) ram_write32(inner_entry(fig, c) + 4, 0x3a0a0514);
    ram_write32(fig + mp::centre, 0x32ff0a09);
    run(ctx, multipart_inner_darken_addr, fig, 10);
    run(ctx, multipart_centre_darken_addr, fig, 10);
    for (u32 c = 0; c < 4; c++) EXPECT_EQ(ram_read32(inner_entry(fig, c) + 4), 0x3a00000au) << c;
    EXPECT_EQ(ram_read32(fig + mp::centre), 0x32f50000u);
}

// A ring or spoke the figure does not have writes nothing; the block (and
// the heap after it) keep what they held.
TEST(MultipartSetters, IndexesOutsideTheFigureWriteNothing) {
    CpuContext* ctx = classes_machine();
    figure(ctx, 5, 2);
    const u32 b = ram_read32(fig + mp::inner);
    std::vector<u32> before;
    for (u32 i = 0; i < 0x400; i += 4) before.push_back(ram_read32(b + i));
    run(ctx, multipart_row_set_addr, fig, 2, 77);
    run(ctx, multipart_row_set_addr, fig, 0xffffffff, 77);
    run_args(ctx, multipart_row_colour_set_addr, {fig, 5, 1, 2}, {3});
    run_args(ctx, multipart_column_colour_set_addr, {fig, 10, 1, 2}, {3});
    std::vector<u32> after;
    for (u32 i = 0; i < 0x400; i += 4) after.push_back(ram_read32(b + i));
    EXPECT_EQ(after, before);
    // The last ring and spoke are still set.
    run(ctx, multipart_row_set_addr, fig, 1, 77);
    run_args(ctx, multipart_column_colour_set_addr, {fig, 9, 1, 2}, {3});
    EXPECT_EQ(word(ring_entry(fig, 1, 9)), 77);
    EXPECT_EQ(ram_read32(ring_entry(fig, 1, 9) + 4), 0x3a030201u);
}

// ---- The oscillating figure --------------------------------------------------

u32 wobble(CpuContext* ctx, s32 base, s32 factor) {
    lobjs::object_put(fig, 0, 176);
    ram_write32(0x80160000, 0);
    ram_write32(0x80160004, 0);
    ram_write32(0x80160008, 0);
    return run_args(ctx, lobj_kind_1cf0_create_addr, {fig, 0x80160000, u32(base), 40},
                    {u32(factor), 1, 2, 3, 4, 5, 6});
}

TEST(MultipartWobble, CreateDrawsSixteenRandomsPhaseFirst) {
    CpuContext* ctx = classes_machine();
    Randoms r;
    for (u32 i = 0; i < 16; i++) r.answers.push_back(100 + i);
    randoms_install(r);
    EXPECT_EQ(wobble(ctx, 200, 128), fig);
    std::vector<u32> ranges;
    for (u32 i = 0; i < 8; i++) ranges.insert(ranges.end(), {4096, 50});
    EXPECT_EQ(r.ranges, ranges);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(ram_read32(fig + mp::wobble_phases + 4 * i), 100 + 2 * i) << i;
        EXPECT_EQ(word(fig + mp::wobble_speeds + 4 * i), s32(101 + 2 * i + 50)) << i;
    }
    EXPECT_EQ(ram_read32(fig + 68), mp::wobble_class);
    EXPECT_EQ(word(fig + mp::wobble_base), 200);
    EXPECT_EQ(word(fig + mp::wobble_amplitude), 100);
    EXPECT_EQ(ram_read32(fig + mp::centre), 0x32030201u);
    EXPECT_EQ(ram_read32(inner_entry(fig, 0) + 4), 0x00060504u);
    EXPECT_EQ(word(ring_entry(fig, 0, 7)), 40);
}

TEST(MultipartWobble, AmplitudeRoundsTowardZero) {
    const std::pair<s32, s32> cases[] = {{-3, 0}, {-5, -1}, {4, 1}, {-4, -1}};
    for (const auto& [factor, amplitude] : cases) {
        CpuContext* ctx = classes_machine();
        wobble(ctx, 64, factor);
        EXPECT_EQ(word(fig + mp::wobble_amplitude), amplitude) << factor;
    }
}

// Sine entries of 4096, -4096, 0 and -1 with amplitude 100 about a base of
// 500; phases wrap at 32 bits.
TEST(MultipartWobble, FrameSwingsEachSpokeAlongItsSine) {
    CpuContext* ctx = classes_machine();
    wobble(ctx, 500, 0);
    ram_write32(fig + mp::wobble_amplitude, 100);
    const s16 sines[4] = {4096, -4096, 0, -1};
    for (u32 i = 0; i < 8; i++) {
        const u32 angle = 3000 + i;
        ram_write16(0x800f863c + 4 * angle, u16(i < 4 ? sines[i] : 0));
        ram_write32(fig + mp::wobble_phases + 4 * i, angle - 10);
        ram_write32(fig + mp::wobble_speeds + 4 * i, 10);
    }
    ram_write32(fig + mp::wobble_phases + 4 * 5, 0xfffffff0u);
    ram_write32(fig + mp::wobble_speeds + 4 * 5, 0x20 + 3005 - 0x10);
    run(ctx, lobj_kind_1cf0_frame_addr, fig);
    const s32 expected[6] = {600, 400, 500, 500, 500, 500};
    for (u32 i = 0; i < 6; i++) EXPECT_EQ(word(inner_entry(fig, i)), expected[i]) << i;
    EXPECT_EQ(ram_read32(fig + mp::wobble_phases), 3000u);
    EXPECT_EQ(ram_read32(fig + mp::wobble_phases + 4 * 5), 3005u);  // wrapped: 0xfffffff0 + 3021
}

TEST(MultipartWobble, DestroyThroughTheBase) {
    for (u32 flags : {0u, 3u}) {
        CpuContext* ctx = classes_machine();
        std::vector<u32> freed;
        seam_replace(0x80032e30, [&](CpuContext* c) { freed.push_back(c->r[4]); });
        wobble(ctx, 100, 1);
        run(ctx, lobj_kind_1cf0_destroy_addr, fig, flags);
        EXPECT_TRUE(lobjs::list_of(mp::list).empty());
        EXPECT_EQ(ram_read32(live_count), 0u);
        EXPECT_EQ(freed, flags & 1 ? std::vector<u32>{fig} : std::vector<u32>{});
    }
}

// A spoke mask of 5 on an eight-spoke figure: the draw pass draws only the
// triangle and quad that end at spokes 0 and 2.
TEST(MultipartBase, SpokeMaskFiveDrawsSpokesZeroAndTwo) {
    CpuContext* ctx = draw_test::draw_machine();
    seam_replace(0x8006b864, [](CpuContext* c) { c->r[2] = 0x80150000; });
    lobjs::object_put(fig, 0, 124);
    ram_write32(0x80160000, 0);
    ram_write32(0x80160004, 0);
    ram_write32(0x80160008, 1000 << 12);
    run_args(ctx, multipart_base_init8_addr, {fig, 0x80160000, 100, 50}, {1, 2, 3, 4, 5, 6});
    ram_write32(fig + mp::spoke_mask, 5);
    draw_test::draw(ctx);
    const u32 p = draw_test::prims;
    EXPECT_EQ(draw_test::prim_pointer(), p + 8 + 2 * (28 + 36));
    // Spoke 0 at 45 degrees (512), spoke 2 at 135 (1536): their inner points.
    const u32 spoke0 = ram_read32(0x80000000 | (p + 8 + 24)), spoke2 = ram_read32(0x80000000 | (p + 72 + 24));
    EXPECT_GT(s16(spoke0), 256);
    EXPECT_LT(s16(spoke0 >> 16), 120);
    EXPECT_GT(s16(spoke2), 256);
    EXPECT_GT(s16(spoke2 >> 16), 120);
}

}  // namespace
