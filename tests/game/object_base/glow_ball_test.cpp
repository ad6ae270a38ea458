// The glow ball: its creation with and without a glow part, its turn toward
// the target with the wrap of the differences and the rounding of small turn
// rates, its lifetime, and its destruction with the part.
#include <gtest/gtest.h>

#include <vector>

#include "game/lights/multipart.h"
#include "game/math/direction.h"
#include "game/object_base/glow_ball.h"
#include "game/object_core/lobj_core.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/actor_objects.h"

using namespace math_test;
namespace gb = glow_ball;

namespace {

constexpr u32 ball = 0x80140000, part = 0x80140100, part_class = 0x80180000;
constexpr u32 start = 0x80150000, target = 0x80150010, heading = 0x80150022;  // halfword-aligned

struct Recorded {
    u32 target, a0, a1, a2, a3;
    bool operator==(const Recorded&) const = default;
};

// lobj_alloc answers `part_block` (0: none) and the part's routines and
// lobj_set_position record their calls.
struct Doubles {
    std::vector<Recorded> calls;
};

void doubles_install(Doubles& d, u32 part_block) {
    seam_replace(lobj_alloc_addr, [part_block](CpuContext* c) {
        EXPECT_EQ(c->r[kit::a0], gb::part_size);
        c->r[kit::v0] = part_block;
    });
    for (u32 r : {multipart_base_init_addr, multipart_code_colour_set_addr, multipart_colour_set_all_addr,
                  multipart_row_colour_set_addr, multipart_points_set_odd_addr, multipart_points_set_even_addr,
                  multipart_row_set_addr, lobj_set_position_addr, lobj_free_addr})
        seam_replace(r, [&d, r](CpuContext* c) {
            d.calls.push_back({r, c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3]});
            c->r[kit::v0] = c->r[kit::a0];
        });
}

void create(CpuContext* ctx, u32 lifetime, u32 speed) {
    const u32 s = ctx->r[kit::sp];
    const u32 words[] = {lifetime, speed, 40, 0x1ff, 0x180, 0x7f, 10, 20, 30};
    for (u32 i = 0; i < 9; i++) ram_write32(s + 16 + 4 * i, words[i]);
    run(ctx, actor_multipart_effect_create_addr, ball, start, target, heading);
}

CpuContext* ball_machine() {
    CpuContext* ctx = math_machine();
    for (u32 i = 0; i < 0x200; i += 4) ram_write32(ball + i, 0);
    vec3_put(start, {units(1), units(2), units(3)});
    vec3_put(target, {units(1), units(2), units(503)});
    svec3_put(heading, {100, 200, 300});
    return ctx;
}

}  // namespace

TEST(GlowBall, CreateSetsTheBallAndItsGlowPart) {
    CpuContext* ctx = ball_machine();
    Doubles d;
    doubles_install(d, part);
    create(ctx, 0x10010, 7);
    EXPECT_EQ(ctx->r[kit::v0], ball);
    EXPECT_EQ(ram_read32(ball + 68), gb::ball_class);
    EXPECT_EQ(vec3_at(ball + gb::position), (V3{units(1), units(2), units(3)}));
    EXPECT_EQ(vec3_at(ball + gb::target), (V3{units(1), units(2), units(503)}));
    EXPECT_EQ(svec3_at(ball + gb::heading), (S3{100, 200, 300}));
    EXPECT_EQ(ram_read32(ball + gb::speed), 7u);
    EXPECT_EQ(ram_read16(ball + gb::lifetime), 0x10u);
    EXPECT_EQ(ram_read32(ball + gb::part), part);
    EXPECT_EQ(ram_read8(part + gb::part_kept), 1u);
    ASSERT_EQ(d.calls.size(), 8u);
    EXPECT_EQ(d.calls[0].target, multipart_base_init_addr);
    EXPECT_EQ(d.calls[0].a1, 4u);
    EXPECT_EQ(d.calls[0].a2, 1u);
    EXPECT_EQ(d.calls[1], (Recorded{multipart_code_colour_set_addr, part, 0xff, 0x80, 0x7f}));
    EXPECT_EQ(d.calls[2], (Recorded{multipart_colour_set_all_addr, part, 10, 20, 30}));
    EXPECT_EQ(d.calls[3], (Recorded{multipart_row_colour_set_addr, part, 0, 0, 0}));
    EXPECT_EQ(d.calls[4].target, multipart_points_set_odd_addr);
    EXPECT_EQ(d.calls[4].a1, 40u);
    EXPECT_EQ(d.calls[5].target, multipart_points_set_even_addr);
    EXPECT_EQ(d.calls[5].a1, 40u);
    EXPECT_EQ(d.calls[6].target, multipart_row_set_addr);
    EXPECT_EQ(d.calls[6].a1, 0u);
    EXPECT_EQ(d.calls[6].a2, 80u);
    EXPECT_EQ(d.calls[7].target, lobj_set_position_addr);
    EXPECT_EQ(d.calls[7].a0, part);
    EXPECT_EQ(d.calls[7].a1, ball + gb::position);
}

TEST(GlowBall, WithoutAGlowPartNothingIsWrittenThroughIt) {
    CpuContext* ctx = ball_machine();
    Doubles d;
    doubles_install(d, 0);
    ram_write8(gb::part_kept, 0x5a);
    create(ctx, 3, 7);
    EXPECT_EQ(ram_read32(ball + gb::part), 0u);
    EXPECT_EQ(ram_read16(ball + gb::lifetime), 3u);
    EXPECT_TRUE(d.calls.empty());
    run(ctx, actor_multipart_effect_update_addr, ball);
    EXPECT_TRUE(d.calls.empty());
    EXPECT_EQ(ram_read8(gb::part_kept), 0x5au);
}

TEST(GlowBall, LifetimeSixteenMovesSeventeenTimes) {
    CpuContext* ctx = ball_machine();
    Doubles d;
    doubles_install(d, part);
    create(ctx, 16, 2);
    u32 marked_on = 0;
    for (u32 u = 1; u <= 17 && marked_on == 0; u++) {
        run(ctx, actor_multipart_effect_update_addr, ball);
        if (ram_read8(ball + 63) != 0) marked_on = u;
    }
    EXPECT_EQ(marked_on, 17u);
    EXPECT_EQ(ram_read16(ball + gb::age), 17u);
}

TEST(GlowBall, TurnRatesFromTheWrappedDifferences) {
    struct Case {
        s32 dx, dy;
        S3 step;
    };
    const Case cases[] = {
        {2048, 0, {32, 0, 0}},
        {2049, 0, {-32, 0, 0}},
        {-2048, 2047, {-32, 31, 0}},
        {0, -2049, {0, 31, 0}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = ball_machine();
        Doubles d;
        doubles_install(d, part);
        create(ctx, 100, 2);
        run(ctx, direction_angles_addr, 0x80150040, ball + gb::position, ball + gb::target);
        const S3 aim = svec3_at(0x80150040);
        svec3_put(ball + gb::heading, {s16(aim.x - c.dx), s16(aim.y - c.dy), 0});  // raw differences
        run(ctx, actor_multipart_effect_update_addr, ball);
        EXPECT_EQ(svec3_at(ball + gb::turn_step), c.step) << c.dx << " " << c.dy;
    }
}

TEST(GlowBall, SmallTurnRatesRoundTowardMinusInfinityAndStop) {
    struct Case {
        s16 rate, after;
    };
    // On target (both differences 0) the turn rate becomes the step left from
    // before, then loses a quarter, then -1..1 become 0.
    for (Case c : {Case{-3, -2}, Case{-2, 0}, Case{-1, 0}, Case{1, 0}, Case{2, 2}, Case{3, 3}}) {
        CpuContext* ctx = ball_machine();
        Doubles d;
        doubles_install(d, part);
        create(ctx, 100, 2);
        run(ctx, direction_angles_addr, 0x80150040, ball + gb::position, ball + gb::target);
        const S3 aim = svec3_at(0x80150040);
        svec3_put(ball + gb::heading, {aim.x, aim.y, 77});
        svec3_put(ball + gb::turn, {500, 500, 0});
        svec3_put(ball + gb::turn_step, {c.rate, c.rate, 0});
        run(ctx, actor_multipart_effect_update_addr, ball);
        EXPECT_EQ(svec3_at(ball + gb::turn), (S3{c.after, c.after, 0})) << c.rate;
        EXPECT_EQ(svec3_at(ball + gb::heading).z, 77);
    }
}

TEST(GlowBall, DestroyTakesThePartAlong) {
    for (bool with_part : {true, false}) {
        CpuContext* ctx = ball_machine();
        Doubles d;
        doubles_install(d, with_part ? part : 0);
        actors::EntryLog log;
        actors::class_record_put(part_class, log);
        create(ctx, 5, 2);
        ram_write32(part + 68, part_class);
        d.calls.clear();
        run(ctx, actor_multipart_effect_destroy_addr, ball, 1);
        const std::vector<actors::EntryCall> part_destroyed =
            with_part ? std::vector<actors::EntryCall>{{part_class, 1, part, 3}} : std::vector<actors::EntryCall>{};
        EXPECT_EQ(log.of(1), part_destroyed);
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(d.calls[0].target, lobj_free_addr);
        EXPECT_EQ(d.calls[0].a0, ball);
    }
}
