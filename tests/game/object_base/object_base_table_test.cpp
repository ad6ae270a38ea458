// The spawner's, the object base's and the listed enemy's entries are in the
// function table at their addresses with the natives that serve them: 17
// routines and the 70 entry copies of their jump tables.
#include <gtest/gtest.h>

#include <iterator>

#include "game/object_base/listed_enemy_cmds.h"
#include "game/object_base/object_cmd.h"
#include "game/object_base/object_cmd_run.h"
#include "game/object_base/object_prop_cmd.h"
#include "game/object_base/object_vars.h"
#include "game/object_base/object_views.h"
#include "game/object_base/spawned_actor.h"
#include "game/object_base/value_codes.h"
#include "game/object_core/object_spawn.h"
#include "runtime/dispatch.h"
#include "tests/game/startup/startup_machine.h"

#define DECLARE_COPY(owner, label) void owner##_at_##label(CpuContext*);
#define NO_COPY(owner, label)
object_spawn_LABELS(DECLARE_COPY, NO_COPY)
value_by_index_LABELS(DECLARE_COPY, NO_COPY)
object_prop_cmd_run_LABELS(DECLARE_COPY, NO_COPY)
listed_enemy_prop_cmd_run_LABELS(DECLARE_COPY, NO_COPY)

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

#define COPY_ENTRY(owner, label) {label, owner##_at_##label},
const Entry entries[] = {
    {0x800641e8, object_spawn},
    {0x8004b800, spawned_actor_ctor},
    {0x8004b868, spawned_actor_dtor},
    {0x8004b914, difficulty_scale},
    {0x8004bd04, object_vars_alloc},
    {0x8004bd94, object_vars_free},
    {0x8004bdcc, object_var_set},
    {0x8004bdfc, object_var_get},
    {0x8004be90, object_cmd_step},
    {0x8004cf78, object_cmd_operand},
    {0x8004be30, object_cmd_skip_block},
    {0x8004bf3c, object_cmd_run},
    {0x8004d2b4, value_by_index},
    {0x8004d51c, object_in_player_view},
    {0x8004d590, player_in_object_view},
    {0x8004cfdc, object_prop_cmd_run},
    {0x8003cf3c, listed_enemy_prop_cmd_run},
    {0x8003d0f0, listed_enemy_value_get},
    {0x8003d12c, listed_enemy_param0_set},
    object_spawn_LABELS(COPY_ENTRY, NO_COPY)
    value_by_index_LABELS(COPY_ENTRY, NO_COPY)
    object_prop_cmd_run_LABELS(COPY_ENTRY, NO_COPY)
    listed_enemy_prop_cmd_run_LABELS(COPY_ENTRY, NO_COPY)
};

}  // namespace

TEST(ObjectBaseTable, EveryEntryHasItsNativeAtItsAddress) {
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    EXPECT_EQ(std::size(entries), 89u);
    // The labels without an entry of their own are no table entries.
    for (u32 a : {0x80064794u, 0x8004d2a0u}) EXPECT_EQ(function_map_lookup(a), nullptr) << std::hex << a;
}
