// Every entry of the library's positions, reads and file search and of the
// XA streams and voice clips is in the function table at its address, with
// the native that serves it.
#include <gtest/gtest.h>

#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "game/stream/xa_stream.h"
#include "tests/game/stream/cd_lib_machine.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry entries[] = {
    {0x80098258, cd_sector_to_pos},    {0x8009835c, cd_pos_to_sector},       {0x8009a4bc, cd_read_ready_callback},
    {0x8009a71c, cd_read_dma_callback}, {0x8009a7e8, cd_read_start},         {0x8009a9d8, cd_read_abort},
    {0x8009aa6c, cd_read},             {0x8009ab6c, cd_read_sync},           {0x80099b3c, cd_file_search},
    {0x80099e14, cd_name_match},       {0x80099e34, cd_volume_load},         {0x8009a0f8, cd_dir_find},
    {0x8009a19c, cd_dir_load},         {0x8009a438, cd_search_read},         {0x8002fab4, xa_delay},
    {0x8002fad0, xa_mode_setup},       {0x8002fb18, xa_state_set},           {0x8002fb24, voice_level_set},
    {0x8002fb34, voice_volume_at},     {0x8002fbb4, xa_file_locate},         {0x8002fbe4, xa_stream_start},
    {0x8002fc64, voice_clip_request},  {0x8002fd2c, voice_clip_play},
};

}  // namespace

TEST(CdReadsTable, EveryEntryHasItsNativeAtItsAddress) {
    startup_reset();
    EXPECT_EQ(std::size(entries), 23u);
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
