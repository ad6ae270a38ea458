// Segment projection: the direct case within 1023 x 511 pixels, the check
// word that rejects or sends a segment to clipping, and the clipping against
// the six planes of the game's table, with entering and leaving parameters,
// the clipped ends projected again and the depth of the result.
#include <gtest/gtest.h>

#include <cmath>

#include "game/math/segment_project.h"
#include "tests/game/math/gte_model.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace gte_model;

namespace {

constexpr u32 rec = 0x800a2000, view = 0x800a3000;
constexpr V3 camera = {100, -50, 1000};
constexpr s32 h = 256;

// The clip planes as the table holds them: {nx, ny, nz, d}, 4096 = 1.0. The
// routine reads entries 0-3, 6 and 7, and the d of entries 0 and 1 only.
struct Plane {
    s16 n[3], d;
};
constexpr Plane planes[8] = {
    {{0, 0, 4096}, -16},         // 0x20 near: z >= 16
    {{2048, 0, 4096}, 8},        // 0x10 left: x / 2 + z + 8 >= 0
    {{-2048, 0, 4096}, 1000},    // 0x08 right (its d is not read)
    {{0, 2048, 4096}, 1000},     // 0x04 top
    {{0x7fff, 0x7fff, 0x7fff}, 0x7fff},  // not read
    {{-0x8000, -0x8000, -0x8000}, -0x8000},
    {{0, -2048, 4096}, 1000},    // 0x02 bottom
    {{-512, 0, 4096}, 1000},     // 0x01 x <= 8 z
};
constexpr u32 plane_entry[6] = {0, 1, 2, 3, 6, 7};

void machine_lay_out(CpuContext* ctx) {
    for (u32 e = 0; e < 8; e++) {
        for (u32 i = 0; i < 3; i++) ram_write16(mathw::clip_planes + 8 * e + 2 * i, u16(planes[e].n[i]));
        ram_write16(mathw::clip_planes + 8 * e + 6, u16(planes[e].d));
    }
    ram_write32(mathw::view_record, view);
    vec3_put(view + 4, camera);
    // The camera: no rotation, no translation, the screen's centre at 0.
    gte_m3_set(ctx, gte_rt, identity);
    for (u32 i = 0; i < 3; i++) ctx->gte_ctrl[gte_trx + i] = 0;
    ctx->gte_ctrl[gte_ofx] = 0;
    ctx->gte_ctrl[gte_ofy] = 0;
    ctx->gte_ctrl[gte_h] = h;
}

// A point at `p` whole units from the camera, with a fraction below the unit.
V3 world(V3 p) {
    return {units(camera.x + p.x) + 1234, units(camera.y + p.y) + 17, units(camera.z + p.z) + 4095};
}

s32 distance(u32 k, V3 p) {
    const Plane& pl = planes[plane_entry[k]];
    const s64 offset = k < 2 ? pl.d : 0;  // RBK and GBK; BBK and the colour rows have none
    return s32(((offset << 12) + s64(pl.n[0]) * p.x + s64(pl.n[1]) * p.y + s64(pl.n[2]) * p.z) >> 12);
}
u32 outcode(V3 p) {
    u32 code = 0;
    for (u32 k = 0; k < 6; k++) {
        const s32 d = distance(k, p);
        if (d < 0 || d > 32767) code |= 0x20u >> k;
    }
    return code;
}

struct Clip {
    bool drawn;
    s32 t_in, t_out;
};
// The parameters of the part of A to B inside the planes: the largest
// entering and the smallest leaving crossing, each (dA << 12) / (dA - dB).
Clip clip_model(V3 a, V3 b) {
    const u32 oa = outcode(a), ob = outcode(b);
    if ((oa & ob) || ((oa | ob) & 0x20)) return {false, 0, 4096};
    s32 t_in = 0, t_out = 4096;
    for (u32 k = 0; k < 6; k++) {
        const u32 bit = 0x20u >> k;
        if (!((oa ^ ob) & bit)) continue;
        const s32 da = distance(k, a), db = distance(k, b);
        const s32 t = console_quotient(s32(u32(da) << 12), da - db);
        if (oa & bit) t_in = std::max(t_in, t);
        else t_out = std::min(t_out, t);
    }
    return {t_in < t_out, t_in, t_out};
}

s32 run_segment(CpuContext* ctx, V3 a, V3 b) {
    vec3_put(rec, world(a));
    vec3_put(rec + 12, world(b));
    for (u32 i = 24; i < 96; i += 4) put_word(rec + i, 0x5555);
    return s32(run(ctx, segment_project_clip_addr, rec));
}

s16 screen_x(u32 word) { return s16(word); }
s16 screen_y(u32 word) { return s16(word >> 16); }

}  // namespace

// Within 1023 x 511 pixels the ends are drawn as projected (the camera puts
// a point at depth 256 on the pixel of its x and y); one pixel more sends the
// segment to clipping, a height of -512 or a width of -1024 with A above the
// centre rejects it. The depth is the smaller one over 4, at most 4095.
TEST(SegmentProject, DirectCaseAndTheCheckWord) {
    CpuContext* ctx = math_machine();
    machine_lay_out(ctx);
    struct Case {
        const char* what;
        V3 a, b;
        s32 result;
        bool direct;
    } cases[] = {
        {"close together", {-100, -50, 256}, {200, 60, 512}, 64, true},
        {"1023 wide", {-512, 0, 256}, {511, 0, 256}, 64, true},
        {"511 high", {0, -256, 256}, {0, 255, 256}, 64, true},
        {"1024 wide: clipped", {-512, 0, 256}, {512, 0, 256}, 64, false},
        {"512 high: clipped", {0, -256, 256}, {0, 256, 256}, 64, false},
        {"-512 high", {0, 256, 256}, {0, -256, 256}, -1, false},
        {"-1024 wide, A below the centre: clipped", {512, 10, 256}, {-512, 10, 256}, 64, false},
        {"-1024 wide, A above the centre", {512, -10, 256}, {-512, -10, 256}, -1, false},
        {"both behind the camera", {0, 0, -100}, {10, 0, -200}, -1, false},
        {"far away: 4095", {0, 0, 20000}, {10, 10, 20000}, 4095, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_segment(ctx, c.a, c.b), c.result) << c.what;
        if (c.a.z == 256) {
            EXPECT_EQ(screen_x(ram_read32(rec + 24)), c.a.x) << c.what;
            EXPECT_EQ(screen_y(ram_read32(rec + 24)), c.a.y) << c.what;
        }
        EXPECT_EQ(word_at(rec + 32), 0) << c.what;
        EXPECT_EQ(word_at(rec + 36), 4096) << c.what;
        if (c.direct) {
            EXPECT_EQ(word_at(rec + 40), c.a.z) << c.what;
            EXPECT_EQ(word_at(rec + 44), c.b.z) << c.what;
            if (c.b.z == 256) {
                EXPECT_EQ(ram_read32(rec + 28), u32(u16(c.b.x)) | u32(c.b.y) << 16) << c.what;
            }
            EXPECT_EQ(word_at(rec + 48), 0x5555) << c.what;  // no distances
        }
    }
}

// The screen words take the GTE's vertex shadows with them.
TEST(SegmentProject, ScreenWordsCarryTheirShadows) {
    CpuContext* ctx = math_machine();
    machine_lay_out(ctx);
    for (const bool clipped : {false, true}) {
        run_segment(ctx, {-100, -50, 256}, {clipped ? 1000 : 200, 60, 256});
        for (u32 at : {rec + 24, rec + 28}) {
            const VertexShadow& s = ram_word_shadow(at);
            EXPECT_EQ(s.raw, ram_read32(at)) << clipped;
            EXPECT_GT(s.w, 0.0f) << clipped;
            EXPECT_NEAR(s.x, float(screen_x(ram_read32(at))), 1.0f) << clipped;
        }
    }
}

// Clipping: the twelve distances in plane order, the outcodes, the largest
// entering and smallest leaving parameters, and the clipped ends projected
// with their depths.
TEST(SegmentProject, ClippingAgainstThePlanes) {
    CpuContext* ctx = math_machine();
    machine_lay_out(ctx);
    struct Case {
        const char* what;
        V3 a, b;
    } cases[] = {
        {"inside, too high", {0, -500, 300}, {0, 500, 300}},
        {"leaves through the right", {0, 0, 256}, {2000, 0, 256}},
        {"enters left, leaves right", {-2000, 0, 256}, {2000, 0, 256}},
        {"enters left and top: the larger", {-2000, -2000, 256}, {0, -300, 300}},
        {"leaves bottom and the eighth plane: the smaller", {0, 0, 300}, {3000, 1000, 300}},
        {"enters and leaves past the corner", {-2000, 0, 200}, {0, -2000, 200}},
        {"both beyond the right", {3000, 0, 500}, {4000, 10, 500}},
        {"A nearer than the first plane", {100, 0, 8}, {100, 0, 300}},
        {"A on the first plane", {0, 0, 16}, {1500, 0, 200}},
    };
    int drawn = 0, rejected = 0;
    for (const Case& c : cases) {
        const s32 v0 = run_segment(ctx, c.a, c.b);
        const Clip m = clip_model(c.a, c.b);
        for (u32 k = 0; k < 6; k++) {
            EXPECT_EQ(word_at(rec + 48 + 4 * k), distance(k, c.a)) << c.what << " A plane " << k;
            EXPECT_EQ(word_at(rec + 72 + 4 * k), distance(k, c.b)) << c.what << " B plane " << k;
        }
        if (!m.drawn) {
            EXPECT_EQ(v0, -1) << c.what;
            rejected++;
            continue;
        }
        drawn++;
        EXPECT_EQ(word_at(rec + 32), m.t_in) << c.what;
        EXPECT_EQ(word_at(rec + 36), m.t_out) << c.what;
        // Each clipped end: depth (8 z lerped) >> 3, screen x from its camera
        // point within a pixel.
        s32 depths[2];
        for (u32 e = 0; e < 2; e++) {
            const s64 t = e == 0 ? m.t_in : m.t_out;
            auto lerp = [&](s32 p, s32 q) { return (s64(s16(8 * p)) * (4096 - t) + s64(s16(8 * q)) * t) >> 12; };
            depths[e] = s32(sat(lerp(c.a.z, c.b.z))) >> 3;
            EXPECT_EQ(word_at(rec + 40 + 4 * e), depths[e]) << c.what << " end " << e;
            const double x = double(lerp(c.a.x, c.b.x)) * h / double(lerp(c.a.z, c.b.z));
            EXPECT_NEAR(screen_x(ram_read32(rec + 24 + 4 * e)), std::clamp(x, -1024.0, 1023.0), 1.0)
                << c.what << " end " << e;
        }
        EXPECT_EQ(v0, std::min(std::min(depths[0], depths[1]) >> 2, 4095)) << c.what;
    }
    EXPECT_GE(drawn, 5);
    EXPECT_GE(rejected, 3);
    EXPECT_EQ(gte_m3(ctx, gte_rt), identity);  // restored
}

// A segment clipped so far away that 8 z leaves 16 bits: its depths come out
// negative and the result is 4095.
TEST(SegmentProject, NegativeDepthGives4095) {
    CpuContext* ctx = math_machine();
    machine_lay_out(ctx);
    EXPECT_EQ(run_segment(ctx, {0, -9000, 5000}, {0, 9000, 5000}), 4095);
    EXPECT_LT(word_at(rec + 40), 0);
}
