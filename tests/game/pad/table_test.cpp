// Every routine of the controller library's interrupt-driven half at its
// address, and the five actuator-entry labels with their own natives.
#include <gtest/gtest.h>

#include "game/pad/pad_exchange.h"
#include "game/pad/pad_lib_state.h"
#include "game/pad/pad_payload.h"
#include "game/pad/pad_queries.h"
#include "game/pad/pad_steps.h"
#include "game/pad/pad_vblank.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

#define DECLARE_COPY(owner, label) void owner##_at_##label(CpuContext* ctx);
pad_mode_query_LABELS(DECLARE_COPY, DECLARE_COPY)
#undef DECLARE_COPY

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

#define COPY_ENTRY(owner, label) {label, owner##_at_##label},
const Entry entries[] = {
    {0x8009c7ac, pad_handler_ran},         {0x8009c7cc, pad_lib_start},
    {0x8009c7ec, pad_lib_stop},            {0x8009c80c, pad_port_is_multitap},
    {0x8009c858, pad_read},                {0x8009c918, pad_mode_query},
    {0x8009cae4, pad_act_group_query},     {0x8009cc5c, pad_ports_enable},
    {0x8009cd74, pad_handler_record_init}, {0x8009cda0, pad_vblank_check},
    {0x8009ce08, pad_vblank_handler},      {0x8009cf74, pad_handler_ran_inner},
    {0x8009cf88, pad_lib_start_inner},     {0x8009d054, pad_lib_stop_inner},
    {0x8009d098, pad_port_exchange_begin}, {0x8009d2ac, pad_port_exchange_step},
    {0x8009d374, pad_xfer_byte},           {0x8009d54c, pad_xfer_header_byte},
    {0x8009d780, pad_ack_wait_release},    {0x8009d810, pad_wait_rx},
    {0x8009e1bc, pad_step_select},         {0x8009e1fc, pad_step_command},
    {0x8009e2d4, pad_step_id},             {0x8009e394, pad_step_ready},
    {0x8009e420, pad_step_data},           {0x8009ebd4, pad_next_byte},
    {0x8009ece4, pad_channel_begin},       {0x8009f92c, pad_timeout_start},
    {0x8009f94c, pad_timeout_expired},
    pad_mode_query_LABELS(COPY_ENTRY, COPY_ENTRY)
};
#undef COPY_ENTRY

}  // namespace

TEST(PadLibTable, EveryEntryAndEntryCopyIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(entries), 29u + 5);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
}
