// Every routine of the game's side of the controllers at its address, and the
// cheat actions' entry copies.
#include <gtest/gtest.h>

#include "game/pad/cheat_codes.h"
#include "game/pad/controller_sampling.h"
#include "game/pad/pad_port_clear.h"
#include "game/pad/pad_vibrate.h"
#include "game/pad/port_records.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

#define DECLARE_COPY(owner, label) void owner##_at_##label(CpuContext* ctx);
cheat_code_input_LABELS(DECLARE_COPY, DECLARE_COPY)
#undef DECLARE_COPY

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

#define COPY_ENTRY(owner, label) {label, owner##_at_##label},
const Entry entries[] = {
    {0x8006fdfc, port_record_set},       {0x8006fe14, port_record_set_b},   {0x8006fe4c, controller_init},
    {0x8007001c, port_records_reset},    {0x80070074, port_face_flags_clear}, {0x800700b0, port_record_clear},
    {0x80070100, pad_table_clear},       {0x8007011c, pad_vibrate},         {0x80070288, pad_port_clear},
    {0x800702e0, button_entry_update},   {0x80070354, button_entry_record}, {0x80070410, button_entry_replay},
    {0x8007047c, pad_samples_update},    {0x800705f8, pad_sample_copy},     {0x800706b0, axis_convert},
    {0x80070748, controller_process},    {0x80076d44, cheat_code_clear},    {0x80076d6c, cheat_code_input},
    cheat_code_input_LABELS(COPY_ENTRY, COPY_ENTRY)
};
#undef COPY_ENTRY

}  // namespace

TEST(ControllerTable, EveryEntryAndEntryCopyIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(entries), 18u + 12);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
}
