// The whole call sequence of every maths routine that calls others: callee,
// return address and arguments, in order. Callees that call further are
// replaced by small doubles where their own calls would only repeat another
// test's sequence.
#include <gtest/gtest.h>

#include "game/engine/random.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/math/area_damage.h"
#include "game/math/direction.h"
#include "game/math/distances.h"
#include "game/math/isqrt_table.h"
#include "game/math/sound_attenuation.h"
#include "game/math/string_utils.h"
#include "game/math/svec3_ops.h"
#include "game/math/target_search.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/math/view_easing.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 vec_a = 0x800a1000, vec_b = 0x800a1020, vec_c = 0x800a1040, vec_r = 0x800a1060;
constexpr u32 actor_base = 0x80100000;
constexpr u32 actor_at(u32 n) { return actor_base + n * actor_size; }

// direction_angles answering a fixed triple and distance.
void directions_answer(s16 pitch, s16 heading, u32 distance) {
    seam_replace(direction_angles_addr, [=](CpuContext* c) {
        svec3_put(c->r[a0], {pitch, heading, 0});
        c->r[v0] = distance;
    });
}

}  // namespace

TEST(CallSequences, LengthsAndDistances) {
    CpuContext* ctx = math_machine();
    const u32 sp0 = ctx->r[sp];
    struct Case {
        const char* what;
        u32 addr, x, y, z;
        CallTrace calls;
    };
    const Case cases[] = {
        {"svec3_length", svec3_length_addr, vec_r, 0, 0, {traced_call(isqrt_table_addr, 0x8006c720, {25})}},
        {"vec3_length", vec3_length_addr, vec_a, 0, 0, {traced_call(isqrt_table_addr, 0x8006bf7c, {169})}},
        {"vec3_normalize", vec3_normalize_addr, vec_r + 16, vec_a, 0,
         {traced_call(isqrt_table_addr, 0x80066758, {169})}},
        {"vec3_normalize_in_place", vec3_normalize_in_place_addr, vec_a, 0, 0,
         {traced_call(vec3_length_addr, 0x8006c010, {vec_a}), traced_call(isqrt_table_addr, 0x8006bf7c, {169})}},
        {"distance_3d", distance_3d_addr, vec_a, vec_b, 0, {traced_call(isqrt_table_addr, 0x80066908, {4 + 4 + 81})}},
        {"distance_xz", distance_xz_addr, vec_a, vec_b, 0, {traced_call(isqrt_table_addr, 0x8006695c, {4 + 81})}},
        {"angle_cos_approx", angle_cos_approx_addr, vec_a, vec_b, vec_c,
         {traced_call(distance_approx_addr, 0x80066ab4, {vec_a, vec_b}),
          traced_call(distance_approx_addr, 0x80066ac4, {vec_c, vec_b})}},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, {units(3), units(4), units(12)});
        vec3_put(vec_b, {units(1), units(2), units(3)});
        vec3_put(vec_c, {units(-1), units(2), units(4)});
        svec3_put(vec_r, {3, 4, 0});
        call_trace_start();
        run(ctx, c.addr, c.x, c.y, c.z);
        CallTrace expected{traced_call_by_address(c.addr, test_return, {c.x, c.y, c.z})};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(call_trace(), expected) << c.what;
        EXPECT_EQ(ctx->r[sp], sp0) << c.what;
    }
}

TEST(CallSequences, TargetSearches) {
    CpuContext* ctx = math_machine();
    const u32 sp0 = ctx->r[sp];
    const u32 point = vec_a, aim = vec_b;
    for (u32 i = 0; i < 3; i++) actor_place(actor_at(i), {units(s32(i)), 0, units(-1000)});
    ram_write16(actor_at(1) + actor::flags, 0x50);  // pending removal: not looked at
    chain_link({actor_at(0), actor_at(1), actor_at(2)});
    directions_answer(0, 0, 1000);
    svec3_put(aim, {0, 0, 0});

    ram_write32(sp0 + 16, 512);
    ram_write32(sp0 + 20, 0);
    call_trace_start();
    run(ctx, target_find_by_heading_addr, point, aim, actor_at(0), 3000);
    const u32 triple_h = sp0 - 56 + 16;
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(target_find_by_heading_addr, test_return),
                                traced_call(direction_angles_addr, 0x80066e7c, {triple_h, point, actor_at(0) + 4}),
                                traced_call(direction_angles_addr, 0x80066e7c, {triple_h, point, actor_at(2) + 4}),
                            }));

    ram_write32(sp0 + 16, 100);
    ram_write32(sp0 + 20, 100);
    ram_write32(sp0 + 24, 3);
    ram_write32(sp0 + 28, 0);
    ram_write32(sp0 + 32, actor_at(0));
    call_trace_start();
    run(ctx, target_find_for_aim_addr, vec_r, point, aim, 3000);
    const u32 f = sp0 - 96;
    CallTrace expected{traced_call_by_address(target_find_for_aim_addr, test_return)};
    for (u32 i : {0u, 2u}) {
        expected.push_back(traced_call(vec3_scale_addr, 0x80066fe8, {f + 40, actor_at(i) + 104, sp0 + 24}));
        expected.push_back(traced_call(vec3_add_addr, 0x80066ff8, {f + 24, actor_at(i) + 4, f + 40}));
        expected.push_back(traced_call(direction_angles_addr, 0x80067008, {f + 16, point, f + 24}));
    }
    EXPECT_EQ(call_trace(), expected);

    ram_write16(actor_at(0) + actor::radius, 1);
    ram_write16(actor_at(2) + actor::radius, 5000);
    ram_write32(sp0 + 16, 0);
    call_trace_start();
    run(ctx, object_find_in_radius_addr, 0, point, vec_r, actor_at(0));
    const u32 g = sp0 - 56;
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(object_find_in_radius_addr, test_return),
                                traced_call(vec3_sub_addr, 0x800671ec, {g + 16, point, actor_at(0) + 4}),
                                traced_call(vec3_length_addr, 0x800671f4, {g + 16}),
                                traced_call(isqrt_table_addr, 0x8006bf7c),
                                traced_call(vec3_sub_addr, 0x800671ec, {g + 16, point, actor_at(2) + 4}),
                                traced_call(vec3_length_addr, 0x800671f4, {g + 16}),
                                traced_call(isqrt_table_addr, 0x8006bf7c),
                            }));
}

TEST(CallSequences, AreaDamage) {
    CpuContext* ctx = math_machine();
    const u32 sp0 = ctx->r[sp];
    constexpr u32 record = 0x800a1100, hit_fn = 0x80050000;
    ram_write16(record + 48, 12);
    ram_write32(record + 52, hit_fn);
    seam_replace(hit_fn, [](CpuContext*) {});
    seam_replace(vec3_length_addr, [](CpuContext* c) { c->r[v0] = 0; });
    for (u32 i = 0; i < 2; i++) {
        actor_place(actor_at(i), {0, 0, 0}, 0);
        ram_write32(actor_at(i) + object_class_record, record);
    }
    chain_link({actor_at(0), actor_at(1)});
    ram_write32(sp0 + 16, actor_at(0));
    ram_write32(sp0 + 20, 0);
    call_trace_start();
    run(ctx, area_damage_chain_addr, 30, 0x44, vec_a, 100);
    const u32 t = sp0 - 64 + 16;
    CallTrace expected{traced_call_by_address(area_damage_chain_addr, test_return)};
    for (u32 i = 0; i < 2; i++) {
        expected.push_back(traced_call(vec3_sub_addr, 0x800672a0, {t, vec_a, actor_at(i) + 4}));
        expected.push_back(traced_call(vec3_length_addr, 0x800672a8, {t}));
        expected.push_back(traced_call_by_address(hit_fn, 0x800672f0, {actor_at(i) + 12, 30, mathw::area_damage_source, 0x44}));
    }
    EXPECT_EQ(call_trace(), expected);

    ram_write32(mathw::area_count, 0);
    ram_write32(mathw::enemy_list, actor_at(0));
    ram_write32(mathw::list_5dc, 0);
    ram_write32(sp0 + 16, 1);
    call_trace_start();
    run(ctx, area_damage_post_addr, vec_a, 1, 2, 3);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(area_damage_post_addr, test_return),
                                traced_call(objects_signal_area_damage_addr, 0x80067440, {actor_at(0)}),
                                traced_call(objects_signal_area_damage_addr, 0x80067450, {0}),
                            }));
}

TEST(CallSequences, ShuffleViewEasingAndSound) {
    CpuContext* ctx = math_machine();
    const u32 sp0 = ctx->r[sp];
    call_trace_start();
    run(ctx, shuffle_u16_addr, vec_r, 3);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(shuffle_u16_addr, test_return),
                                traced_call(random_next_addr, 0x80067e58, {3}),
                                traced_call(random_next_addr, 0x80067e58, {3}),
                                traced_call(random_next_addr, 0x80067e58, {3}),
                            }));

    directions_answer(0, 0, 10);
    actor_place(actor_at(0), {0, 0, 0}, 0);
    actor_place(actor_at(1), {0, 0, units(-10)}, 0);
    ram_write32(sp0 + 16, 100);
    call_trace_start();
    run(ctx, angle_to_point_diff_addr, actor_at(0), actor_at(1), 5, 5);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(angle_to_point_diff_addr, test_return),
                                traced_call(direction_angles_addr, 0x80067858,
                                            {sp0 - 48 + 16, actor_at(0) + 4, actor_at(1) + 4}),
                            }));

    call_trace_start();
    run(ctx, vec3_sine_ease_addr, vec_r, vec_a, vec_b, 300);
    const u32 e = sp0 - 160;
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(vec3_sine_ease_addr, test_return),
                                traced_call(vec3_sub_addr, 0x80067620, {e + 32, vec_b, vec_a}),
                                traced_call(vec3_scale_addr, 0x80067634, {e + 48, e + 32, e + 16}),
                                traced_call(vec3_div_scalar_addr, 0x80067648, {e + 64, e + 48, e + 20}),
                                traced_call(vec3_scale_addr, 0x8006765c, {e + 80, e + 64, e + 16}),
                                traced_call(vec3_div_scalar_addr, 0x80067670, {e + 96, e + 80, e + 24}),
                                traced_call(vec3_add_addr, 0x80067684, {e + 112, vec_a, e + 96}),
                            }));

    actor_place(actor_at(2), {units(100), 0, units(200)}, 0);
    ram_write32(mathw::camera_list, actor_at(2));
    vec3_put(vec_c, {units(1100), 0, units(-300)});
    seam_replace(geom_atan2_addr, [](CpuContext* c) { c->r[v0] = 0; });
    call_trace_start();
    run(ctx, sound_attenuation_addr, vec_c, 256, 12000);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(sound_attenuation_addr, test_return),
                                traced_call(distance_approx_addr, 0x80067ee4, {vec_c, sp0 - 56 + 16}),
                                traced_call(geom_atan2_addr, 0x80067f60, {u32(units(-500)), u32(units(1000))}),
                            }));
}
