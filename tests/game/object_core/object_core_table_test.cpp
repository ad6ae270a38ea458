// The object core's entries are in the function table at their addresses with
// the natives that serve them, and the 32 addresses of the empty method all
// return at once, alike (the return and its delay slot: two instructions, four cycles).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "game/object_core/demo_data.h"
#include "game/object_core/empty_method.h"
#include "game/object_core/kill_voice.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_constants.h"
#include "game/object_core/object_fields.h"
#include "game/object_core/object_list_run.h"
#include "game/object_core/object_lists.h"
#include "game/object_core/object_removal.h"
#include "game/object_core/object_sprite.h"
#include "game/object_core/object_tint.h"
#include "game/object_core/object_update.h"
#include "game/object_core/quad.h"
#include "game/object_core/script_records.h"
#include "game/object_core/sprite.h"
#include "tests/game/startup/startup_machine.h"

namespace {

const u32 empty_method_addresses[] = {
    0x80022894, 0x8002bca0, 0x8002ff80, 0x8002ff88, 0x80032004, 0x8003200c, 0x800329c8, 0x8003a058,
    0x8003a118, 0x8003a13c, 0x8003a144, 0x8003c7ac, 0x800449ec, 0x80047db4, 0x8005dd38, 0x800622d8,
    0x80063994, 0x8006399c, 0x800639a4, 0x800639ac, 0x80068054, 0x8006f8bc, 0x8006f8c4, 0x8006fae4,
    0x8006faec, 0x8006faf4, 0x8006fafc, 0x800717b0, 0x80071ca8, 0x80077194, 0x8007c970, 0x80091590,
};

}  // namespace

TEST(ObjectCoreTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x800625ac, object_alloc_clear},
        {0x80062608, object_release},
        {0x80062628, object_root_ctor},
        {0x80062650, object_root_dtor},
        {0x800626c8, object_set_model},
        {0x800626f8, object_tint_fade},
        {0x80062858, object_tint_step},
        {0x80062924, world_object_ctor},
        {0x800629bc, world_object_dtor},
        {0x80062a38, object_list_link},
        {0x80062a64, object_list_unlink},
        {0x80062b0c, object_read_position},
        {0x80062b50, object_read_rotation},
        {0x80062b7c, object_sleep},
        {0x80062bf0, object_wake},
        {0x80062f0c, object_mark_remove},
        {0x80062f48, object_remove_pending},
        {0x80062f64, character_ctor},
        {0x80062fb8, character_dtor},
        {0x80063038, object_set_anim},
        {0x80063118, object_set_anim_loop},
        {0x80063164, object_anim_step},
        {0x8006325c, object_anim_passed_frame},
        {0x8006331c, object_model_prepare},
        {0x8006338c, object_update},
        {0x80063738, object_list_clear_flags},
        {0x80063770, object_list_run},
        {0x800638a4, dormant_list_run},
        {0x80063b5c, script_record_create},
        {0x80063bf0, script_records_clear},
        {0x80063c54, script_instance_find},
        {0x80063cc4, script_records_begin_pass},
        {0x80063cf0, script_records_end_pass},
        {0x80063d3c, script_records_run},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    for (u32 a : empty_method_addresses) EXPECT_EQ(function_map_lookup(a), empty_method) << std::hex << a;
    EXPECT_EQ(std::size(entries) + std::size(empty_method_addresses), 66u);
}

TEST(ObjectCoreTable, LightObjectsSpritesQuadsAndTheSmallRoutinesHaveTheirNatives) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x80032dc0, lobj_alloc},
        {0x80032e30, lobj_free},
        {0x80032e50, lobj_link},
        {0x80032e7c, lobj_unlink},
        {0x80032ed8, lobj_mark_remove},
        {0x80032ee4, lobj_set_position},
        {0x80032f04, lobj_random_velocity},
        {0x80032f7c, lobj_base_init},
        {0x80032fb8, lobj_base_destroy},
        {0x80032ffc, lobj_physics_step},
        {0x8003304c, lobj_list458_create},
        {0x80033090, lobj_list458_destroy},
        {0x800330f4, lobj_list434_create},
        {0x80033138, lobj_list434_destroy},
        {0x8003319c, sprite_base_create},
        {0x800331ec, sprite_base_destroy},
        {0x80033240, sprite_flags_set},
        {0x80033254, sprite_flags_clear},
        {0x80033268, sprite_flags_toggle},
        {0x8003327c, sprite_flags_test},
        {0x80033288, sprite_frame_speed_set},
        {0x80033290, sprite_size_set},
        {0x80033298, sprite_size_get},
        {0x800332a4, sprite_semi_transparent_set},
        {0x800332b8, sprite_semi_transparent_clear},
        {0x800332d0, sprite_grey_set},
        {0x800332fc, sprite_rgb_set},
        {0x80033330, sprite_rgb_get},
        {0x80033344, sprite_shrink_speed_set},
        {0x8003334c, sprite_fade_speed_set},
        {0x80033354, sprite_frames_set},
        {0x80033398, sprite_frames_by_index},
        {0x800333d0, sprite_frame_set},
        {0x800333f0, sprite_frame_advance},
        {0x80033430, sprite_frame_advance_wrap},
        {0x8003348c, sprite_frame_reverse_wrap},
        {0x800334ec, sprite_frame_random},
        {0x80033530, sprite_shrink_step},
        {0x80033590, sprite_fade_step},
        {0x80033688, lobj_list444_create},
        {0x800336d8, lobj_list444_destroy},
        {0x8003373c, lobj_list444_texture_from_table},
        {0x80033764, lobj_list444_texture_from_frames},
        {0x800337ac, lobj_list444_image_set},
        {0x800337b4, lobj_list444_texture_set},
        {0x800337e0, lobj_list444_corners_set},
        {0x8003384c, lobj_list444_flags_set},
        {0x80033860, lobj_list444_flags_clear},
        {0x80033874, lobj_list444_semi_transparent_set},
        {0x80033888, lobj_list444_semi_transparent_clear},
        {0x800338a0, lobj_list444_grey_set},
        {0x800338cc, lobj_list444_rgb_set},
        {0x80033900, quad_orient},
        {0x8005c8c4, kill_count_voice},
        {0x800622e0, object_core_constants_init},
        {0x800624d8, object_rot_z_set},
        {0x800624e0, object_rot_z_get},
        {0x800624ec, object_count_get},
        {0x800624f8, object_count_dec},
        {0x80062514, object_count_inc},
        {0x8006253c, object_countdown_get},
        {0x80062548, object_countdown_set},
        {0x80062554, object_short604_get},
        {0x80062c50, object_push_away},
        {0x80062d24, object_lock_bits},
        {0x80062d70, object_sprite_enable},
        {0x80062d84, object_sprite_remove},
        {0x80062dd8, object_sprite_update},
        {0x80063928, zero_vectors_init},
        {0x80063950, object_anim_speed_set},
        {0x80063958, object_anim_mark_before},
        {0x80063970, object_anim_mark_after},
        {0x800639b4, object_list_flag10_set},
        {0x800639c8, object_list_flag10_clear},
        {0x800639e8, object_flag40_clear},
        {0x800639fc, object_flag40_set},
        {0x80063a10, object_flag1_clear},
        {0x80063a24, object_flag1_set},
        {0x80063a38, demo_data_free},
        {0x80063a7c, demo_load_next},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    EXPECT_EQ(std::size(entries), 80u);
}

TEST(ObjectCoreTable, EveryEmptyMethodAddressReturnsAtOnceLeavingTheMachineAlone) {
    for (u32 a : empty_method_addresses) {
        CpuContext* ctx = startup_reset();
        for (u32 r = 1; r < 32; r++) ctx->r[r] = 0x1000 * r + 7;
        ctx->r[29] = 0x801fff00;
        ctx->r[31] = test_return;
        const CpuContext before = *ctx;
        call_mips(ctx, a);
        EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0) << std::hex << a;
        EXPECT_EQ(ctx->cycles - before.cycles, 4u) << std::hex << a;
    }
}
