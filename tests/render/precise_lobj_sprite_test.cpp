// The light-object hooks of sprite quads and beam segments: corners built in
// 2-D around precisely projected points, checked against the formulas; beam
// segments of one band share their corners.
#include "tests/render/precise_lobj_fixture.h"

#include <array>

using namespace lobj_fixture;

namespace {

constexpr u32 obj = 0x80100000;
constexpr u32 frame = 0x80101000;
constexpr u32 quad = 0x800b0000;

constexpr s32 centre[3] = {1600 * 4096, -250 * 4096, -1200 * 4096};

struct Sprite {
    s8 ox = -6, oy = -5;
    u8 w = 9, h = 10;
    u8 flags = 0;
    s16 size = 71;
    u16 angle = 0;
    u32 scale = 0x1000'1000;
    s32 divisor = 128;  // the pass's s32 at sp + 104
};

using Corners = std::array<std::pair<double, double>, 4>;

// Corners 0 (ox, oy), 1 (ox + w, oy), 2 (ox, oy + h), 3 (ox + w, oy + h) by the formulas.
Corners sprite_corners(const Sprite& s, double xs, const Screen& c) {
    const double k = s.size / c.depth;
    Corners out;
    if (s.angle != 0) {
        const double sn = sine_entry(s.angle & 0xFFF) / 4096.0, cs = cosine_entry(s.angle & 0xFFF) / 4096.0;
        const double kx = (s.scale & 0xFFFF) * k / 4096.0, ky = (s.scale >> 16) * k / 4096.0;
        for (int i = 0; i < 4; i++) {
            const double a = s.ox + (i & 1 ? s.w : 0), b = s.oy + (i & 2 ? s.h : 0);
            out[i] = {(a * cs - b * sn) * kx * xs + c.x, (a * sn + b * cs) * ky + c.y};
        }
        return out;
    }
    const u64 q = s.divisor > 0 ? u64(u32(s.size * 128) / u32(s.divisor)) : 0;
    const double width = s.w * q >= 640 ? s.w * k : 2.0, height = s.h * q >= 640 ? s.h * k : 1.0;
    for (int i = 0; i < 4; i++)
        out[i] = {(s.ox * k + (i & 1 ? width : 0)) * xs + c.x, s.oy * k + (i & 2 ? height : 0) + c.y};
    return out;
}

class PreciseLobjSprite : public PreciseLobj {
protected:
    void draw(const Sprite& s, float xs, u32 written = 40) {
        set_factor(xs);
        write_vec3(obj + 24, centre);
        ram_write32(obj + 84, frame);
        ram_write8(frame, u8(s.ox));
        ram_write8(frame + 1, u8(s.oy));
        ram_write8(frame + 2, s.w);
        ram_write8(frame + 3, s.h);
        ram_write8(obj + 88, s.flags);
        ram_write16(obj + 94, u16(s.size));
        ram_write16(obj + 96, s.angle);
        ram_write32(obj + 104, s.scale);
        ram_write32(ctx->r[29] + 104, u32(s.divisor));
        fill_prims(quad, 40);
        ram_write32(primitive_pointer_word, quad + written);
        ctx->r[10] = quad | 0x80000000;
        ctx->r[14] = obj;
        render_hooks.precise_lobj_hook_2(ctx);
    }
    void expect_corners(const Sprite& s, float xs, const std::string& what) {
        const Screen c = project_fixed(centre, xs);
        const Corners k = sprite_corners(s, xs, c);
        const int order[2][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}};
        for (int i = 0; i < 4; i++) {
            const auto& p = k[order[s.flags & 1][i]];
            expect_vertex(quad + 8 + 8 * i, p.first, p.second, c.depth, what + " vertex " + std::to_string(i));
        }
        EXPECT_EQ(ram_read32(quad + 12), 0xA500000Cu) << what;
    }
};

}  // namespace

TEST_F(PreciseLobjSprite, TheIntegerSizeTestChoosesTheDrawnSizeOrTheSmallest) {
    struct Case {
        const char* what;
        u8 w, h;
        s16 size;
        s32 divisor;
        bool wide, tall;
    };
    const Case cases[] = {
        {"w q 639, h q 710", 9, 10, 71, 128, false, true},
        {"w q 640, h q 576", 10, 9, 64, 128, true, false},
        {"no divisor", 40, 40, 64, 0, false, false},
        {"negative divisor", 40, 40, 64, -5, false, false},
    };
    for (float xs : {1.0f, 0.75f}) {
        for (const Case& c : cases) {
            Sprite s;
            s.w = c.w;
            s.h = c.h;
            s.size = c.size;
            s.divisor = c.divisor;
            draw(s, xs);
            expect_corners(s, xs, c.what);
            // A side below the test is 2.0 x xs wide (or 1.0 high), else its
            // pixels times size / depth.
            const double k = c.size / project_fixed(centre, xs).depth;
            const float width = ram_word_shadow(quad + 16).x - ram_word_shadow(quad + 8).x;
            const float height = ram_word_shadow(quad + 24).y - ram_word_shadow(quad + 8).y;
            EXPECT_NEAR(width, (c.wide ? c.w * k : 2.0) * xs, 1e-4) << c.what;
            EXPECT_NEAR(height, c.tall ? c.h * k : 1.0, 1e-4) << c.what;
        }
    }
}

TEST_F(PreciseLobjSprite, MirroredAndRotatedCorners) {
    for (float xs : {1.0f, 0.75f}) {
        Sprite s;
        s.w = 40;
        s.h = 24;
        s.ox = -20;
        s.oy = -12;
        s.size = 300;
        s.flags = 1;
        draw(s, xs);
        expect_corners(s, xs, "mirrored");
        // Left and right swapped in both rows.
        EXPECT_GT(ram_word_shadow(quad + 8).x, ram_word_shadow(quad + 16).x);
        EXPECT_GT(ram_word_shadow(quad + 24).x, ram_word_shadow(quad + 32).x);

        for (u16 angle : {300, 2048 + 4096 + 77}) {
            s.flags = 0;
            s.angle = angle;
            s.scale = 0x0C00'1800;  // 1.5 wide, 0.75 high
            draw(s, xs);
            expect_corners(s, xs, "rotated " + std::to_string(angle));
        }
    }
}

TEST_F(PreciseLobjSprite, AQuadNotExactlyWrittenOrACentreNearerThanOneStaysAsThePassWroteIt) {
    Sprite s;
    draw(s, 1.0f, 44);
    expect_untouched(quad, 40, "44 bytes");
    draw(s, 1.0f, 0);
    expect_untouched(quad, 40, "given back");
    const s32 at_camera[3] = {1500 * 4096, -300 * 4096, -2000 * 4096};
    write_vec3(obj + 24, at_camera);
    fill_prims(quad, 40);
    ram_write32(primitive_pointer_word, quad + 40);
    render_hooks.precise_lobj_hook_2(ctx);
    expect_untouched(quad, 40, "centre at the camera");
}

namespace {

constexpr u32 quads = 0x800b1000;
constexpr u32 objs = 0x80110000;  // beam objects 0x100 apart
constexpr u32 beam_frame = 0x80111000;

struct Corner2 {
    double x, y, depth;
};

// A beam segment's corners p, q at its start and r, s at its end, by the formulas.
std::array<Corner2, 4> beam_corners(const Screen& a, const Screen& b, double width, double xs) {
    const double dx = (b.x - a.x) / xs, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    auto half = [&](double depth) { return std::max(width / depth * 0.5, 2.0); };
    const double ha = half(a.depth), hb = half(b.depth);
    return {{{a.x + xs * dy * ha / len, a.y - dx * ha / len, a.depth},
             {a.x - xs * dy * ha / len, a.y + dx * ha / len, a.depth},
             {b.x + xs * dy * hb / len, b.y - dx * hb / len, b.depth},
             {b.x - xs * dy * hb / len, b.y + dx * hb / len, b.depth}}};
}

// The corners written at +8, +16, +24, +32 by flags & 3 (0 p, 1 q, 2 r, 3 s).
constexpr int beam_order[4][4] = {{0, 2, 1, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

class PreciseLobjBeam : public PreciseLobj {
protected:
    void SetUp() override {
        PreciseLobj::SetUp();
        ram_write8(beam_frame + 2, 16);
        fill_prims(quads, 400);
    }
    // Object i: link to i + 1, the given flags, points from and to.
    u32 segment(u32 i, u8 flags, const s32 from[3], const s32 to[3], s16 width = 3) {
        const u32 o = objs + 0x100 * i;
        ram_write32(o + 4, o + 0x100);
        ram_write32(o + 84, beam_frame);
        ram_write8(o + 88, flags);
        ram_write16(o + 94, u16(width));
        write_vec3(o + 96, from);
        write_vec3(o + 108, to);
        return o;
    }
    void call(u32 o, u32 q) {
        ctx->r[16] = q | 0x80000000;
        ctx->r[22] = o;
        render_hooks.precise_lobj_hook_8(ctx);
    }
    // The stored quad's corner c (0 p, 1 q, 2 r, 3 s) by its row.
    u32 corner_word(u32 q, u8 flags, int c) {
        for (int i = 0; i < 4; i++)
            if (beam_order[flags & 3][i] == c) return q + 8 + 8 * u32(i);
        return 0;
    }
};

constexpr s32 b0[3] = {1600 * 4096, -250 * 4096, -1200 * 4096};
constexpr s32 b1[3] = {1650 * 4096 + 99, -240 * 4096, -1100 * 4096};
constexpr s32 b2[3] = {1660 * 4096, -300 * 4096 + 777, -1000 * 4096};
constexpr s32 b3[3] = {1580 * 4096, -320 * 4096, -1050 * 4096 + 5};

}  // namespace

TEST_F(PreciseLobjBeam, LinkedAdjacentSegmentsShareTheirCornersExactly) {
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        const u8 flags[3] = {0x10 | 1, 0, 2};  // a new band in row 1, then rows 0 and 2
        const s32* pts[4] = {b0, b1, b2, b3};
        u32 o[3];
        for (u32 i = 0; i < 3; i++) o[i] = segment(i, flags[i], i == 0 ? b0 : b3, pts[i + 1]);  // later starts unused
        for (u32 i = 0; i < 3; i++) call(o[i], quads + 40 * i);
        const double width = 3 * 16;
        for (u32 i = 0; i < 3; i++) {
            const Screen a = project_fixed(pts[i], xs), b = project_fixed(pts[i + 1], xs);
            const auto c = beam_corners(a, b, width, xs);
            const std::string what = "segment " + std::to_string(i);
            for (int k = (i == 0 ? 0 : 2); k < 4; k++)
                expect_vertex(corner_word(quads + 40 * i, flags[i], k), c[k].x, c[k].y, c[k].depth, what);
            if (i == 0) continue;
            // p and q are the previous segment's r and s, word and shadow alike.
            for (int k : {0, 1}) {
                const u32 here = corner_word(quads + 40 * i, flags[i], k);
                const u32 there = corner_word(quads + 40 * (i - 1), flags[i - 1], k + 2);
                EXPECT_EQ(ram_read32(here), ram_read32(there)) << what;
                EXPECT_EQ(ram_word_shadow(here).x, ram_word_shadow(there).x) << what;
                EXPECT_EQ(ram_word_shadow(here).y, ram_word_shadow(there).y) << what;
                EXPECT_EQ(ram_word_shadow(here).w, ram_word_shadow(there).w) << what;
            }
        }
    }
}

TEST_F(PreciseLobjBeam, AClosingSegmentEndsOnTheOpeningCorners) {
    const u32 o0 = segment(0, 0x10, b0, b1), o1 = segment(1, 0, b1, b2), o2 = segment(2, 0x20, b2, b0);
    call(o0, quads);
    call(o1, quads + 40);
    call(o2, quads + 80);
    for (int k : {0, 1}) {
        const u32 end = corner_word(quads + 80, 0, k + 2), opening = corner_word(quads, 0, k);
        EXPECT_EQ(ram_read32(end), ram_read32(opening));
        EXPECT_EQ(ram_word_shadow(end).x, ram_word_shadow(opening).x);
        EXPECT_EQ(ram_word_shadow(end).w, ram_word_shadow(opening).w);
    }
}

TEST_F(PreciseLobjBeam, TheChainBreaksOnUnlinkedObjectsGapsAndSegmentsWithoutLength) {
    // A segment whose ends project to one point stays as the pass wrote it,
    // and the next segment starts afresh from its own start point.
    const u32 o0 = segment(0, 0, b0, b1), o1 = segment(1, 0, b1, b1), o2 = segment(2, 0, b2, b3);
    call(o0, quads);
    call(o1, quads + 40);
    for (u32 i = 40; i < 80; i += 4) EXPECT_EQ(ram_read32(quads + i), 0xA5000000u | i) << "no length +" << i;
    call(o2, quads + 80);
    const Screen a = project_fixed(b2, 1.0), b = project_fixed(b3, 1.0);
    const auto c = beam_corners(a, b, 48, 1.0);
    for (int k = 0; k < 4; k++) expect_vertex(corner_word(quads + 80, 0, k), c[k].x, c[k].y, c[k].depth, "afresh");

    // Not linked, or not adjacent: each starts from its own point.
    struct Case {
        const char* what;
        bool linked;
        u32 second_quad;
    };
    for (const Case& k : {Case{"unlinked", false, quads + 40}, Case{"gap", true, quads + 44}}) {
        fill_prims(quads, 400);
        const u32 first = segment(0, 0, b0, b1), second = segment(1, 0, b2, b3);
        if (!k.linked) ram_write32(first + 4, 0);
        call(first, quads);
        call(second, k.second_quad);
        for (int n = 0; n < 4; n++)
            expect_vertex(corner_word(k.second_quad, 0, n), c[n].x, c[n].y, c[n].depth, k.what);
    }
}

TEST_F(PreciseLobjBeam, ThinBeamsKeepAHalfWidthOfTwo) {
    const u32 o = segment(0, 0, b0, b1, 0);
    call(o, quads);
    const auto c = beam_corners(project_fixed(b0, 1.0), project_fixed(b1, 1.0), 0, 1.0);
    for (int k = 0; k < 4; k++) expect_vertex(corner_word(quads, 0, k), c[k].x, c[k].y, c[k].depth, "thin");
    const double dx = ram_word_shadow(quads + 8).x - ram_word_shadow(quads + 24).x;
    const double dy = ram_word_shadow(quads + 8).y - ram_word_shadow(quads + 24).y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4.0, 1e-3);
}
