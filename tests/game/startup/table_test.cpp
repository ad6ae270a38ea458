// Every entry of the start-up code is in the function table at its address,
// with the native that serves it.
#include <gtest/gtest.h>

#include "game/startup/bios_stubs.h"
#include "game/startup/card_kpatch.h"
#include "game/startup/card_lib.h"
#include "game/startup/dir_first.h"
#include "game/startup/dma_irq.h"
#include "game/startup/entry.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/intr_ops.h"
#include "game/startup/pad_kpatch.h"
#include "game/startup/pad_lib.h"
#include "game/startup/picture.h"
#include "game/startup/vsync_irq.h"
#include "game/startup/vsync_wait.h"
#include "tests/game/startup/startup_machine.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry startup_entries[] = {
    {0x80010028, picture_rle_load},       {0x80010074, picture_rle_unpack},
    {0x80010138, picture_raw_load},       {0x80010184, picture_buffers_free},
    {0x800101cc, picture_show},           {0x8001024c, resident_files_load},
    {0x80085e0c, bios_card_fs_init},      {0x80085e1c, bios_warm_boot},
    {0x80085e2c, bios_event_open},        {0x80085e3c, bios_event_close},
    {0x80085e4c, bios_event_test},        {0x80085e5c, bios_event_enable},
    {0x80085e6c, critical_enter},         {0x80085e7c, critical_leave},
    {0x80085e8c, bios_file_open},         {0x80085e9c, bios_file_read},
    {0x80085eac, bios_file_write},        {0x80085ebc, bios_file_close},
    {0x80085ecc, bios_file_format},       {0x80085edc, bios_file_next},
    {0x80085eec, dir_first},              {0x80086088, dir_first_device_hook},
    {0x8008618c, bios_file_first},        {0x8008619c, sdk_entry},
    {0x80086244, init_list_run},          {0x800862b4, fini_list_run},
    {0x8008631c, bios_heap_init},         {0x8008632c, vsync_wait},
    {0x800864a4, vsync_wait_until},       {0x8008653c, bios_pad_autoack_set},
    {0x8008654c, bios_rcnt_autoack_set},  {0x8008655c, intr_callbacks_init},
    {0x8008658c, intr_handler_set},       {0x800865bc, dma_callback_set},
    {0x800865ec, vsync_callback_set},     {0x80086620, vsync_callback_slot_set},
    {0x80086650, intr_callbacks_stop},    {0x80086680, intr_callbacks_restart},
    {0x800866b0, intr_state_get},         {0x800866c0, intr_mask_get},
    {0x800866d8, intr_mask_set},          {0x800866f0, intr_op_init},
    {0x80086758, intr_resume},            {0x800867c8, intr_dispatch},
    {0x80086998, intr_op_handler_set},    {0x80086ae0, intr_op_stop},
    {0x80086b80, intr_op_restart},        {0x80086bf8, words_clear},
    {0x80086c24, bios_cd_remove},         {0x80086c3c, bios_exception_return},
    {0x80086c4c, bios_exit_default_set},  {0x80086c5c, bios_exit_custom_set},
    {0x80086c6c, vsync_irq_start},        {0x80086cc4, vsync_irq_handler},
    {0x80086d30, vsync_op_callback_set},  {0x80086d5c, words_clear},
    {0x80086d8c, dma_irq_start},          {0x80086dd8, dma_irq_handler},
    {0x80086f58, dma_op_callback_set},    {0x80087004, words_clear},
    {0x80087c9c, bios_cache_flush},       {0x8008af8c, bios_gpu_command},
    {0x8008bf34, bios_puts},              {0x8008bf4c, bios_setjmp},
    {0x8008bf5c, bios_strcmp},            {0x8008bf6c, bios_strcpy},
    {0x8008bf7c, bios_memcpy},            {0x8008bf8c, bios_rand},
    {0x8008bf9c, bios_printf},            {0x8008c83c, bios_strlen},
    {0x8008c84c, bios_memchr},            {0x8009525c, bios_event_deliver},
    {0x8009531c, bios_event_disable},     {0x80096a7c, bios_event_wait},
    {0x8009a4ac, bios_strncmp},           {0x8009d83c, bios_irq_handler_add},
    {0x8009d84c, bios_irq_handler_remove}, {0x8009f04c, bios_bzero},
    {0x8009f9ec, bios_card_info},         {0x8009f9fc, bios_card_load_dir},
    {0x8009fa0c, card_clear_new_flag},    {0x8009fa4c, bios_card_sector_write},
    {0x8009fa5c, bios_card_new_allow},    {0x8009fa6c, card_lib_init},
    {0x8009fad8, card_lib_start},         {0x8009fb10, card_lib_stop},
    {0x8009fb3c, pad_lib_active_set},     {0x8009fb48, pad_lib_active_get},
    {0x8009fb58, pad_lib_init_start},     {0x8009fbe8, pad_lib_init_8009fbe8},
    {0x8009fc78, pad_lib_start_8009fc78}, {0x8009fca8, pad_lib_stop_8009fca8},
    {0x8009fce0, pad_irq_handler_add},    {0x8009fd58, pad_irq_handler_remove},
    {0x8009fd90, pad_irq_body},           {0x8009fdf8, pad_irq_test},
    {0x8009fe3c, bios_pad_init},          {0x8009fe4c, bios_pad_start},
    {0x8009fe5c, bios_pad_stop},          {0x8009fe6c, bios_pad_init_start},
    {0x8009fe7c, pad_kernel_call_a},      {0x8009fe90, pad_kernel_call_b},
    {0x8009fea4, pad_kpatch_driver},      {0x8009ff1c, pad_kpatch_clear},
    {0x8009ff8c, bios_card_init},         {0x8009ff9c, bios_card_start},
    {0x8009ffac, bios_card_stop},         {0x8009ffbc, card_kcode_ctrl_write},
    {0x8009ffe8, card_kcode_ack_wait},    {0x800a002c, card_kcode_jump},
    {0x800a0040, card_kcode_call},        {0x800a0054, card_kpatch_exception},
    {0x800a00e8, card_kpatch_driver},     {0x800a0158, card_kcode_copy},
    {0x800a018c, card_kpatch_stop},
};

}  // namespace

TEST(StartupTable, EveryEntryHasItsNativeAtItsAddress) {
    startup_reset();
    EXPECT_EQ(std::size(startup_entries), 115u);
    for (const Entry& e : startup_entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    // The resume point is an entry of its own, not the initialiser's start.
    EXPECT_NE(function_map_lookup(0x80086758), function_map_lookup(0x800866f0));
}
