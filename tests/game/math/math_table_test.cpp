// Every entry of the maths and utility routines is in the function table at
// its address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/math/angles.h"
#include "game/math/area_damage.h"
#include "game/math/cordic.h"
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
#include "tests/game/startup/startup_machine.h"

TEST(MathTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x800665cc, vec3_rotate_y},           {0x80066658, vec3_rotate_y_units},
        {0x800666dc, vec3_normalize},          {0x800667cc, sine_scale},
        {0x8006689c, distance_3d},             {0x80066918, distance_xz},
        {0x8006696c, distance_approx},         {0x80066a8c, angle_cos_approx},
        {0x80066b8c, direction_angles},        {0x80066cf0, angle_step3},
        {0x80066dfc, target_find_by_heading},  {0x80066f38, target_find_for_aim},
        {0x80067184, object_find_in_radius},   {0x80067250, area_damage_chain},
        {0x80067338, objects_signal_area_damage}, {0x8006737c, area_damage_clear},
        {0x80067388, area_damage_post},        {0x800675c8, vec3_sine_ease},
        {0x800676cc, sine_ease},               {0x80067724, string_compare_nocase},
        {0x80067808, string_copy},             {0x8006782c, angle_to_point_diff},
        {0x80067930, angle_acos},              {0x80067e18, shuffle_u16},
        {0x80067e9c, sound_attenuation},       {0x8006bf04, vec3_length},
        {0x8006bf8c, vec3_length_sq},          {0x8006bffc, vec3_normalize_in_place},
        {0x8006c05c, vec3_zero_small},         {0x8006c0b8, vec3_add_to},
        {0x8006c0fc, vec3_sub_from},           {0x8006c140, vec3_mul_by},
        {0x8006c190, vec3_div_by},             {0x8006c1e8, vec3_shift_right_by},
        {0x8006c22c, vec3_shift_left_by},      {0x8006c270, vec3_decay},
        {0x8006c2c0, vec3_equal},              {0x8006c304, vec3_differ},
        {0x8006c34c, vec3_add},                {0x8006c3ac, vec3_sub},
        {0x8006c40c, vec3_scale},              {0x8006c47c, vec3_scale_lhs},
        {0x8006c4ec, vec3_div_scalar},         {0x8006c564, vec3_shift_right},
        {0x8006c5c4, vec3_shift_left},         {0x8006c624, svec3_wrap},
        {0x8006c64c, svec3_zero_small},        {0x8006c6b4, svec3_length},
        {0x8006c730, svec3_add_to},            {0x8006c774, svec3_sub_from},
        {0x8006c7b8, svec3_mul_by},            {0x8006c808, svec3_div_by},
        {0x8006c860, svec3_shift_right_by},    {0x8006c8a4, svec3_shift_left_by},
        {0x8006c8e8, svec3_decay},             {0x8006c938, svec3_equal},
        {0x8006c97c, svec3_differ},            {0x8006c9c4, svec3_angle_diff},
        {0x8006cac8, svec3_add},               {0x8006cb28, svec3_sub},
        {0x8006cb88, svec3_scale},             {0x8006cbf8, svec3_scale_lhs},
        {0x8006cc68, svec3_div_scalar},        {0x8006cce0, svec3_shift_right},
        {0x8006cd40, svec3_shift_left},        {0x80085b54, isqrt_table},
        {0x8008702c, cordic_rotate},
    };
    startup_reset();
    EXPECT_EQ(std::size(entries), 67u);
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
