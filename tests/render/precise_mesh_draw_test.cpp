// The host's mesh drawing on face lists laid out as the game keeps them: the
// vertex table with its view-position companions and shadows, the light and
// colour tables and the scratchpad parameter block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "devices/gpu.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/precise_mesh_draw.h"
#include "render/precise_view.h"
#include "runtime/gte.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/mesh_draw_params.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/ot_walk.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr u32 prims = 0x000b0000;  // the game keeps bit 31 clear in the pointer
constexpr u32 vtable = 0x80100000;
constexpr u32 ctable = 0x80104000;
constexpr u32 view_record = 0x80105000;
constexpr u32 ot = 0x80106000;
constexpr u32 faces = 0x80110000;
constexpr u32 near_value = 10;

constexpr u32 drawable = 0x2000 | 0x1000 | 0x4000;  // a vertex drawn without near clipping

u32 word(s32 x, s32 y) { return u32(x & 0xFFFF) | u32(y) << 16; }

struct Vtx {
    s16 vx, vy, vz;       // view position
    u16 flags = drawable;
    bool shadow = true;   // an exact shadow of the screen word
};

class PreciseMeshDraw : public testing::Test {
protected:
    void SetUp() override {
        ctx = test_machine_reset();
        settings_applied.aspect_factor = 1.0f;
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(1));
        ASSERT_TRUE(hw_renderer_active());
        gte_ctc2(ctx, 24, 160u << 16);
        gte_ctc2(ctx, 25, 120u << 16);
        gte_ctc2(ctx, 26, 200);
        ram_write32(primitive_pointer_word, prims);
        ram_write32(mesh_prim_limit_word, prims + 0x10000);
        ram_write32(mesh_vertex_table_word, vtable);
        ram_write32(mesh_colour_table_word, ctable);
        ram_write32(mesh_view_word, view_record);
        ram_write16(view_record + 8, near_value);
        plane(0, 0, 4096, -50);  // distance = depth - 50
        ram_write32(mesh_ot_word, ot);
        ot_clear(ot);
        scratch(mesh_params::draw_flags, 0xFFFF0000);  // AND all, OR none
        scratch(mesh_params::fog_start, 0x7FFFFFFF);
        ctx->r[4] = faces;
        ctx->r[6] = 0;
    }
    void TearDown() override { recording_backend_remove(); }

    void scratch(u32 addr, u32 value) { std::memcpy(scratchpad + (addr & scratch_mask), &value, 4); }
    void plane(s16 a, s16 b, s16 c, s16 e) {
        ram_write32(mesh_plane_ab_word, u32(u16(a)) | u32(u16(b)) << 16);
        ram_write32(mesh_plane_ce_word, u32(u16(c)) | u32(u16(e)) << 16);
    }
    // Exact screen position of a view position.
    static float sx(const Vtx& v) { return 160.0f + 200.0f * v.vx / v.vz; }
    static float sy(const Vtx& v) { return 120.0f + 200.0f * v.vy / v.vz; }
    // The vertex at byte offset `off`: the integer word rounds the exact position down.
    void vertex(u32 off, const Vtx& v) {
        const u32 a = vtable + off;
        const u32 sw = word(s32(std::floor(sx(v))), s32(std::floor(sy(v))));
        ram_write32(a, sw);
        ram_write32(a + 4, u32(u16(v.vz)) | u32(v.flags) << 16);
        ram_write32(a + mesh_view_companion, word(v.vx, v.vy));
        ram_word_shadow(a) = v.shadow && v.vz > 0 ? VertexShadow{sw, sx(v), sy(v), float(v.vz)} : VertexShadow{};
    }
    // A face record of `size` bytes at `f`.
    void face(u32 f, u32 flags, u32 offs[4], u32 colour, u32 size = 36) {
        ram_write32(f, size << 16 | flags);
        ram_write32(f + 4, offs[0] | offs[1] << 16);
        ram_write32(f + 8, offs[2] | offs[3] << 16);
        ram_write32(f + 12, colour);
    }
    // A front-facing quad on screen: corners at (x, y), (x+w, y), (x, y+w), (x+w, y+w) at depth z.
    void quad(u32 f, u32 first_off, s16 x, s16 y, s16 w, s16 z, u32 flags = 0x80, u32 colour = 0x00406080) {
        const Vtx v[4] = {{x, y, z}, {s16(x + w), y, z}, {x, s16(y + w), z}, {s16(x + w), s16(y + w), z}};
        u32 offs[4];
        for (u32 k = 0; k < 4; k++) vertex(offs[k] = first_off + 8 * k, v[k]);
        face(f, flags, offs, colour);
    }
    int run(u32 count) {
        ctx->r[6] = count;
        return precise_mesh_draw_hook(ctx);
    }
    CpuContext* ctx = nullptr;
};

}  // namespace

TEST_F(PreciseMeshDraw, AFlatQuadTakesItsExactCornersAndIsLinkedAtItsDepth) {
    quad(faces, 0, -10, -10, 21, 100);
    ASSERT_EQ(run(1), 1);
    // Tag, command word and four vertex words; linked at entry 100 / 4.
    EXPECT_EQ(ram_read32(prims), 5u << 24 | ((ot + 0x64 - 4) & 0xFFFFFF));
    EXPECT_EQ(ram_read32(ot + 0x64), prims & 0xFFFFFF);
    // The set-up left DQA 0, DQB 0x10000000 and no translation; IR0 0 without fog.
    EXPECT_EQ(gte_cfc2(ctx, 27), 0u);
    EXPECT_EQ(gte_cfc2(ctx, 28), 0x10000000u);
    EXPECT_EQ(gte_cfc2(ctx, 5) | gte_cfc2(ctx, 6) | gte_cfc2(ctx, 7), 0u);
    EXPECT_EQ(gte_mfc2(ctx, 8), 0u);
    gte_mtc2(ctx, 6, 0x00406080);
    gte_execute(ctx, 0x780010);
    EXPECT_EQ(ram_read32(prims + 4), 0x28000000u | gte_mfc2(ctx, 22));
    const float xs[4] = {140, 182, 140, 182}, ys[4] = {100, 100, 142, 142};
    for (u32 k = 0; k < 4; k++) {
        const u32 a = prims + 8 + 4 * k;
        EXPECT_EQ(ram_read32(a), word(s32(xs[k]), s32(ys[k]))) << k;
        const VertexShadow& s = ram_word_shadow(a);
        EXPECT_EQ(s.raw, ram_read32(a));
        EXPECT_EQ(s.x, xs[k]);
        EXPECT_EQ(s.y, ys[k]);
        EXPECT_EQ(s.w, 100.0f);
    }
    EXPECT_EQ(ram_read32(primitive_pointer_word), (prims + 24) & 0xFFFFFF);
    EXPECT_EQ(ctx->r[2], (prims + 24) & 0xFFFFFF);
    u32 w;
    std::memcpy(&w, scratchpad + (mesh_params::deferred_write & scratch_mask), 4);
    EXPECT_EQ(w, 0x80082facu);
}

TEST_F(PreciseMeshDraw, CulledFacesWriteNothing) {
    struct Case {
        const char* what;
        u32 vertex;
        u16 flags;
        bool mirrored;
    } cases[] = {
        {"all four share outcode 0x04", 4, drawable | 0x04, false},
        {"vertex 2 lacks 0x2000", 2, drawable & ~0x2000, false},
        {"crossing the near depth without flag 0x1000", 1, drawable & ~0x1000, false},
        {"facing away", 9, drawable, true},
    };
    for (const Case& c : cases) {
        SetUp();
        quad(faces, 0, -10, -10, 20, 100);
        if (c.mirrored) {  // swap vertices 1 and 2: both triangles turn away
            ram_write32(faces + 4, 0 | 16u << 16);
            ram_write32(faces + 8, 8 | 24u << 16);
        }
        for (u32 k = 0; k < 4; k++) {
            if (c.vertex == 4 || c.vertex == k) ram_write16(vtable + 8 * k + 6, c.flags);
        }
        ASSERT_EQ(run(1), 1) << c.what;
        EXPECT_EQ(ram_read32(primitive_pointer_word), prims) << c.what;
        EXPECT_EQ(ram_read32(prims), 0u) << c.what;
    }
}

TEST_F(PreciseMeshDraw, AFaceBehindTheClipPlaneIsDrawnLastAsAFan) {
    // Face 0: vertex 3 behind the plane (depth 20, distance -30); face 1 an ordinary quad.
    quad(faces, 0, -10, -10, 20, 100);
    Vtx back{10, 10, 20, drawable | 0x80};
    vertex(24, back);
    quad(faces + 36, 64, 30, 30, 10, 200);
    ASSERT_EQ(run(2), 1);
    auto packets = ot_walk(ctx, ot);
    ASSERT_EQ(packets.size(), 4u);
    // The ordinary quad first in memory, then three triangles of the five-vertex polygon.
    EXPECT_EQ(ram_read32(prims) >> 24, 5u);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(prims + 24 + 20 * k) >> 24, 4u) << k;
    EXPECT_EQ(ram_read32(primitive_pointer_word), (prims + 24 + 60) & 0xFFFFFF);
    // The fan shares vertex 0 and keeps its exact position.
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_word_shadow(prims + 24 + 20 * k + 8).x, 140.0f);
}

TEST_F(PreciseMeshDraw, ANearCrossingFaceWithFlag1000IsCutAndDrawnAtOnce) {
    quad(faces, 0, -10, -10, 20, 100, 0x80 | 0x1000);
    // Vertex 3 nearer than the near depth 10, without 0x1000 and 0x4000, and no shadow.
    Vtx close{10, 10, 4, 0x2000, false};
    vertex(24, close);
    ASSERT_EQ(run(1), 1);
    // Ring 0, 1, 3, 2 cut at depth 10: five vertices, three triangles.
    const u32 end = ram_read32(primitive_pointer_word);
    EXPECT_EQ(end, (prims + 60) & 0xFFFFFF);
    for (u32 k = 0; k < 3; k++) {
        for (u32 j = 0; j < 3; j++) {
            const VertexShadow& s = ram_word_shadow(prims + 20 * k + 8 + 4 * j);
            EXPECT_GE(s.w, float(near_value)) << k << j;
        }
    }
}

TEST_F(PreciseMeshDraw, AStaleShadowKeepsTheIntegerWordAndAZeroShadow) {
    quad(faces, 0, -10, -10, 21, 100);
    ram_word_shadow(vtable + 8).raw ^= 1;  // vertex 1's shadow describes another word
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(ram_read32(prims + 12), ram_read32(vtable + 8));
    EXPECT_EQ(ram_word_shadow(prims + 12).w, 0.0f);
    EXPECT_EQ(ram_word_shadow(prims + 12).raw, 0u);
    EXPECT_EQ(ram_word_shadow(prims + 8).w, 100.0f);
}

TEST_F(PreciseMeshDraw, OrderingDepthsBeyondTheTableLandInItsLastEntry) {
    for (s32 bias : {0x5000 - 100, -200}) {
        SetUp();
        scratch(mesh_params::bias_2000, u32(bias));
        quad(faces, 0, -10, -10, 20, 100, 0x80 | 0x2000);
        ASSERT_EQ(run(1), 1);
        EXPECT_EQ(ram_read32(ot + 0x3FFC), prims & 0xFFFFFF) << bias;
    }
}

TEST_F(PreciseMeshDraw, ASemiTransparentUntexturedQuadGetsADrawModePacketInFront) {
    quad(faces, 0, -10, -10, 20, 100, 0x40 | 0x100);
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(ram_read32(prims + 4) >> 24, 0x2Au);
    EXPECT_EQ(ram_read32(prims + 24), 0x01000000u | (prims & 0xFFFFFF));
    EXPECT_EQ(ram_read32(prims + 28), 0xE1000200u | 0x40u);
    EXPECT_EQ(ram_read32(ot + 0x64), (prims + 24) & 0xFFFFFF);
    EXPECT_EQ(ram_read32(primitive_pointer_word), (prims + 32) & 0xFFFFFF);
    const auto packets = ot_walk(ctx, ot);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].words[0], 0xE1000240u);
}

TEST_F(PreciseMeshDraw, AnExactPositionOffScreenIsClampedInTheWord) {
    quad(faces, 0, -10, -10, 20, 100);
    VertexShadow& s = ram_word_shadow(vtable + 8);
    s.x = 1500.4f;
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(ram_read32(prims + 12) & 0xFFFF, 1023u);
    EXPECT_EQ(ram_word_shadow(prims + 12).x, 1500.4f);
}

TEST_F(PreciseMeshDraw, ACountOfZeroOrTheSoftwareRendererChangeNothing) {
    quad(faces, 0, -10, -10, 20, 100);
    ASSERT_EQ(run(0), 1);
    EXPECT_EQ(ram_read32(primitive_pointer_word), prims);
    EXPECT_EQ(ram_read32(prims), 0u);
    u32 w;
    std::memcpy(&w, scratchpad + (mesh_params::deferred_write & scratch_mask), 4);
    EXPECT_EQ(w, 0u);

    gpu_set_renderer(0, 1);
    ASSERT_FALSE(hw_renderer_active());
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(ram_read32(primitive_pointer_word), prims);
    EXPECT_EQ(ram_read32(prims), 0u);
}

TEST_F(PreciseMeshDraw, AFullBufferStopsWithTheLastPointerWritten) {
    // Room for two quads before the limit less 100.
    ram_write32(mesh_prim_limit_word, prims + 100 + 48);
    for (u32 i = 0; i < 4; i++) quad(faces + 36 * i, 32 * i, -10, -10, 20, 100);
    ASSERT_EQ(run(4), 1);
    EXPECT_EQ(ram_read32(primitive_pointer_word), (prims + 48) & 0xFFFFFF);
    EXPECT_EQ(ctx->r[2], (prims + 48) & 0xFFFFFF);
    EXPECT_EQ(ram_read32(prims + 48), 0u);
}

TEST_F(PreciseMeshDraw, ClippingMatchesADoublePrecisionCut) {
    // Polygons against distances, compared with the same cut in doubles.
    struct Case {
        int n;
        float d[5];
    } cases[] = {
        {4, {5, -3, -1, 2}},
        {3, {-1, 4, 2}},
        {5, {1, 1, -2, 7, -0.5f}},
        {4, {0, -1, 0, 3}},
        {3, {-1, -2, -3}},
    };
    for (const Case& c : cases) {
        MeshFaceHeader face{};
        face.gouraud = 1;
        MeshVertex in[5];
        for (int k = 0; k < c.n; k++) {
            in[k] = MeshVertex{float(10 * k + 1), float(-7 * k), float(50 + 13 * k), 0, 0, 1, float(30 * k), float(200 - 40 * k),
                               0x2C000000u | u32(40 * k) | u32(200 - 30 * k) << 8 | u32(7 + 60 * k) << 16};
        }
        MeshVertex out[10];
        const int m = mesh_clip_polygon(face, in, c.d, c.n, out);
        // The reference.
        std::vector<std::vector<double>> want;
        for (int i = 0; i < c.n; i++) {
            const int j = (i + 1) % c.n;
            const double di = c.d[i], dj = c.d[j];
            auto row = [&](double t) {
                std::vector<double> r;
                r.push_back(in[i].view_x + (in[j].view_x - in[i].view_x) * t);
                r.push_back(in[i].view_y + (in[j].view_y - in[i].view_y) * t);
                r.push_back(in[i].depth + (in[j].depth - in[i].depth) * t);
                r.push_back(in[i].u + (in[j].u - in[i].u) * t);
                r.push_back(in[i].v + (in[j].v - in[i].v) * t);
                for (int b = 0; b < 3; b++) {
                    const double ca = (in[i].colour >> (8 * b)) & 0xFF, cb = (in[j].colour >> (8 * b)) & 0xFF;
                    r.push_back(std::round(ca + (cb - ca) * t));
                }
                return r;
            };
            if (di >= 0) want.push_back(row(0));
            if ((di >= 0) != (dj >= 0)) want.push_back(row(di / (di - dj)));
        }
        ASSERT_EQ(m, int(want.size())) << c.n;
        for (int k = 0; k < m; k++) {
            const float got[5] = {out[k].view_x, out[k].view_y, out[k].depth, out[k].u, out[k].v};
            for (int e = 0; e < 5; e++) EXPECT_NEAR(got[e], want[k][e], 1e-4 * (1 + std::fabs(want[k][e]))) << k << e;
            for (int b = 0; b < 3; b++) EXPECT_EQ(double((out[k].colour >> (8 * b)) & 0xFF), want[k][5 + b]) << k << b;
            EXPECT_EQ(out[k].colour >> 24, 0x2Cu);
        }
    }
}

TEST_F(PreciseMeshDraw, ColoursComeFromTheGteAndTexturesFromTheRecordOrTheLightTable) {
    // Fog: depth 100, start 60, shift 4: IR0 = 640; far colour set.
    scratch(mesh_params::fog_start, 60);
    scratch(mesh_params::fog_shift, 4);
    gte_ctc2(ctx, 21, 0x10);
    gte_ctc2(ctx, 22, 0x20);
    gte_ctc2(ctx, 23, 0x30);
    const u32 palette[4] = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0};
    for (u32 k = 0; k < 4; k++) ram_write32(ctable + 4 * (k + 3), palette[k]);
    // A gouraud textured quad from the colour table (indices 3-6).
    quad(faces, 0, -10, -10, 20, 100, 0x80 | 0x800 | 0x01, 0x06050403);
    ram_write32(faces + 20, 0x7C001020);
    ram_write32(faces + 24, 0x00153040);
    ram_write32(faces + 28, 0x60507080);
    ASSERT_EQ(run(1), 1);
    // Truth: the same commands on the GTE.
    gte_mtc2(ctx, 8, 640);
    gte_mtc2(ctx, 6, palette[0]);
    gte_execute(ctx, 0x780010);
    const u32 c0 = gte_mfc2(ctx, 22);
    for (u32 k = 0; k < 3; k++) gte_mtc2(ctx, 20 + k, palette[k + 1]);
    gte_execute(ctx, 0xF8002A);
    const u32 c[4] = {c0, gte_mfc2(ctx, 20), gte_mfc2(ctx, 21), gte_mfc2(ctx, 22)};
    EXPECT_NE(c[1], palette[1]);  // the fog changed them
    // Gouraud textured quad: tag 12, cmd+colour0, v0, t0, (c, v, t) x 3.
    EXPECT_EQ(ram_read32(prims) >> 24, 12u);
    EXPECT_EQ(ram_read32(prims + 4), 0x3C000000u | c[0]);
    const u32 tex[4] = {0x7C000000u | 0x1020, 0x00150000u | 0x3040 | 0x80u << 14, 0x7080, 0x6050};
    for (u32 k = 0; k < 4; k++) {
        const u32 base = prims + 8 + 12 * k;
        if (k) {
            EXPECT_EQ(ram_read32(base - 4), c[k]) << k;
        }
        EXPECT_EQ(ram_word_shadow(base).w, 100.0f) << k;
        EXPECT_EQ(ram_read32(base + 4), tex[k]) << k;
        const VertexShadow& s = ram_word_shadow(base + 4);
        EXPECT_EQ(s.raw, tex[k]);
        EXPECT_EQ(s.x, float(tex[k] & 0xFF));
        EXPECT_EQ(s.y, float((tex[k] >> 8) & 0xFF));
        EXPECT_EQ(s.w, -1.0f);
    }
}

TEST_F(PreciseMeshDraw, EnvironmentMappedFacesAndTextureWindows) {
    scratch(mesh_params::clut_or, 0x12340000);
    scratch(mesh_params::tpage_or, 0x00560000);
    // A flat triangle with the fixed light, environment-mapped, in a texture window.
    quad(faces, 0, -10, -10, 20, 100, 0x80 | 0x10 | 0x08 | 0x02 | 0x20, 0x00808080);
    for (u32 k = 0; k < 4; k++) ram_write32(mesh_light_table + 8 * k + 4, 0x0101 * (k + 1));
    ram_write32(faces + 32, 0xE2012345);
    scratch(mesh_params::light_r, 2048);
    scratch(mesh_params::light_g, 1024);
    scratch(mesh_params::light_b, 4096);
    ASSERT_EQ(run(1), 1);
    gte_mtc2(ctx, 8, 0);
    gte_mtc2(ctx, 6, 0x00808080);
    gte_mtc2(ctx, 9, 2048);
    gte_mtc2(ctx, 10, 1024);
    gte_mtc2(ctx, 11, 4096);
    gte_execute(ctx, 0x680029);
    const u32 colour = gte_mfc2(ctx, 22);
    // Flat textured triangle: B = 7; then 0, E2000000, 0; the window packet after.
    EXPECT_EQ(ram_read32(prims + 4), 0x24000000u | colour);
    EXPECT_EQ(ram_read32(prims + 12), 0x12340101u);
    EXPECT_EQ(ram_read32(prims + 20), 0x00760202u);  // with the semi-transparency mode of flag 0x80
    EXPECT_EQ(ram_read32(prims + 28), 0x0303u);
    EXPECT_EQ(ram_read32(prims + 36), 0xE2000000u);
    const u32 q = prims + (7 + 4) * 4;
    EXPECT_EQ(ram_read32(prims) >> 24, 10u);
    EXPECT_EQ(ram_read32(q), 0x02000000u | (prims & 0xFFFFFF));
    EXPECT_EQ(ram_read32(q + 4), 0xE2012345u);
    EXPECT_EQ(ram_read32(ot + 0x64), q & 0xFFFFFF);
    EXPECT_EQ(ram_read32(primitive_pointer_word), (q + 12) & 0xFFFFFF);
    const auto packets = ot_walk(ctx, ot);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].prims.size(), 1u);
}

TEST_F(PreciseMeshDraw, DamagedFaceListsStayBounded) {
    // A record of size 0 counted four billion times, behind the plane: the
    // deferred faces stop at what the buffer can take.
    quad(faces, 0, -10, -10, 20, 100, 0x80, 0x00406080);
    ram_write32(faces, 0x80);  // size 0
    Vtx back{10, 10, 20, drawable | 0x80};
    vertex(24, back);
    ram_write32(mesh_prim_limit_word, prims + 100 + 200);
    ASSERT_EQ(run(0xFFFFFFFF), 1);
    const u32 end = ram_read32(primitive_pointer_word);
    EXPECT_GE(end, prims & 0xFFFFFF);
    EXPECT_LT(end, (prims + 200 + 60) & 0xFFFFFF);
    // A limit past the 24-bit pointer, a pointer near its top: no wrap into low memory.
    SetUp();
    ram_write32(primitive_pointer_word, 0xFFFFE0);
    ram_write32(mesh_prim_limit_word, 0xFFFFFFFF);
    quad(faces, 0, -10, -10, 20, 100);
    ram_write32(0, 0x11111111);
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(ram_read32(primitive_pointer_word), 0xFFFFE0u);
    EXPECT_EQ(ram_read32(0), 0x11111111u);
    // Vertex offsets and a table address past RAM, a huge skipped count of empty records.
    SetUp();
    ram_write32(mesh_vertex_table_word, 0x1F801000);
    quad(faces, 0xFFF0, -10, -10, 20, 100);
    ram_write32(faces + 36, 0);
    ASSERT_EQ(run(0xFFFFFFFF), 1);
    EXPECT_EQ(ram_read32(primitive_pointer_word), prims);
}
