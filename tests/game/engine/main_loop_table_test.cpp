// The main function with its six run-end entries, the level run, the game
// update, the frame drawing and its position passes are in the function table
// at their addresses with the natives that serve them.
#include <gtest/gtest.h>

#include "game/engine/frame_draw.h"
#include "game/engine/game_frame.h"
#include "game/engine/game_main.h"
#include "game/engine/position_smoothing.h"
#include "tests/game/startup/startup_machine.h"

// The entry copies' natives, defined from the label list.
void game_main_at_0x80031264(CpuContext*);
void game_main_at_0x80031334(CpuContext*);
void game_main_at_0x800313a0(CpuContext*);
void game_main_at_0x800313b4(CpuContext*);
void game_main_at_0x800313c8(CpuContext*);
void game_main_at_0x80031424(CpuContext*);

TEST(MainLoopTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x80030d74, game_main},
        {0x80031264, game_main_at_0x80031264},
        {0x80031334, game_main_at_0x80031334},
        {0x800313a0, game_main_at_0x800313a0},
        {0x800313b4, game_main_at_0x800313b4},
        {0x800313c8, game_main_at_0x800313c8},
        {0x80031424, game_main_at_0x80031424},
        {0x80030ad4, game_frame},
        {0x8002ff90, game_update},
        {0x800307f0, frame_draw},
        {0x80030168, pos_blend},
        {0x8003032c, pos_record},
        {0x80030390, pos_restore},
        {0x800303f4, lobj_pos_blend},
        {0x800306d8, lobj_pos_record},
        {0x80030764, lobj_pos_restore},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    // The run loop, the front-end loop and the run-end jump are no entries.
    for (u32 a : {0x80030dcc, 0x80031190, 0x8003125c}) EXPECT_EQ(function_map_lookup(a), nullptr) << std::hex << a;
}
