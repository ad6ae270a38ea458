// RAM words of the game's graphics library: its state record, its work areas
// in the uninitialised data, and the texts it prints. Words marked "game data"
// come with the executable's initialised data; the library only reads them.
#pragma once
#include "runtime/types.h"

namespace gpulib {

constexpr u32 video_mode = 0x800fce4c;  // 0 NTSC, 1 PAL
constexpr u32 lib_ident = 0x800fce64;  // game data; its address is printed by the full reset
constexpr u32 driver_table = 0x800fcea4;  // game data: address of the 16 driver operations
constexpr u32 trace_print = 0x800fcea8;  // game data: the trace print function
constexpr u32 gpu_kind = 0x800fceac;  // u8: 0, 1 or 2
constexpr u32 queue_mode = 0x800fcead;  // u8: 0 runs every operation at once
constexpr u32 trace_level = 0x800fceae;  // u8
constexpr u32 display_mode_extra = 0x800fceaf;  // u8: sets bit 7 of the display-mode word
constexpr u32 vram_width_limit = 0x800fceb0;  // s16
constexpr u32 vram_height_limit = 0x800fceb2;  // s16
constexpr u32 done_pending = 0x800fceb4;
constexpr u32 done_callback = 0x800fceb8;
constexpr u32 current_draw_env = 0x800fcebc;  // 92 bytes
constexpr u32 current_display_env = 0x800fcf18;  // 20 bytes
constexpr u32 width_by_kind = 0x800fcf2c;  // game data: 3 words
constexpr u32 height_by_kind = 0x800fcf38;  // game data: 3 words
constexpr u32 vram_copy_packet = 0x800fcf44;  // 5 words; tag and command are game data
constexpr u32 ot_end_tail_packet = 0x800fcf58;  // game data: 5 words
constexpr u32 ot_end_packet = 0x800fcf6c;  // tag + 4 command words (game data)
constexpr u32 display_ranges = 0x800fcf80;  // game data: 10 x {u16 start, u16 end}
constexpr u32 display_steps = 0x800fcfa8;  // game data: 5 bytes
constexpr u32 gp0_port = 0x800fcfb0;  // game data: register addresses from here on
constexpr u32 gp1_port = 0x800fcfb4;
constexpr u32 dma2_madr = 0x800fcfb8;
constexpr u32 dma2_bcr = 0x800fcfbc;
constexpr u32 dma2_chcr = 0x800fcfc0;
constexpr u32 dma6_madr = 0x800fcfc4;
constexpr u32 dma6_bcr = 0x800fcfc8;
constexpr u32 dma6_chcr = 0x800fcfcc;
constexpr u32 dma_dpcr = 0x800fcfd0;
constexpr u32 queue_head = 0x800fcfd4;
constexpr u32 queue_tail = 0x800fcfd8;
constexpr u32 mask_saved_add = 0x800fcfdc;
constexpr u32 mask_saved_run = 0x800fcfe0;
constexpr u32 mask_saved_reset = 0x800fcfe4;
constexpr u32 timeout_deadline = 0x800fcfe8;
constexpr u32 timeout_polls = 0x800fcfec;

// The part of the record that a full reset clears.
constexpr u32 reset_area = 0x800fceac;
constexpr u32 reset_area_bytes = 128;

// Work areas in the uninitialised data.
constexpr u32 fill_packet = 0x80102a08;  // 10 words
constexpr u32 fill_restore_packet = 0x80102a30;  // 4 words
constexpr u32 gp1_param_table = 0x80102a50;  // 256 bytes
constexpr u32 gpu_queue_ring = 0x80102b58;  // 64 entries of 96 bytes

// One queue entry: the operation, its a0 and a1, and room for a copy of the
// caller's argument block.
constexpr u32 queue_entries = 64;
constexpr u32 entry_bytes = 96;
constexpr u32 entry_op = 0;
constexpr u32 entry_arg = 4;
constexpr u32 entry_extra = 8;
constexpr u32 entry_copy = 12;
constexpr u32 entry_copy_bytes = 84;

// Driver table slots.
enum DriverSlot : u32 {
    slot_queue_add = 2,
    slot_fill = 3,
    slot_gp1_put = 4,
    slot_gp0_words = 5,
    slot_list_dma = 6,
    slot_download = 7,
    slot_upload = 8,
    slot_ot_clear = 11,
    slot_reset = 13,
    slot_op14 = 14,
    slot_sync = 15,
};

// Texts in the game's data (only their addresses are used here).
constexpr u32 text_reset = 0x800a3f18;
constexpr u32 text_soft_reset = 0x800a3f38;
constexpr u32 text_trace_level = 0x800a3f4c;
constexpr u32 text_queue_mode = 0x800a3f78;
constexpr u32 text_done_callback = 0x800a3f8c;
constexpr u32 text_display_enable = 0x800a3fa8;
constexpr u32 text_sync = 0x800a3fbc;
constexpr u32 text_bad_rect = 0x800a3fd0;
constexpr u32 text_rect_values = 0x800a3fdc;
constexpr u32 text_rect = 0x800a3ff0;
constexpr u32 text_fill = 0x800a3ff4;
constexpr u32 text_fill_display = 0x800a4000;
constexpr u32 text_upload = 0x800a400c;
constexpr u32 text_download = 0x800a4018;
constexpr u32 text_move = 0x800a4024;
constexpr u32 text_ot_clear = 0x800a4030;
constexpr u32 text_ot_clear_reverse = 0x800a4048;
constexpr u32 text_draw_list = 0x800a4060;
constexpr u32 text_draw_env_put = 0x800a4074;
constexpr u32 text_draw_env_put_linked = 0x800a408c;
constexpr u32 text_display_env_put = 0x800a40a8;
constexpr u32 text_timeout = 0x800a40c0;
constexpr u32 text_upload_now = 0x800a40f4;

// Status and channel-control bits the library waits on.
constexpr u32 status_ready = 0x04000000;  // GPUSTAT: ready for a command
constexpr u32 status_send_ready = 0x08000000;  // GPUSTAT: ready to send video memory
constexpr u32 chcr_busy = 0x01000000;

}  // namespace gpulib
