// The puffs' and surface sprites' entries are in the function table at their
// addresses with the natives that serve them.
#include <gtest/gtest.h>

#include "game/object_base/puffs.h"
#include "tests/game/startup/startup_machine.h"

TEST(PuffsTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8004b428, attached_puff_create},   {0x8004b51c, attached_puff_destroy},
        {0x8004b570, attached_puff_update},   {0x8004b68c, trail_puff_create},
        {0x8004b744, trail_puff_destroy},     {0x8004b798, trail_puff_update},
        {0x8005c11c, attached_sprite_effect}, {0x8005c264, attached_sprite_destroy},
        {0x8005c2b8, attached_sprite_update},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
