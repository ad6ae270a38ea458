// The movie stream's sector ring: slot records and data blocks that the
// sector handler fills in interrupt context and the reader takes whole frames
// from; the stream's set-up, range, stop and the drive's streaming read.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097b1c, stream_ring_set)
MIPS_FN(0x8009ac6c, cd_stream_read_start)
MIPS_FN(0x8009acf0, cd_stream_ready_callback)
MIPS_FN(0x8009ad1c, stream_ring_reset)
MIPS_FN(0x8009ad7c, stream_stop)
MIPS_FN(0x8009adfc, stream_frame_complete)
MIPS_FN(0x8009ae88, stream_resume_pos_get)
MIPS_FN(0x8009aeec, stream_setup)
MIPS_FN(0x8009af7c, stream_frame_free)
MIPS_FN(0x8009b02c, stream_slots_clear)
MIPS_FN(0x8009b06c, stream_frame_next)
MIPS_FN(0x8009b12c, stream_range_set)
MIPS_FN(0x8009b14c, stream_sector_handler)
MIPS_FN(0x8009ba68, stream_words_copy)
MIPS_FN(0x8009ba94, stream_dma_start)
MIPS_FN(0x8009c74c, stream_callback_a_set)
MIPS_FN(0x8009c760, stream_callback_b_set)
MIPS_FN(0x8009c774, stream_callback_c_set)
MIPS_FN(0x8009c788, stream_dma_callback_set)

namespace stream {

constexpr u32 frame_number = 0x80105810;
constexpr u32 next_sector = 0x80105814;
constexpr u32 mode = 0x80105818;
constexpr u32 deferred = 0x8010581c;
constexpr u32 channel_request = 0x80105820;
constexpr u32 start_frame = 0x80105824;
constexpr u32 channel = 0x80105828;
constexpr u32 last_sector_busy = 0x8010582c;
constexpr u32 source_index = 0x80105830;
constexpr u32 write_index = 0x80105834;
constexpr u32 frame_start = 0x80105838;
constexpr u32 read_index = 0x8010583c;
constexpr u32 source = 0x80105840;
constexpr u32 end_frame = 0x80105844;
constexpr u32 start_wait = 0x80105848;
constexpr u32 data_dest = 0x8010584c;
constexpr u32 ring_base = 0x80105850;
constexpr u32 slot_count = 0x80105854;
constexpr u32 data_only = 0x80105888;
constexpr u32 last_pos = 0x80107c90;
constexpr u32 last_frame = 0x80107c94;
constexpr u32 frame_callback = 0x80107ca0;
constexpr u32 end_callback = 0x80107ca4;
constexpr u32 slot_ptr = 0x80107ca8;
constexpr u32 callback_a = 0x80107cb8;
constexpr u32 callback_b = 0x80107cbc;
constexpr u32 callback_c = 0x80107cc0;
constexpr u32 outcome = 0x800fde54;

// Words holding register addresses.
constexpr u32 index_reg_ptr = 0x800fde0c;
constexpr u32 data_reg_ptr = 0x800fde14;
constexpr u32 reg3_ptr = 0x800fde18;
constexpr u32 delay_reg_ptr = 0x800fde1c;
constexpr u32 com_delay_ptr = 0x800fde20;
constexpr u32 dma_control_ptr = 0x800fde24;
constexpr u32 dma_interrupt_ptr = 0x800fde28;
constexpr u32 defer_channel_ptr = 0x800fde2c;
constexpr u32 dma3_channel_ptr = 0x800fde3c;

constexpr u32 dma_timeout_message = 0x800a4894;
constexpr u32 slot_bytes = 32;
constexpr u32 data_bytes = 2016;

}  // namespace stream
