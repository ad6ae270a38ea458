// Every entry of the model-set routines is in the function table at its
// address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/models/model_file.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_lookups.h"
#include "game/models/model_sets.h"
#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "tests/game/startup/startup_machine.h"

TEST(ModelsTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8006dfa0, model_sets_init},        {0x8006e050, object_model_item},
        {0x8006e080, model_lookup},           {0x8006e0d0, model_object_find},
        {0x8006e148, object_model_id},        {0x8006e178, resource_create},
        {0x8006e1ec, resource_remove},        {0x8006e278, resource_find},
        {0x8006e2c4, resource_iter_start},    {0x8006e2dc, resource_iter_next},
        {0x8006e360, model_file_tail},        {0x8006e394, model_set_drop_resources},
        {0x8006e414, resources_collect},      {0x8006e4a0, model_set_unpack},
        {0x8006ebf4, world_set_link},         {0x8006ecac, world_set_unlink},
        {0x8006ed70, model_set_find},         {0x8006edd4, model_set_release_by_name},
        {0x8006ee2c, model_sets_reset},       {0x8006ee94, model_set_release},
        {0x8006ef74, model_sets_sweep},       {0x8006f004, world_sets_release},
        {0x8006f048, sprite_frames_register}, {0x8006f164, sprite_frames_find},
        {0x8006f238, load_entry_name_build},  {0x8006f29c, model_set_declare},
        {0x8006f4d0, model_slot_index},       {0x8006f500, model_load_queue_run},
        {0x8006f7d8, model_set_load},
    };
    EXPECT_EQ(std::size(entries), 29u);
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
