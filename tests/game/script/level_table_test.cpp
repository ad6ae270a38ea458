// The level, trigger, script-object and camera-object entries are in the
// function table at their addresses with the natives that serve them.
#include <gtest/gtest.h>

#include <iterator>

#include "game/script/camera_object.h"
#include "game/script/level_entries.h"
#include "game/script/level_entry_reads.h"
#include "game/script/level_load.h"
#include "game/script/level_spawn.h"
#include "game/script/respawn_triggers.h"
#include "game/script/script_objects.h"
#include "game/script/script_random.h"
#include "runtime/dispatch.h"
#include "tests/game/startup/startup_machine.h"

TEST(LevelTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x80066088, level_entry_data},       {0x8006613c, level_entry_get},
        {0x80064180, entry_flags_has},        {0x800641b8, entry_flags_skip},
        {0x80063f4c, level_load},             {0x80065de8, level_spawn_initial},
        {0x80063f20, level_free},             {0x80063dd4, checkpoint_find},
        {0x80063e7c, checkpoint_start},       {0x8006fbb0, trigger_add},
        {0x8006fc00, trigger_dtor},           {0x8006fdc8, trigger_base_dtor},
        {0x8006fc84, object_park_far},        {0x8006fd18, triggers_respawn_near},
        {0x8006fb04, triggers_clear},         {0x8006fb60, triggers_destroy_all},
        {0x80076b78, script_obj_show},        {0x80076bc4, script_obj_hide},
        {0x80076c10, script_obj_create},      {0x80076ca8, script_obj_dtor},
        {0x80076d1c, script_obj_update},      {0x800772b8, camera_object_create},
        {0x8007741c, camera_object_dtor},     {0x80077490, camera_obj_value12_set},
        {0x8007749c, camera_obj_value1_set},  {0x800774a4, camera_obj_value2_set},
        {0x800774ac, camera_obj_value3_set},  {0x800774b4, camera_obj_value4_set},
        {0x80077624, camera_obj_mode_select}, {0x800774bc, object_chain_flag2_set},
        {0x800774ec, enemies_notify},         {0x800771f4, random2_seed},
        {0x80077218, random2_next},           {0x80077274, angle_delta},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    EXPECT_EQ(std::size(entries), 34u);
}
