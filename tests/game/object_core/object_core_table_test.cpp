// The object core's entries are in the function table at their addresses with
// the natives that serve them, and the 32 addresses of the empty method all
// return at once, alike (the return and its delay slot: two instructions, four cycles).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "game/object_core/empty_method.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_list_run.h"
#include "game/object_core/object_lists.h"
#include "game/object_core/object_removal.h"
#include "game/object_core/object_tint.h"
#include "game/object_core/object_update.h"
#include "game/object_core/script_records.h"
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
