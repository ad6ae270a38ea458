// The player's routines are in the function table at their addresses with
// the natives that serve them.
#include <gtest/gtest.h>

#include <iterator>

#include "game/player/body_turn.h"
#include "game/player/player.h"
#include "game/player/player_airborne.h"
#include "game/player/player_checks.h"
#include "game/player/player_engage.h"
#include "game/player/player_ground_point.h"
#include "game/player/player_hit.h"
#include "game/player/player_input.h"
#include "game/player/player_push.h"
#include "game/player/player_update.h"
#include "game/player/used_object.h"
#include "runtime/dispatch.h"
#include "tests/game/startup/startup_machine.h"

TEST(PlayerTable, EveryRoutineHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8005c5c0, player_create},          {0x8005c7c0, player_remove},
        {0x8005e9e4, player_anim_reset},      {0x8005dd84, player_weapons_destroy},
        {0x8005cb1c, player_read_directions}, {0x8005ea1c, player_try_state_16},
        {0x8005ea80, player_try_state_32},    {0x8005eaf0, player_try_state_512},
        {0x8005eb60, player_try_state_1024},  {0x8005ed30, player_try_state_256},
        {0x8005f00c, player_jump},            {0x8005f124, player_fall_start},
        {0x8005f1b0, player_land},            {0x8005ebd0, player_try_engage_a},
        {0x8005ec7c, player_try_engage_b},    {0x8005eedc, player_try_attach},
        {0x8005f300, player_ledge_grab},      {0x80061d80, engage_mark_a},
        {0x80062034, engage_mark_b},          {0x8005f470, player_ground_point_update},
        {0x8005ddf0, player_hit},             {0x8005e708, player_kill},
        {0x8005e90c, player_death_camera},    {0x8005dd40, player_mark_removed},
        {0x8005e07c, player_push_away},       {0x8005e154, player_push_sideways},
        {0x8005f688, player_update},          {0x80061d8c, used_object_trigger},
        {0x80062044, used_object_push},       {0x80061a78, body_turn},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    EXPECT_EQ(std::size(entries), 30u);
}
