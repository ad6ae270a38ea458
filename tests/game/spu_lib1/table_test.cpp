// Every entry of the sound chip library's first half is in the function table
// at its address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_init.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/spu_lib1/spu_transfer_flag.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry library_entries[] = {
    {0x800936dc, spu_bank_close},          {0x8009375c, spu_bank_open},
    {0x80093790, spu_bank_place_alloc},    {0x800937fc, spu_bank_open_at},
    {0x80093830, spu_bank_open_at},        {0x80093864, spu_bank_place_fixed},
    {0x8009386c, spu_bank_header_open},    {0x80093c4c, spu_bank_transfer},
    {0x80093d0c, spu_bank_transfer_wait},  {0x8009459c, spu_init},
    {0x800945bc, spu_init_mode},           {0x800946a4, spu_events_open},
    {0x8009471c, spu_hw_reset},            {0x8009499c, spu_dataport_write},
    {0x80094b5c, spu_dma_complete},        {0x80094c18, spu_ram_read_blocks},
    {0x80094cc0, spu_dma_control},         {0x80094f40, spu_ram_write},
    {0x80094fc4, spu_ram_read},            {0x80095028, spu_reg_set},
    {0x8009506c, spu_addr_convert},        {0x80095110, spu_reg_get},
    {0x8009514c, spu_dma_priority_set},    {0x800951a4, spu_dma_timing_write},
    {0x800951cc, spu_dma_timing_read},     {0x800951f4, spu_delay},
    {0x8009526c, spu_dma_callback_set},    {0x8009529c, spu_quit},
    {0x8009532c, spu_ram_table_init},      {0x8009538c, spu_ram_alloc},
    {0x8009565c, spu_ram_table_tidy},      {0x8009595c, spu_ram_free},
    {0x80095dec, spu_ram_in_use_from_bytes}, {0x80095e6c, spu_ram_in_use_from},
    {0x80096c4c, spu_transfer_write},      {0x80096cac, spu_transfer_addr_set},
    {0x80096d0c, spu_transfer_mode_set},   {0x80096d3c, spu_transfer_check},
    {0x80096dec, spu_transfer_pending_set}, {0x80096e14, spu_transfer_pending},
};

}  // namespace

TEST(SpuLibTable, EveryEntryIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(library_entries), 40u);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : library_entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
}
