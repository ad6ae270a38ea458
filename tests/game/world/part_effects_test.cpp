// A part's glow and cast shadow: the quad's corners around the ellipsoid's
// outline (and, for the shadow, flattened onto the receiving plane), the
// GTE vectors left for the precise hook, the ordering-table slot with its
// bias and clamp, the primitive's words, a full primitive area, and the
// entry hooks.
#include "game/world/part_effects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "game/engine/engine_words.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/render_hooks.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"

namespace {

using namespace world_test;

constexpr u32 part = 0x80140000;
constexpr u32 matrix = 0x80141000;
constexpr u32 texture = 0x80142000;
constexpr u32 plane_normal = 0x80143000;
constexpr u32 plane_point = 0x80143010;
constexpr u32 direction = 0x80143020;
constexpr u32 work = 0x800ee750;
constexpr u32 ret = 0x80001000;
constexpr u32 min_incidence = 0x800ff964;
constexpr u32 shadow_texture = 0x800ff408;

struct S3 {
    s32 x, y, z;
    bool operator==(const S3&) const = default;
};
void PrintTo(const S3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

S3 gte_vector(CpuContext* ctx, u32 k) {
    const u32 xy = gte_mfc2(ctx, gte_vxy0 + 2 * k);
    return {s16(xy), s16(xy >> 16), s16(gte_mfc2(ctx, gte_vz0 + 2 * k))};
}

// A box of half size 100 about the origin; the part at (0, 0, 1000) in front
// of a camera at the origin looking along +z (identity screen matrix).
CpuContext* effects_machine() {
    CpuContext* ctx = world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    ram_write32(world::camera_pointer, camera);
    for (u32 k = 4; k <= 12; k += 4) ram_write32(camera + k, 0);
    m3_put(camera + 116, identity);
    ram_write32(world::vertex_work_pointer, work);
    ram_write32(engine::prim_pointer, prims & 0x7fffffff);  // as the frame's start leaves it
    ram_write32(engine::prim_limit, (prims + 0x1000) & 0x7fffffff);
    gte_view_put(ctx);
    gte_ctc2(ctx, 30, 1024);  // ZSF4: OTZ = the mean depth
    for (u32 i = 0; i < 3; i++) {
        ram_write16(part + 20 + 4 * i, 100);
        ram_write16(part + 22 + 4 * i, u16(s16(-100)));
    }
    m3_put(matrix, identity);
    ram_write32(matrix + 20, 0);
    ram_write32(matrix + 24, 0);
    ram_write32(matrix + 28, 1000);
    const u8 t[12] = {0x10, 0x20, 0x34, 0x12, 0x00, 0x21, 0x6f, 0x00, 0x11, 0x40, 0x50, 0x60};
    for (u32 i = 0; i < 12; i++) ram_write8(texture + i, t[i]);
    ram_write32(shadow_texture, texture);
    return ctx;
}

void glow(CpuContext* ctx, u32 colour, u32 scale, s32 bias) {
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, u32(bias));
    ram_write32(ctx->r[kit::sp] + 20, texture);
    ctx->r[kit::a0] = part;
    ctx->r[kit::a1] = matrix;
    ctx->r[kit::a2] = colour;
    ctx->r[kit::a3] = scale;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, part_glow_draw_addr);
}

u32 prim_pointer_now() { return ram_read32(engine::prim_pointer); }

TEST(PartGlow, AQuadFacingTheCameraSizedByTheScale) {
    for (const u32 scale : {4096u, 8192u}) {
        SCOPED_TRACE(scale);
        CpuContext* ctx = effects_machine();
        glow(ctx, 0xff302010, scale, 0);
        const s32 e = s32(100 * scale / 4096);
        // V0 = c3, V1 = c1, V2 = c2 for the precise hook; c0 = V1 + V2 - V0.
        // (The ellipse's unit vectors carry the GTE's rounding: within 1.)
        const S3 want[3] = {{e, -e, 1000}, {e, e, 1000}, {-e, -e, 1000}};
        for (u32 k = 0; k < 3; k++) {
            const S3 v = gte_vector(ctx, k);
            EXPECT_NEAR(v.x, want[k].x, 1) << k;
            EXPECT_NEAR(v.y, want[k].y, 1) << k;
            EXPECT_EQ(v.z, want[k].z) << k;
        }
        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0].entry, 1000u);
        EXPECT_EQ(chain[0].address & 0x00ffffff, prims & 0x00ffffff);
        const u32 p = prims;
        EXPECT_EQ(ram_read32(p + 4), 0x2e302010u);  // the colour's top byte never reaches the command
        // Corners c0..c3 at +8, +16, +24, +32: c0 left and below, c3 right and above.
        const s16 x0 = s16(ram_read16(p + 8)), y0 = s16(ram_read16(p + 10));
        const s16 x3 = s16(ram_read16(p + 32)), y3 = s16(ram_read16(p + 34));
        EXPECT_NEAR(x0 + x3, 512, 1);
        EXPECT_NEAR(y0 + y3, 240, 1);
        EXPECT_LT(x0, x3);
        EXPECT_GT(y0, y3);  // screen y grows downward
        EXPECT_NEAR(x3 - 256, 256.0 * e / 1000, 1.0);
        EXPECT_EQ(ram_read32(p + 8), ram_read32(work));
        EXPECT_EQ(ram_read32(p + 32), ram_read32(work + 24));
        EXPECT_EQ(prim_pointer_now(), (prims + 40) & 0x7fffffff);
    }
}

TEST(PartGlow, TexturesAndAdditiveBlending) {
    CpuContext* ctx = effects_machine();
    glow(ctx, 0x00405060, 4096, 0);
    const u32 p = prims;
    EXPECT_EQ(ram_read8(p + 3), 9u);
    EXPECT_EQ(ram_read8(p + 7), 0x2eu);
    EXPECT_EQ(ram_read16(p + 12), 0x2010u);                // u0, v0
    EXPECT_EQ(ram_read16(p + 14), 0x1234u);                // clut
    EXPECT_EQ(ram_read8(p + 20), 0xffu);                   // u1 0 - 1 wraps
    EXPECT_EQ(ram_read8(p + 21), 0x21u);
    EXPECT_EQ(ram_read16(p + 22), (0x006fu & 0xff9f) | 0x20);  // additive
    EXPECT_EQ(ram_read8(p + 28), 0x11u);
    EXPECT_EQ(ram_read8(p + 29), 0x3fu);
    EXPECT_EQ(ram_read8(p + 36), 0x4fu);
    EXPECT_EQ(ram_read8(p + 37), 0x5fu);
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 1u);
    ASSERT_EQ(chain[0].prims.size(), 2u);
    EXPECT_TRUE(chain[0].prims[0].flags.textured);
    EXPECT_TRUE(chain[0].prims[0].flags.semi);
}

TEST(PartGlow, TheBiasMovesTheSlotAndEveryOverflowEndsInTheLast) {
    struct Case {
        s32 bias;
        u32 entry;
    };
    const Case cases[] = {{5, 1005}, {3095, 4095}, {3096, 4095}, {-1000, 0}, {-1001, 4095}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bias);
        CpuContext* ctx = effects_machine();
        glow(ctx, 0, 4096, c.bias);
        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0].entry, c.entry);
    }
}

TEST(PartGlow, TheQuadGoesFirstInItsSlot) {
    CpuContext* ctx = effects_machine();
    glow(ctx, 0, 4096, 0);
    glow(ctx, 0, 4096, 0);
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].address & 0x00ffffff, (prims + 40) & 0x00ffffff);
    EXPECT_EQ(chain[1].address & 0x00ffffff, prims & 0x00ffffff);
}

TEST(PartGlow, AFullPrimitiveAreaDrawsNothing) {
    CpuContext* ctx = effects_machine();
    ram_write32(engine::prim_pointer, (prims + 0x1000 - 32) & 0x7fffffff);
    glow(ctx, 0, 4096, 0);
    EXPECT_EQ(prim_pointer_now(), (prims + 0x1000 - 32) & 0x7fffffff);
    EXPECT_TRUE(ot_walk(ctx, ot).empty());
}

// ---- The cast shadow -------------------------------------------------------------

void shadow_put(S3 n, S3 g, s32 plane_y, s32 min_h) {
    ram_write16(direction, u16(n.x));
    ram_write16(direction + 2, u16(n.y));
    ram_write16(direction + 4, u16(n.z));
    ram_write16(plane_normal, u16(g.x));
    ram_write16(plane_normal + 2, u16(g.y));
    ram_write16(plane_normal + 4, u16(g.z));
    ram_write32(plane_point, 0);
    ram_write32(plane_point + 4, u32(plane_y * 4096));
    ram_write32(plane_point + 8, u32(1000 * 4096));
    ram_write32(min_incidence, u32(min_h));
}

void shadow(CpuContext* ctx, u32 colour) {
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, direction);
    ram_write32(ctx->r[kit::sp] + 20, colour);
    ctx->r[kit::a0] = part;
    ctx->r[kit::a1] = matrix;
    ctx->r[kit::a2] = plane_normal;
    ctx->r[kit::a3] = plane_point;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, part_cast_shadow_draw_addr);
}

TEST(PartCastShadow, TheOutlineIsFlattenedOntoThePlane) {
    struct Case {
        const char* what;
        S3 n;
    };
    const Case cases[] = {{"straight down", {0, 4096, 0}}, {"slanted", {2458, 3277, 0}}, {"slanted in z", {0, 3277, -2458}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = effects_machine();
        shadow_put(c.n, {0, 4096, 0}, -150, 0);
        shadow(ctx, 0xaa0a0b0c);
        // Every corner lies on the plane y = -150, camera-relative.
        const S3 v0 = gte_vector(ctx, 0), v1 = gte_vector(ctx, 1), v2 = gte_vector(ctx, 2);
        for (const S3& v : {v0, v1, v2}) EXPECT_NEAR(v.y, -150, 2) << v.x << " " << v.z;
        const S3 c0{v1.x + v2.x - v0.x, v1.y + v2.y - v0.y, v1.z + v2.z - v0.z};
        EXPECT_NEAR(c0.y, -150, 3);
        // The quad has an area: its corners differ.
        EXPECT_NE(v1, v2);
        EXPECT_NE(v0, c0);
        const u32 p = prims;
        EXPECT_EQ(ram_read32(p + 4), 0x2e0a0b0cu);
        EXPECT_EQ(ram_read16(p + 22), (0x006fu & 0xff9f) | 0x40);  // subtractive
        EXPECT_EQ(ot_walk(ctx, ot).size(), 1u);
    }
}

TEST(PartCastShadow, IncidenceAndSideDecideWhetherItIsDrawn) {
    struct Case {
        const char* what;
        s32 plane_y, min_h;
        bool drawn;
    };
    // N straight down meets G = up-the-axis with h = 4096.
    const Case cases[] = {
        {"h at the threshold", -150, 4096, true},
        {"h one below", -150, 4097, false},
        {"centre on the plane", 0, 0, true},
        {"centre one unit beyond the plane", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = effects_machine();
        shadow_put({0, 4096, 0}, {0, 4096, 0}, c.plane_y, c.min_h);
        for (u32 k = 0; k < 4; k++) ram_write32(work + 8 * k, 0xdeadbeef);
        shadow(ctx, 0);
        EXPECT_EQ(ot_walk(ctx, ot).size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(prim_pointer_now(), (c.drawn ? prims + 40 : prims) & 0x7fffffff);
        if (!c.drawn) EXPECT_EQ(ram_read32(work), 0xdeadbeefu);
    }
}

TEST(PartCastShadow, AnUnsignedMaximumAndAZeroWidthBox) {
    // y maximum 0xFFF0 counts as 65,520 (read signed it would be -16): the
    // centre moves to y 32,710, on the drawn side of a plane at 32,700 only
    // when read unsigned. A zero-width x draws with the console's quotient
    // for the extent and does not trap.
    CpuContext* ctx = effects_machine();
    shadow_put({0, 4096, 0}, {0, 4096, 0}, 32700, 0);
    ram_write16(part + 24, 0xfff0);
    shadow(ctx, 0);
    EXPECT_EQ(prim_pointer_now(), (prims + 40) & 0x7fffffff);

    ctx = effects_machine();
    shadow_put({0, 4096, 0}, {0, 4096, 0}, -150, 0);
    ram_write16(part + 20, 0);
    ram_write16(part + 22, 0);
    shadow(ctx, 0);
    EXPECT_EQ(prim_pointer_now(), (prims + 40) & 0x7fffffff);
    EXPECT_EQ(ctx->r[kit::ra], ret);
}

// ---- The entry hooks ---------------------------------------------------------------

TEST(PartEffects, TheHooksCanDrawInsteadOrRunTheRoutineUnderAGuard) {
    for (const bool glow_routine : {true, false}) {
        SCOPED_TRACE(glow_routine ? "glow" : "shadow");
        // A hook that takes the drawing over: nothing of the routine runs.
        CpuContext* ctx = effects_machine();
        shadow_put({0, 4096, 0}, {0, 4096, 0}, -150, 0);
        auto hook = [](CpuContext*) { return 1; };
        if (glow_routine) render_hooks.precise_world_draw_b = hook; else render_hooks.precise_world_draw_a = hook;
        glow_routine ? glow(ctx, 0, 4096, 0) : shadow(ctx, 0);
        EXPECT_EQ(prim_pointer_now(), prims & 0x7fffffff);
        EXPECT_TRUE(ot_walk(ctx, ot).empty());

        // A hook that runs the routine through the dispatcher under its guard
        // and then moves the quad's first corner: the routine's quad plus the fix.
        ctx = effects_machine();
        shadow_put({0, 4096, 0}, {0, 4096, 0}, -150, 0);
        static bool inside;
        static u32 routine;
        inside = false;
        routine = glow_routine ? part_glow_draw_addr : part_cast_shadow_draw_addr;
        auto guarded = [](CpuContext* c) {
            if (inside) return 0;
            inside = true;
            const u32 ra_was = c->r[kit::ra];
            call_mips(c, routine);
            c->r[kit::ra] = ra_was;
            inside = false;
            ram_write16(prims + 8, 7);
            return 1;
        };
        if (glow_routine) render_hooks.precise_world_draw_b = guarded; else render_hooks.precise_world_draw_a = guarded;
        glow_routine ? glow(ctx, 0, 4096, 0) : shadow(ctx, 0);
        EXPECT_EQ(prim_pointer_now(), (prims + 40) & 0x7fffffff);
        EXPECT_EQ(ram_read16(prims + 8), 7u);
        EXPECT_EQ(ot_walk(ctx, ot).size(), 1u);
        render_hooks = render_hooks_inert();
    }
}

}  // namespace
