// The hand-off of the GPU's primitives to a hardware renderer, seen through a
// batcher that records what it is handed: precise positions from the vertex
// shadows and the projected-vertex table, depth, text marks and turns, and the
// widescreen narrowing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/gpu_hw_handoff.h"
#include "devices/gpu_pass_marks.h"
#include "devices/gpu_sink.h"
#include "devices/gpu_widescreen.h"
#include "runtime/gte_tables.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/replacement_hooks.h"
#include "tests/devices/gpu_test_util.h"

namespace {

struct Drawn {
    char kind;  // 'T' triangle, 'R' rectangle, 'L' line
    HwTriVertex v[3];
    HwPrim prim;
    s32 rect[4];
};
std::vector<Drawn> drawn;
bool depth_buffer = true;

const GpuHwTarget recorder{
    [](const HwTriVertex& a, const HwTriVertex& b, const HwTriVertex& c, const HwPrim& p, const DrawStateRecord&) {
        drawn.push_back(Drawn{'T', {a, b, c}, p, {}});
    },
    [](s32 x, s32 y, s32 w, s32 h, s32, s32, u8, u8, u32, const HwPrim& p, const DrawStateRecord&) {
        drawn.push_back(Drawn{'R', {}, p, {x, y, w, h}});
    },
    [](float x0, float y0, u32, float x1, float y1, u32, u8, const HwPrim& p, const DrawStateRecord&) {
        Drawn d{'L', {}, p, {}};
        d.v[0].x = x0;
        d.v[0].y = y0;
        d.v[1].x = x1;
        d.v[1].y = y1;
        drawn.push_back(d);
    },
    [] { return depth_buffer; },
};

constexpr u32 packet_at = 0x800b0000;

class GpuHwHandoff : public testing::Test {
protected:
    void SetUp() override {
        gpu_test_reset();
        gpu_sink.hw = &recorder;
        drawn.clear();
        depth_buffer = true;
        settings.font = 0;
        settings.texreplace = 0;
        gpu_ot_position = 0;
        shadow_tables_clear();
    }
    void TearDown() override {
        gpu_sink = gpu_sink_software();
        gpu_packet_tag = gpu_word_tag = gpu_ot_position = 0;
        settings_applied.aspect_factor = 1.0f;
        vertex_cache_enabled = 0;
        texdump_enabled = false;
        gpu_precise_cache_clear();
        gpu_squeeze_cache_clear();
    }
};

// Sends a packet's words as linked-list DMA does: each word tagged with the
// RAM offset it lies at, from the ordering-table position given.
void send(const std::vector<u32>& words, u32 at = packet_at, u32 ot_position = 20) {
    ram_write32(at, u32(words.size()) << 24 | 0xffffff);
    for (size_t i = 0; i < words.size(); i++) ram_write32(at + 4 + 4 * u32(i), words[i]);
    gpu_ot_position = ot_position;
    gpu_packet_tag = at & 0x1ffffc;
    for (size_t i = 0; i < words.size(); i++) {
        gpu_word_tag = (at + 4 + 4 * u32(i)) & 0x1ffffc;
        gpu_gp0_write(&cpu, words[i]);
    }
    gpu_packet_tag = gpu_word_tag = gpu_ot_position = 0;
}

// The vertex shadow of the i-th word of the packet at `at`.
void shadow(u32 at, u32 word_index, u32 raw, float x, float y, float w) {
    ram_word_shadow(at + 4 + 4 * word_index) = VertexShadow{raw, x, y, w};
}

// A flat untextured triangle's words and shadows for its three corners.
std::vector<u32> flat_triangle(const s32 (&c)[3][2], u32 colour = 0x404040) {
    return {0x20000000 | colour, xy(c[0][0], c[0][1]), xy(c[1][0], c[1][1]), xy(c[2][0], c[2][1])};
}

}  // namespace

TEST_F(GpuHwHandoff, ShadowedTrianglesDrawAtTheirFloatPositionsWithDepth) {
    gp0({0xE5000000 | (8u << 11) | 4});  // draw offset (4, 8)
    const s32 c[3][2] = {{-600, 10}, {500, 12}, {0, 200}};  // wider than the console draws
    const std::vector<u32> words = flat_triangle(c);
    shadow(packet_at, 1, words[1], -600.25f, 10.5f, 400.0f);
    shadow(packet_at, 2, words[2], 500.75f, 11.5f, 800.0f);
    shadow(packet_at, 3, words[3], 0.5f, 200.25f, 200.0f);
    send(words);
    ASSERT_EQ(drawn.size(), 1u);
    const Drawn& d = drawn[0];
    EXPECT_EQ(d.v[0].x, -596.25f);
    EXPECT_EQ(d.v[0].y, 18.5f);
    EXPECT_EQ(d.v[1].x, 504.75f);
    EXPECT_EQ(d.v[2].y, 208.25f);
    EXPECT_EQ(d.v[0].w, 0.5f);
    EXPECT_EQ(d.v[1].w, 1.0f);
    EXPECT_EQ(d.v[2].w, 0.25f);
    EXPECT_EQ(d.prim.ztest, 1);
    EXPECT_EQ(d.v[0].z, 400.0f);
    EXPECT_EQ(d.v[1].z, 800.0f);
}

TEST_F(GpuHwHandoff, DepthIsTestedOnlyForCompleteSetsFromTheOrderingTable) {
    struct Case {
        const char* what;
        bool semi;
        u32 ot_position;
        bool has_depth;
        float factor;
        bool all_shadowed;
        s32 ztest;
        float z0;
    };
    const Case cases[] = {
        {"opaque from entry 5", false, 20, true, 1.0f, true, 1, 300.0f},
        {"semi-transparent", true, 20, true, 1.0f, true, 2, 300.0f * 0.99f},
        {"entry 1", false, 4, true, 1.0f, true, 1, 300.0f},
        {"entry 4,091", false, 16364, true, 1.0f, true, 1, 300.0f},
        {"entry 4,092", false, 16368, true, 1.0f, true, 0, 0.0f},
        {"outside the tables", false, 0, true, 1.0f, true, 0, 0.0f},
        {"no depth buffer", false, 20, false, 1.0f, true, 0, 0.0f},
        {"a corner without shadow", false, 20, true, 1.0f, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawn.clear();
        gpu_precise_cache_clear();
        depth_buffer = c.has_depth;
        settings_applied.aspect_factor = c.factor;
        const s32 corners[3][2] = {{10, 10}, {40, 10}, {10, 40}};
        std::vector<u32> words = flat_triangle(corners);
        if (c.semi) words[0] |= 0x02000000;
        ram_word_shadow(packet_at + 16) = VertexShadow{};
        shadow(packet_at, 1, words[1], 10.25f, 10.25f, 300.0f);
        shadow(packet_at, 2, words[2], 40.25f, 10.25f, 600.0f);
        if (c.all_shadowed) shadow(packet_at, 3, words[3], 10.25f, 40.25f, 600.0f);
        send(words, packet_at, c.ot_position);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].prim.ztest, c.ztest);
        EXPECT_FLOAT_EQ(drawn[0].v[0].z, c.z0);
        if (!c.all_shadowed) {
            // An incomplete set: the corner without shadow stays integer, w 1.0 everywhere.
            EXPECT_EQ(drawn[0].v[2].x, 10.0f);
            EXPECT_EQ(drawn[0].v[2].y, 40.0f);
            for (const HwTriVertex& v : drawn[0].v) EXPECT_EQ(v.w, 1.0f);
        }
    }
}

TEST_F(GpuHwHandoff, IncompleteSetsAreSizeCulledAndNonFinitePositionsDropped) {
    const s32 wide[3][2] = {{-600, 10}, {500, 12}, {0, 200}};
    send(flat_triangle(wide));
    EXPECT_TRUE(drawn.empty()) << "integer corners 1,100 apart";

    // A shadow whose position is not a number drops its triangle; the quad's
    // other triangle draws.
    const std::vector<u32> quad = {0x28404040, xy(0, 0), xy(20, 0), xy(0, 20), xy(20, 20)};
    shadow(packet_at, 1, quad[1], NAN, 0.0f, 100.0f);
    send(quad);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].v[0].x, 20.0f);
}

TEST_F(GpuHwHandoff, CornersWithoutShadowTakeTheProjectionNearestInOrder) {
    // Two projections at the first corner's position, far apart in order; the
    // others were projected right after the second one.
    projected_vertex_record(xy(100, 100), 100.1f, 100.1f, 500.0f);  // serial 1
    for (int i = 0; i < 200; i++) projected_vertex_record(xy(900, 400), 0, 0, 1.0f);
    projected_vertex_record(xy(100, 100), 100.3f, 99.8f, 510.0f);  // serial 202
    projected_vertex_record(xy(140, 100), 140.4f, 100.4f, 520.0f);
    // The third corner's projection lies one pixel off its word: found at a
    // neighbour position and moved back by that offset.
    projected_vertex_record(xy(101, 141), 101.2f, 140.6f, 530.0f);
    const s32 c[3][2] = {{100, 100}, {140, 100}, {100, 140}};
    send(flat_triangle(c));
    ASSERT_EQ(drawn.size(), 1u);
    const Drawn& d = drawn[0];
    EXPECT_FLOAT_EQ(d.v[0].x, 100.3f);
    EXPECT_FLOAT_EQ(d.v[0].y, 99.8f);
    EXPECT_FLOAT_EQ(d.v[1].x, 140.4f);
    EXPECT_FLOAT_EQ(d.v[2].x, 100.2f);
    EXPECT_FLOAT_EQ(d.v[2].y, 139.6f);
    EXPECT_FLOAT_EQ(d.v[2].w, 1.0f);
    EXPECT_FLOAT_EQ(d.v[0].w, 510.0f / 530.0f);

    // A neighbour's projection more than 64 serials from the others is not taken.
    drawn.clear();
    gpu_precise_cache_clear();
    shadow_tables_clear();
    projected_vertex_record(xy(301, 301), 301.0f, 301.0f, 500.0f);  // serial 1
    for (int i = 0; i < 100; i++) projected_vertex_record(xy(900, 400), 0, 0, 1.0f);
    projected_vertex_record(xy(340, 300), 340.5f, 300.5f, 500.0f);
    projected_vertex_record(xy(300, 340), 300.5f, 340.5f, 500.0f);
    const s32 far[3][2] = {{300, 300}, {340, 300}, {300, 340}};
    send(flat_triangle(far));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].v[0].x, 300.0f);
    EXPECT_EQ(drawn[0].v[1].x, 340.5f);
    EXPECT_EQ(drawn[0].prim.ztest, 0);
}

TEST_F(GpuHwHandoff, UntexturedTrianglesOfAListShareARawWordsPosition) {
    const s32 a[3][2] = {{10, 10}, {50, 10}, {10, 50}};
    const std::vector<u32> first = flat_triangle(a);
    shadow(packet_at, 1, first[1], 10.4f, 10.4f, 100.0f);
    send(first);
    // The second triangle shares the first corner's word, with no shadow of its own.
    const s32 b[3][2] = {{10, 10}, {10, 50}, {60, 60}};
    send(flat_triangle(b), packet_at + 0x40);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].v[0].x, 10.4f);
    EXPECT_EQ(drawn[1].v[0].y, 10.4f);
    // The end of a long display list forgets it.
    gpu_list_start_reset();
    EXPECT_EQ(gpu_precise_cache_size(), 0u);
}

TEST_F(GpuHwHandoff, GameTextIsDrawnAsPixelArtAndTurned) {
    settings.font = 1;
    gpu_pass_marks.text_ranges.push_back({packet_at & 0x1ffffc, (packet_at & 0x1ffffc) + 0x40});
    // A textured quad of the string: u 16..23, v 32..39.
    const std::vector<u32> quad = {0x2C808080, xy(100, 50), 0x00002010, xy(108, 50), 0x00002017,
                                   xy(100, 58), 0x00002710, xy(108, 58), 0x00002717};
    shadow(packet_at, 1, quad[1], 100.5f, 50.5f, 100.0f);  // shadows do not apply to text
    send(quad);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].prim.smooth, 1);
    EXPECT_EQ(drawn[0].prim.box, 16u | 32u << 8 | 22u << 16 | 38u << 24);
    EXPECT_EQ(drawn[0].v[0].x, 100.0f);
    EXPECT_EQ(drawn[0].prim.ztest, 0);

    // Without the font setting: no pixel art, the whole box.
    settings.font = 0;
    drawn.clear();
    send(quad);
    EXPECT_EQ(drawn[0].prim.smooth, 0);
    EXPECT_EQ(drawn[0].prim.box, 16u | 32u << 8 | 23u << 16 | 39u << 24);

    // Turned a quarter about (90, 50): a corner 10 pixels right of the origin
    // ends 6.25 pixels below it.
    drawn.clear();
    gpu_pass_marks.text_transforms.push_back(
        {packet_at & 0x1ffffc, (packet_at & 0x1ffffc) + 0x40, 90.0f, 50.0f, float(M_PI / 2)});
    send(quad);
    EXPECT_NEAR(drawn[0].v[0].x, 90.0f, 1e-4);
    EXPECT_NEAR(drawn[0].v[0].y, 56.25f, 1e-4);
}

TEST_F(GpuHwHandoff, RectanglesNarrowedForWidescreenBecomeTwoTriangles) {
    gp0({0xE3000000, 0xE4000000 | (239u << 10) | 319});
    gpu_pass_marks.mark[0] = 0x1000;
    gpu_pass_marks.mark[1] = gpu_pass_marks.mark[3] = gpu_pass_marks.mark[4] = pass_not_reached;
    const u32 hud = 0x80001400;
    const std::vector<u32> sprite = {0x64808080, xy(150, 100), 0x00000000, (16u << 16) | 20};
    settings_applied.aspect_factor = 0.75f;
    send(sprite, hud);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, 'T');
    // About the middle (160): x 150..170 becomes 152.5..167.5.
    EXPECT_FLOAT_EQ(drawn[0].v[0].x, 152.5f);
    EXPECT_FLOAT_EQ(drawn[0].v[1].x, 167.5f);
    EXPECT_FLOAT_EQ(drawn[0].v[1].u, 20.0f);
    EXPECT_FLOAT_EQ(drawn[1].v[2].y, 116.0f);
    EXPECT_FLOAT_EQ(drawn[1].v[2].v, 16.0f);

    drawn.clear();
    settings_applied.aspect_factor = 1.0f;
    send(sprite, hud);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, 'R');
    EXPECT_EQ(drawn[0].rect[2], 20);
    EXPECT_EQ(drawn[0].prim.box, 0u | 0u << 8 | 19u << 16 | 15u << 24);
}

TEST_F(GpuHwHandoff, TexturesAreDumpedAndReplaced) {
    texdump_enabled = true;
    settings.texreplace = 1;
    static int dumps;
    static float asked[4];
    dumps = 0;
    replacement_hooks.texdump_texture = [](s32, u32, s32, s32, u32, const u16*) { dumps++; };
    replacement_hooks.texrepl_update = [](s32, s32, s32, s32, s32, float u0, float v0, float u1, float v1,
                                          const TextureWindow*, const u16*) {
        asked[0] = u0;
        asked[1] = v0;
        asked[2] = u1;
        asked[3] = v1;
        return 2;
    };
    send({0x24808080, xy(0, 0), 0x00000000, xy(8, 0), 0x00000008, xy(0, 8), 0x00000800});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(dumps, 1);
    EXPECT_EQ(drawn[0].prim.hd, 1);
    EXPECT_EQ(drawn[0].prim.font, 1);
    EXPECT_EQ(asked[2], 8.0f);
    EXPECT_EQ(asked[3], 8.0f);
    replacement_hooks = replacement_hooks_inert();
}

TEST_F(GpuHwHandoff, VertexMotionComesFromTheCache) {
    vertex_cache_enabled = 1;
    render_hooks.vertex_lookup = [](float x, float y, float w, float* px, float* py, float* pw) {
        *px = x - 2.0f;
        *py = y + 1.0f;
        *pw = w * 2.0f;
        return true;
    };
    const s32 c[3][2] = {{10, 10}, {40, 10}, {10, 40}};
    const std::vector<u32> words = flat_triangle(c);
    for (u32 k = 1; k <= 3; k++) shadow(packet_at, k, words[k], float(c[k - 1][0]), float(c[k - 1][1]), 100.0f);
    send(words);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].v[1].motion.dx, -2.0f);
    EXPECT_EQ(drawn[0].v[1].motion.dy, 1.0f);
    EXPECT_EQ(drawn[0].v[1].motion.w_ratio, 2.0f);
    render_hooks = render_hooks_inert();
}

TEST_F(GpuHwHandoff, LinesUsePrecisePositionsOnlyWhenBothEndsHaveThem) {
    const std::vector<u32> line = {0x40808080, xy(10, 10), xy(50, 20)};
    shadow(packet_at, 1, line[1], 10.5f, 10.25f, 100.0f);
    send(line);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].v[0].x, 10.0f);
    shadow(packet_at, 2, line[2], 49.5f, 20.25f, 100.0f);
    drawn.clear();
    send(line);
    EXPECT_EQ(drawn[0].v[0].x, 10.5f);
    EXPECT_EQ(drawn[0].v[1].x, 49.5f);
    EXPECT_EQ(drawn[0].prim.semi, 0);
}
