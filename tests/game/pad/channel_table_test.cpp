// Every routine of the controller library's channel state machine, its
// configuration requests and tasks, and the game's request entries at its
// address.
#include <gtest/gtest.h>

#include "game/pad/pad_channel_machine.h"
#include "game/pad/pad_lib_init.h"
#include "game/pad/pad_request_builders.h"
#include "game/pad/pad_requests.h"
#include "game/pad/pad_tasks.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry entries[] = {
    {0x8009cb8c, pad_act_align_request}, {0x8009cbc4, pad_mode_request},    {0x8009cc0c, pad_act_buffer_set},
    {0x8009d85c, pad_act_buffer_store},  {0x8009d868, pad_request_set},     {0x8009d878, pad_probe_request},
    {0x8009d8fc, pad_probe_reply},       {0x8009da48, pad_desc_size},       {0x8009da80, pad_desc_setup},
    {0x8009db54, pad_desc_request},      {0x8009dbfc, pad_desc_reply},      {0x8009de70, pad_act_align_queue},
    {0x8009ded8, pad_req_act_map},       {0x8009def4, pad_act_map_build},   {0x8009dfbc, pad_mode_queue},
    {0x8009e054, pad_req_mode_set},      {0x8009e0a8, pad_mode_set_reply},  {0x8009e108, pad_req_config},
    {0x8009e128, pad_req_info},          {0x8009e13c, pad_req_mode_info},   {0x8009e15c, pad_req_act_info},
    {0x8009e17c, pad_req_comb_info},     {0x8009e19c, pad_req_4b},          {0x8009e79c, pad_lib_init},
    {0x8009e9bc, pad_channel_reset},     {0x8009ea80, pad_port_done},       {0x8009eb90, pad_port_post},
    {0x8009ef60, pad_channel_address},   {0x8009efdc, pad_channel_find},    {0x8009f05c, pad_task_words_init},
    {0x8009f090, pad_prepare},           {0x8009f240, pad_slot_done},       {0x8009f5c0, pad_frame_failed},
    {0x8009f87c, pad_task_check},
};

}  // namespace

TEST(PadChannelTable, EveryRoutineIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(entries), 34u);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
}
