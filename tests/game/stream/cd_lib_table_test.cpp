// Every entry of the CD-ROM library's command issue, interrupts, start-up,
// waits and sector transfers is in the function table at its address, with
// the native that serves it; the interrupt handler's cases with their copies.
#include <gtest/gtest.h>

#include "tests/game/stream/cd_lib_machine.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry cd_lib_entries[] = {
    {0x80097b4c, cd_library_start},          {0x80097bd0, cd_sync_event_deliver},
    {0x80097bf8, cd_ready_event_deliver},    {0x80097c20, cd_read_end_event_deliver},
    {0x80097c4c, cd_last_status_get},        {0x80097c5c, cd_last_mode_get},
    {0x80097c6c, cd_last_command_get},       {0x80097c7c, cd_last_pos_get},
    {0x80097c88, cd_drive_start},            {0x80097cf4, cd_interface_reset_public},
    {0x80097d14, cd_debug_level_set},        {0x80097d28, cd_command_name_get},
    {0x80097d5c, cd_status_name_get},        {0x80097d90, cd_sync_wait_public},
    {0x80097db0, cd_ready_wait_public},      {0x80097dd0, cd_sync_callback_set},
    {0x80097de4, cd_ready_callback_set},     {0x80097df8, cd_command},
    {0x80097f34, cd_command_alt},            {0x80098068, cd_command_wait},
    {0x800981b4, cd_audio_mix_write_public}, {0x800981d4, cd_data_dma_read_public},
    {0x800981f4, cd_data_dma_start_public},  {0x80098214, cd_dma_callback_set},
    {0x80098238, cd_data_dma_wait_public},   {0x800983dc, cd_intr_handler},
    {0x80098938, cd_sync_wait},              {0x80098bb8, cd_ready_wait},
    {0x80098e80, cd_command_issue},          {0x8009928c, cd_audio_mix_write},
    {0x80099314, cd_interface_reset},        {0x800993e8, cd_audio_init},
    {0x800994d8, cd_handler_install},        {0x80099524, cd_drive_init},
    {0x80099704, cd_data_dma_wait},          {0x8009986c, cd_data_dma_read},
    {0x8009996c, cd_data_dma_start},         {0x80099a58, cd_test_param_count_set},
    {0x80099a64, cd_irq_service},            {0x8009ac34, cd_read_callback_set},
    {0x8009ac48, cd_read_flags_set},
};

const Entry cd_intr_copies[] = {
    {0x80098638, cd_intr_handler_at_0x80098638}, {0x80098738, cd_intr_handler_at_0x80098738},
    {0x80098784, cd_intr_handler_at_0x80098784}, {0x80098804, cd_intr_handler_at_0x80098804},
    {0x80098884, cd_intr_handler_at_0x80098884},
};

}  // namespace

TEST(CdLibTable, EveryEntryHasItsNativeAtItsAddress) {
    startup_reset();
    EXPECT_EQ(std::size(cd_lib_entries), 41u);
    for (const Entry& e : cd_lib_entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    for (const Entry& e : cd_intr_copies) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_NE(e.native, cd_intr_handler);
    }
}
