// The entries of the force fields, the motion steps, gravity, the movement
// probe, the entry links, the player's movement step and the solid objects'
// contact are in the function table at their addresses with their natives.
#include <gtest/gtest.h>

#include <iterator>

#include "game/models/force_field.h"
#include "game/models/force_push.h"
#include "game/models/gravity.h"
#include "game/models/object_motion.h"
#include "game/models/player_collide.h"
#include "game/models/solid_contact.h"
#include "game/object_base/entry_links.h"
#include "game/object_base/free_motion.h"
#include "game/object_base/move_probe.h"
#include "tests/game/startup/startup_machine.h"

TEST(MotionTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8003a154, force_field_init},          {0x8003a188, force_field_destroy},
        {0x8003a214, force_field_set_origin},    {0x8003a21c, force_field_set_strength},
        {0x8003a228, force_field_set_direction}, {0x8003a274, force_field_set_radius},
        {0x8003a288, force_field_push_beam},     {0x8003a5cc, force_field_push_front},
        {0x8003a76c, force_field_push_sphere},   {0x8003a8b0, force_field_apply},
        {0x8003a9ac, force_fields_run},          {0x8003a9ec, force_field_base_destroy},
        {0x8003aa20, gravity_set},               {0x8003aac8, object_motion_step},
        {0x8004b9a4, object_free_motion_step},   {0x8004b8c8, object_remove_with_links},
        {0x8004b948, object_entry_links_activate}, {0x8004ba64, actor_move_probe},
        {0x8003bb60, object_contact_apply},        {0x8003c79c, object_mark_stood_on},
        {0x8003acb8, player_move_collide},
    };
    EXPECT_EQ(std::size(entries), 21u);
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
