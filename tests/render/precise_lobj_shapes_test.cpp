// The light-object hooks of shapes built from 3-D points and of lines: flat
// triangles, textured quads, the faces of a four-point solid, polyline
// segments and two-point lines, against the projection computed here.
#include "tests/render/precise_lobj_fixture.h"

#include "tests/support/scratch_words.h"

using namespace lobj_fixture;

namespace {

constexpr u32 obj = 0x80100000;
constexpr u32 prims = 0x800b0000;

// Points in 20.12 well in front of the camera, away from rounding edges.
constexpr s32 p0[3] = {1600 * 4096, -250 * 4096, -1200 * 4096};
constexpr s32 p1[3] = {1480 * 4096 + 1234, -305 * 4096 + 77, -1100 * 4096 - 5};
constexpr s32 p2[3] = {1700 * 4096 + 999, -200 * 4096, -1000 * 4096 + 300};
constexpr s32 p3[3] = {1550 * 4096, -360 * 4096 + 2048, -1300 * 4096};
// At the camera's depth.
constexpr s32 at_camera[3] = {1500 * 4096, -300 * 4096, -2000 * 4096};

}  // namespace

TEST_F(PreciseLobj, FlatTrianglesTakeTheirCornersOrCollapseWhenOneIsNear) {
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        write_vec3(obj + 72, p0);
        write_vec3(obj + 84, p1);
        write_vec3(obj + 96, p2);
        ram_write32(near_depth_word, 300);
        fill_prims(prims, 20);
        ctx->r[5] = prims;
        ctx->r[6] = obj;
        render_hooks.precise_lobj_hook_3(ctx);
        const s32* pts[3] = {p0, p1, p2};
        for (u32 i = 0; i < 3; i++) {
            const Screen e = project_fixed(pts[i], xs);
            expect_vertex(prims + 8 + 4 * i, e.x, e.y, e.depth, "triangle corner " + std::to_string(i));
        }
        EXPECT_EQ(ram_read32(prims + 4), 0xA5000004u);

        // A corner nearer than the near depth: all three words 0, shadows cleared.
        const double depth1 = project_fixed(p1, xs).depth;
        ram_write32(near_depth_word, u32(s32(depth1) + 1));
        render_hooks.precise_lobj_hook_3(ctx);
        for (u32 i = 0; i < 3; i++) {
            EXPECT_EQ(ram_read32(prims + 8 + 4 * i), 0u) << i;
            EXPECT_EQ(ram_word_shadow(prims + 8 + 4 * i).raw, 0u);
            EXPECT_EQ(ram_word_shadow(prims + 8 + 4 * i).w, 0.0f);
        }
    }
}

TEST_F(PreciseLobj, TexturedQuadsNeedTheirRecordExactlyFortyBytesAndEveryCornerAhead) {
    const s32* pts[4] = {p0, p1, p2, p3};
    const u32 at[4] = {24, 72, 84, 96};
    struct Case {
        const char* what;
        u32 record;
        u32 written;
        bool near_corner;
        bool stored;
    };
    const Case cases[] = {
        {"stored", 0x80120000, 40, false, true},
        {"no texture record", 0, 40, false, false},
        {"44 bytes written", 0x80120000, 44, false, false},
        {"36 bytes written", 0x80120000, 36, false, false},
        {"a corner at the camera", 0x80120000, 40, true, false},
    };
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        for (const Case& c : cases) {
            for (u32 i = 0; i < 4; i++) write_vec3(obj + at[i], pts[i]);
            if (c.near_corner) write_vec3(obj + 84, at_camera);
            ram_write32(obj + 148, c.record);
            fill_prims(prims, 40);
            ram_write32(primitive_pointer_word, prims + c.written);
            ctx->r[16] = prims | 0x80000000;
            ctx->r[17] = obj;
            render_hooks.precise_lobj_hook_4(ctx);
            if (!c.stored) {
                expect_untouched(prims, 40, c.what);
                continue;
            }
            for (u32 i = 0; i < 4; i++) {
                const Screen e = project_fixed(pts[i], xs);
                expect_vertex(prims + 8 + 8 * i, e.x, e.y, e.depth, c.what);
            }
            EXPECT_EQ(ram_read32(prims + 12), 0xA500000Cu);
        }
    }
}

namespace {

// The solid's points in whole world units.
constexpr s32 solid[4][3] = {{1600, -250, -1200}, {1481, -305, -1101}, {1700, -200, -1000}, {1550, -360, -1300}};
constexpr u32 faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

// The pass's faces: 32-byte textured triangles holding its integer screen words.
void write_face(u32 at, u32 face, const u32 screen[4]) {
    for (u32 i = 0; i < 32; i += 4) ram_write32(at + i, 0xC0000000u | i);
    for (u32 k = 0; k < 3; k++) ram_write32(at + 8 + 8 * k, screen[faces[face][k]]);
}

}  // namespace

TEST_F(PreciseLobj, TheSolidsWalkMatchesFacesFromTheEndByThePassesScreenWords) {
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        ram_write32(near_depth_word, 100);
        u32 screen[4];
        Screen e[4];
        for (u32 i = 0; i < 4; i++) {
            for (u32 k = 0; k < 3; k++) ram_write32(obj + 104 + 12 * i + 4 * k, u32(solid[i][k]));
            const double w[3] = {double(solid[i][0]), double(solid[i][1]), double(solid[i][2])};
            e[i] = project(w, xs);
            screen[i] = word_of(std::trunc(e[i].x), std::trunc(e[i].y));  // the GTE's integer words
            ram_write32(ctx->r[29] + 176 + 8 * i, screen[i]);
        }
        // Only faces 0 and 3 were written: face 3 matches at the end, faces 2
        // and 1 fail against face 0, which then matches.
        write_face(prims, 0, screen);
        write_face(prims + 32, 3, screen);
        ctx->r[4] = prims + 64;
        ctx->r[17] = obj;
        render_hooks.precise_lobj_hook_5(ctx);
        for (u32 f : {0u, 3u}) {
            const u32 at = prims + (f == 0 ? 0 : 32);
            for (u32 k = 0; k < 3; k++) {
                const Screen& s = e[faces[f][k]];
                expect_vertex(at + 8 + 8 * k, s.x, s.y, s.depth, "face " + std::to_string(f));
            }
            EXPECT_EQ(ram_read32(at + 4), 0xC0000004u);
        }

        // A last face whose words are not the pass's: every face is tried
        // against it and fails, so the walk never gets below it.
        write_face(prims, 0, screen);
        write_face(prims + 32, 3, screen);
        ram_write32(prims + 32 + 16, screen[3] + 1);
        render_hooks.precise_lobj_hook_5(ctx);
        EXPECT_EQ(ram_read32(prims + 32 + 8), screen[2]);
        EXPECT_EQ(ram_read32(prims + 8), screen[0]);

        // A point nearer than the near depth: nothing at all.
        write_face(prims, 0, screen);
        write_face(prims + 32, 3, screen);
        ram_write32(near_depth_word, u32(s32(e[2].depth) + 1));
        render_hooks.precise_lobj_hook_5(ctx);
        EXPECT_EQ(ram_read32(prims + 8), screen[0]);
        EXPECT_EQ(ram_read32(prims + 40), screen[2]);
    }
}

TEST_F(PreciseLobj, TheSolidsWalkStopsAtAnEndOf31OrLess) {
    ram_write32(near_depth_word, 0);
    for (u32 i = 0; i < 4; i++) {
        for (u32 k = 0; k < 3; k++) ram_write32(obj + 104 + 12 * i + 4 * k, u32(solid[i][k]));
        ram_write32(ctx->r[29] + 176 + 8 * i, 0);  // the low words below hold zeros: they would match
    }
    for (u32 end : {31u, 8u, 0u}) {
        for (u32 a = 0; a < 64; a += 4) ram_write32(a, 0);
        ctx->r[4] = 0x80000000 | end;
        ctx->r[17] = obj;
        render_hooks.precise_lobj_hook_5(ctx);
        for (u32 a = 0; a < 64; a += 4) EXPECT_EQ(ram_read32(a), 0u) << end << " +" << a;
    }
    // At 32 the one face below is walked (and matched, its words being 0).
    ctx->r[4] = 32;
    render_hooks.precise_lobj_hook_5(ctx);
    EXPECT_NE(ram_read32(8), 0u);
}

namespace {

// The segment's point at t (4096 = 1.0) from A to B, computed in world units.
Screen segment_point(const s32 a[3], const s32 b[3], s32 t, double xs) {
    double p[3];
    for (int i = 0; i < 3; i++) p[i] = (a[i] + (b[i] - double(a[i])) * (t / 4096.0)) / 4096.0;
    return project(p, xs);
}

}  // namespace

TEST_F(PreciseLobj, PolylineSegmentsTakeTheirClippedEndsInBothForms) {
    struct Case {
        u32 form;
        s32 t0, t1;
        u32 second;  // the second vertex's offset
    };
    const Case cases[] = {{0, 0, 4096, 16}, {0, 512, 3000, 16}, {1, 1000, 4096, 12}, {1, 2048, 2048, 12}};
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        ram_write32(near_depth_word, 50);
        for (const Case& c : cases) {
            for (u32 i = 0; i < 3; i++) {
                scratch_write32(0x1f800000 + 4 * i, u32(p0[i]));
                scratch_write32(0x1f80000c + 4 * i, u32(p2[i]));
            }
            scratch_write32(0x1f800020, u32(c.t0));
            scratch_write32(0x1f800024, u32(c.t1));
            fill_prims(prims, 20);
            ctx->r[4] = c.form == 0 ? prims | 0x80000000 : 0;
            ctx->r[5] = c.form == 1 ? prims | 0x80000000 : 0;
            render_hooks.precise_lobj_hook_6(ctx, c.form);
            const std::string what = "form " + std::to_string(c.form) + " t0 " + std::to_string(c.t0);
            const Screen e0 = segment_point(p0, p2, c.t0, xs), e1 = segment_point(p0, p2, c.t1, xs);
            expect_vertex(prims + 8, e0.x, e0.y, e0.depth, what);
            expect_vertex(prims + c.second, e1.x, e1.y, e1.depth, what);
            if (c.t0 == c.t1) {
                EXPECT_EQ(ram_read32(prims + 8), ram_read32(prims + c.second));
                EXPECT_EQ(ram_word_shadow(prims + 8).x, ram_word_shadow(prims + c.second).x);
            }
        }
    }
    // An end nearer than the near depth: the line stays as the pass wrote it.
    ram_write32(near_depth_word, u32(s32(project_fixed(p2, 1.0).depth) + 1));
    fill_prims(prims, 20);
    ctx->r[4] = prims;
    render_hooks.precise_lobj_hook_6(ctx, 0);
    expect_untouched(prims, 20, "near end");
}

TEST_F(PreciseLobj, TwoPointLinesTakeBothEndsOrNothing) {
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        ram_write32(near_depth_word, 0);
        write_vec3(obj + 80, p1);
        write_vec3(obj + 92, p3);
        fill_prims(prims, 20);
        ctx->r[5] = prims;
        ctx->r[16] = obj;
        render_hooks.precise_lobj_hook_7(ctx);
        const Screen e0 = project_fixed(p1, xs), e1 = project_fixed(p3, xs);
        expect_vertex(prims + 8, e0.x, e0.y, e0.depth, "first end");
        expect_vertex(prims + 16, e1.x, e1.y, e1.depth, "second end");
        EXPECT_EQ(ram_read32(prims + 12), 0xA500000Cu);
    }
    write_vec3(obj + 92, at_camera);
    fill_prims(prims, 20);
    render_hooks.precise_lobj_hook_7(ctx);
    expect_untouched(prims, 20, "an end at the camera");
}

TEST_F(PreciseLobj, WithTheSoftwareRendererNoHookChangesAWordOrAShadow) {
    // Every hook's inputs laid out so that with a hardware renderer it would write.
    for (u32 i = 0; i < 3; i++) write_vec3(obj + 72 + 12 * i, i == 0 ? p0 : i == 1 ? p1 : p2);
    write_vec3(obj + 24, p3);
    write_vec3(obj + 96, p0);
    write_vec3(obj + 108, p2);
    ram_write32(obj + 148, 1);
    ram_write32(obj + 84, 0x80120000);
    ram_write8(0x80120002, 16);
    ram_write16(obj + 94, 4);
    for (u32 i = 0; i < 4; i++)
        for (u32 k = 0; k < 3; k++) ram_write32(obj + 104 + 12 * i + 4 * k, u32(solid[i][k]));
    for (u32 i = 0; i < 3; i++) {
        scratch_write32(0x1f800000 + 4 * i, u32(p0[i]));
        scratch_write32(0x1f80000c + 4 * i, u32(p2[i]));
    }
    scratch_write32(0x1f800024, 4096);
    for (u32 r : {4u, 5u, 6u, 10u, 14u, 16u, 17u, 20u, 22u}) ctx->r[r] = r == 6 || r >= 14 ? obj : prims;
    ctx->r[4] = prims + 40;
    ram_write32(primitive_pointer_word, prims + 40);
    ram_write32(ctx->r[29] + 240, prims - 8);

    auto call_all = [&] {
        render_hooks.precise_lobj_hook_1(ctx);
        render_hooks.precise_lobj_hook_2(ctx);
        render_hooks.precise_lobj_hook_3(ctx);
        render_hooks.precise_lobj_hook_4(ctx);
        render_hooks.precise_lobj_hook_5(ctx);
        render_hooks.precise_lobj_hook_6(ctx, 0);
        render_hooks.precise_lobj_hook_6(ctx, 1);
        render_hooks.precise_lobj_hook_7(ctx);
        render_hooks.precise_lobj_hook_8(ctx);
    };
    // With the hardware renderer they write (the layout is live) ...
    fill_prims(prims, 40);
    call_all();
    EXPECT_NE(ram_read32(prims + 8), 0xA5000008u);
    // ... with the software renderer nothing at all.
    gpu_set_renderer(0, 1);
    ASSERT_FALSE(hw_renderer_active());
    fill_prims(prims, 40);
    call_all();
    expect_untouched(prims, 40, "software renderer");
}
