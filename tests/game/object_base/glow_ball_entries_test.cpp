// The glow ball's entries are in the function table at their addresses with
// the natives that serve them.
#include <gtest/gtest.h>

#include <iterator>

#include "game/object_base/glow_ball.h"
#include "tests/game/startup/startup_machine.h"

TEST(GlowBallTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8004b08c, actor_multipart_effect_create},
        {0x8004b23c, actor_multipart_effect_destroy},
        {0x8004b2b8, actor_multipart_effect_update},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
