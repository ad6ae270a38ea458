// Every entry of the engine routines is in the function table at its address,
// with the native that serves it.
#include <gtest/gtest.h>

#include "game/engine/block_clear.h"
#include "game/engine/cd_file.h"
#include "game/engine/frame_records.h"
#include "game/engine/frame_wait.h"
#include "game/engine/game_init.h"
#include "game/engine/game_reset.h"
#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/engine/startup_helpers.h"
#include "game/engine/voice_stream.h"
#include "game/engine/zeroed_alloc.h"
#include "tests/game/startup/startup_machine.h"

TEST(EngineTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8002fed8, heap_alloc_zeroed},     {0x8002ff34, game_free},
        {0x8002ff54, prim_limit_set},        {0x800662a0, voice_stream_service},
        {0x8006aed8, cd_setting_store},      {0x8006aee4, cd_archive_open},
        {0x8006b04c, cd_file_find},          {0x8006b234, cd_file_read},
        {0x8006b2a8, cd_sectors_read},       {0x8006b44c, cd_file_wait},
        {0x80071054, config_files_read},     {0x8007113c, config_files_load},
        {0x8007115c, object_list_destroy},   {0x800711d0, objects_destroy_all},
        {0x80071288, game_reset},            {0x800713e8, game_init},
        {0x80066458, vblank_callback},       {0x800664e4, frame_wait},
        {0x80066518, frame_wait_plain},      {0x8006654c, random_seed},
        {0x80066570, random_next},           {0x80068038, short_delay},
        {0x8006805c, display_offset_clear},  {0x80068084, display_init},
        {0x80068160, frame_begin},           {0x800681b8, display_flip},
        {0x800681fc, display_flip_vblank},   {0x8006b484, heap_fatal_stop},
        {0x8006b4b4, heap_free_insert},      {0x8006b5fc, heap_init},
        {0x8006b70c, heap_arena_bounds_set}, {0x8006b71c, heap_arena_gap},
        {0x8006b864, heap_alloc},            {0x8006bc20, heap_free},
        {0x8006bd14, heap_shrink},           {0x8006be38, heap_ref_set},
        {0x8006bebc, heap_ref_get},          {0x8006bef8, heap_block_size},
        {0x800713b4, fatal_message_exit},    {0x800717b8, block_clear},
        {0x80071a00, block_clear_tail},      {0x80071cb0, break_stub},
        {0x80071cc0, gp_restore},            {0x80071cd4, gp_save},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    // The tail's other entry points are reached only from block_clear.
    for (u32 a = 0x80071a08; a <= 0x80071c00; a += 8) EXPECT_EQ(function_map_lookup(a), nullptr) << std::hex << a;
}
