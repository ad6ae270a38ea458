// The projected sprite's hook and the shot line's run-and-fix hook, against
// the projection computed here; the shot line's routine is a double at its
// address that calls the hook first, as its translation will.
#include "tests/render/precise_lobj_fixture.h"

#include "render/precise_effect_hooks.h"
#include "runtime/dispatch.h"
#include "runtime/host.h"
#include "runtime/test_seam.h"

using namespace lobj_fixture;

namespace {

constexpr u32 sprite = 0x80100000;
constexpr u32 quad = 0x800b0000;

// The sprite's centre in 20.12 with fractions; negative ones floor downward.
constexpr s32 centre[3] = {1600 * 4096 + 2048, -250 * 4096 - 1229, -1200 * 4096 - 2867};

}  // namespace

TEST_F(PreciseLobj, SpritesMoveOntoThePreciseCentreKeepingTheRoutinesOffsets) {
    const double floored[3] = {1600, -251, -1201};
    // The routine's integer centre and its corners 20 left and right, 10 up and down.
    const u32 c = u32(u16(s16(157))) | u32(u16(s16(101))) << 16;
    const s16 dx[4] = {-20, 20, -20, 20}, dy[4] = {-10, -10, 10, 10};
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        write_vec3(sprite + 20, centre);
        ram_write8(sprite + 16, 1);
        fill_prims(quad, 40);
        for (u32 i = 0; i < 4; i++)
            ram_write32(quad + 8 + 8 * i, u32(u16(s16(157 + dx[i]))) | u32(u16(s16(101 + dy[i]))) << 16);
        ram_write32(ctx->r[29] + 88, c);
        ctx->r[5] = quad | 0x80000000;
        ctx->r[19] = sprite;
        render_hooks.precise_sprite3d(ctx);
        const Screen e = project(floored, xs);
        for (u32 i = 0; i < 4; i++)
            expect_vertex(quad + 8 + 8 * i, e.x + dx[i] * xs, e.y + dy[i], e.depth, "corner " + std::to_string(i));
        // In 16:9 the corners 20 either side of the centre lie 15 either side.
        EXPECT_NEAR(ram_word_shadow(quad + 16).x - ram_word_shadow(quad + 8).x, 40.0 * xs, 1e-3);
        EXPECT_NEAR(ram_word_shadow(quad + 24).y - ram_word_shadow(quad + 8).y, 20.0, 1e-3);
        EXPECT_EQ(ram_read32(quad + 12), 0xA500000Cu);
    }
    // The record's switch off, or a centre at the camera: the routine's quad stands.
    ram_write8(sprite + 16, 0);
    fill_prims(quad, 40);
    render_hooks.precise_sprite3d(ctx);
    expect_untouched(quad, 40, "switch off");
    ram_write8(sprite + 16, 1);
    const s32 at_camera[3] = {1500 * 4096, -300 * 4096, -2000 * 4096};
    write_vec3(sprite + 20, at_camera);
    render_hooks.precise_sprite3d(ctx);
    expect_untouched(quad, 40, "at the camera");
    // With the software renderer neither.
    write_vec3(sprite + 20, centre);
    gpu_set_renderer(0, 1);
    render_hooks.precise_sprite3d(ctx);
    expect_untouched(quad, 40, "software renderer");
}

namespace {

constexpr u32 effect = 0x80104000;
constexpr s32 line_a[3] = {1600 * 4096, -250 * 4096, -1200 * 4096};
constexpr s32 line_b[3] = {1700 * 4096 + 999, -200 * 4096, -1000 * 4096 + 300};

struct ShotDouble {
    u32 written = 28;
    int bodies = 0;
};

// The routine: the hook first, then a gouraud line of integer corners and
// 8 more bytes at the primitive pointer; sp and ra left changed.
void install_shot(ShotDouble& d) {
    seam_replace(shot_effect_draw_addr, [&d](CpuContext* c) {
        if (render_hooks.precise_actor_draw_a(c)) return;
        d.bodies++;
        const u32 p = ram_read32(primitive_pointer_word);
        for (u32 i = 0; i < d.written; i += 4) ram_write32(p + i, 0xA5000000u | i);
        ram_write32(primitive_pointer_word, p + d.written);
        c->r[29] -= 0x40;
        c->r[31] = 0x80025fff;
    });
}

}  // namespace

TEST_F(PreciseLobj, TheShotLineIsProjectedAgainAfterItsRoutineRan) {
    host.emulated_frame_count = [] { return u64(3); };
    write_vec3(effect + 24, line_a);
    write_vec3(effect + 108, line_b);
    ShotDouble d;
    install_shot(d);
    const u32 sp = ctx->r[29];
    struct Case {
        const char* what;
        u32 written;
        s32 near;
        bool stored;
    };
    const Case cases[] = {
        {"28 bytes", 28, 0, true},
        {"32 bytes", 32, 0, false},
        {"20 bytes", 20, 0, false},
        {"an end nearer than the near depth", 28, 5000, false},
    };
    for (float xs : {1.0f, 0.75f}) {
        set_factor(xs);
        for (const Case& c : cases) {
            d = ShotDouble{c.written};
            ram_write32(near_depth_word, u32(c.near));
            ram_write32(primitive_pointer_word, quad);
            ctx->r[4] = effect;
            ctx->r[29] = sp;
            ctx->r[31] = 0x80012340;
            call_mips(ctx, shot_effect_draw_addr);
            EXPECT_EQ(d.bodies, 1) << c.what;
            EXPECT_EQ(ctx->r[29], sp) << c.what;
            EXPECT_EQ(ctx->r[31], 0x80012340u) << c.what;
            if (!c.stored) {
                for (u32 i = 0; i < c.written; i += 4)
                    EXPECT_EQ(ram_read32(quad + i), 0xA5000000u | i) << c.what << " +" << i;
                continue;
            }
            const Screen e0 = project_fixed(line_b, xs), e1 = project_fixed(line_a, xs);
            expect_vertex(quad + 8, e0.x, e0.y, e0.depth, c.what);
            expect_vertex(quad + 16, e1.x, e1.y, e1.depth, c.what);
            EXPECT_EQ(ram_read32(quad + 12), 0xA500000Cu);
        }
    }
    // The software renderer: the hook answers 0 and the routine's body runs once.
    gpu_set_renderer(0, 1);
    d = ShotDouble{};
    ram_write32(primitive_pointer_word, quad);
    call_mips(ctx, shot_effect_draw_addr);
    EXPECT_EQ(d.bodies, 1);
    EXPECT_EQ(ram_read32(quad + 8), 0xA5000008u);
    seam_clear();
}
