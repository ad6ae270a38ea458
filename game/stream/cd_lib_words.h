// The CD-ROM library's words in the game's data: its state, the per-command
// tables, the addresses of the registers it reaches, its response buffers and
// the game strings it prints.
#pragma once
#include "runtime/types.h"

namespace cdlib {

// Per-command tables, 32 words each, indexed by the command number.
constexpr u32 needs_pos = 0x800fd99c;        // non-zero: a set location goes first
constexpr u32 command_names = 0x800fda4c;    // trace name of each command
constexpr u32 status_names = 0x800fdacc;     // trace name of each status value 0-7
constexpr u32 has_complete = 0x800fdaec;     // the acknowledge is followed by a complete
constexpr u32 clears_ready = 0x800fdb6c;     // issuing clears the ready status
constexpr u32 ack_has_status = 0x800fdbec;   // the acknowledge begins with a status byte
constexpr u32 param_count = 0x800fdc6c;      // parameter bytes written (signed)
constexpr u32 test_param_count = 0x800fdcd0; // entry 25 of param_count

// State words.
constexpr u32 sync_callback = 0x800fda24;
constexpr u32 ready_callback = 0x800fda28;
constexpr u32 debug_level = 0x800fda30;
constexpr u32 last_status = 0x800fda34;
constexpr u32 last_response_byte1 = 0x800fda38;
constexpr u32 shell_open_count = 0x800fda3c;
constexpr u32 last_pos = 0x800fda40;       // 4 bytes
constexpr u32 last_mode = 0x800fda44;      // byte
constexpr u32 last_command = 0x800fda45;   // byte
constexpr u32 sync_status = 0x800fdd04;    // byte: 0 pending, 2 complete, 3 acknowledged, 5 error
constexpr u32 ready_status = 0x800fdd05;   // byte: 0 none, 1 data ready, 4 data end, 5 error
constexpr u32 end_status = 0x800fdd06;     // byte: 4 after a data end
constexpr u32 banner_argument = 0x800fdd08;

// The one read's control words.
constexpr u32 read_end_callback = 0x800fdd4c;
constexpr u32 read_count = 0x800fdd50;
constexpr u32 read_buffer = 0x800fdd54;
constexpr u32 read_write_ptr = 0x800fdd58;
constexpr u32 read_mode = 0x800fdd5c;          // low byte: the drive's mode byte
constexpr u32 read_sector_words = 0x800fdd60;  // words moved per sector
constexpr u32 read_remaining = 0x800fdd64;     // 0 complete, negative failed
constexpr u32 read_last_frame = 0x800fdd68;
constexpr u32 read_start_frame = 0x800fdd6c;
constexpr u32 read_next_sector = 0x800fdd70;
constexpr u32 read_saved_sync = 0x800fdd74;
constexpr u32 read_saved_ready = 0x800fdd78;
constexpr u32 read_saved_dma = 0x800fdd7c;
constexpr u32 read_flags = 0x800fdd80;  // bit 0: sector data ends through the DMA callback
constexpr u32 read_response = 0x800fdd84;

// The file search's words and tables.
constexpr u32 cached_dir = 0x800fdd3c;     // index of the directory in dir_table, 0 none
constexpr u32 volume_stamp = 0x800fdd40;   // shell_open_count when path_table was loaded
constexpr u32 dir_table = 0x80105890;      // 64 file records of 24 bytes
constexpr u32 path_table = 0x80105e90;     // 128 directory records of 44 bytes
constexpr u32 search_buffer = 0x80107490;  // one sector

// Words holding register addresses.
constexpr u32 index_reg_ptr = 0x800fdcec;
constexpr u32 reg1_ptr = 0x800fdcf0;
constexpr u32 reg2_ptr = 0x800fdcf4;
constexpr u32 reg3_ptr = 0x800fdcf8;
constexpr u32 com_delay_ptr = 0x800fdcfc;
constexpr u32 spu_regs_ptr = 0x800fdd00;
constexpr u32 delay_reg_ptr = 0x800fdd20;
constexpr u32 dma_control_ptr = 0x800fdd24;
constexpr u32 dma3_addr_ptr = 0x800fdd28;
constexpr u32 dma3_block_ptr = 0x800fdd2c;
constexpr u32 dma3_channel_ptr = 0x800fdd30;

// Response buffers, 8 bytes each, and the running wait.
constexpr u32 sync_response = 0x80105858;
constexpr u32 ready_response = 0x80105860;
constexpr u32 end_response = 0x80105868;
constexpr u32 wait_deadline = 0x80105870;
constexpr u32 wait_polls = 0x80105874;
constexpr u32 wait_name = 0x80105878;

// The jump table of the interrupt handler's causes 1-5.
constexpr u32 cause_table = 0x800a45b4;

// Game strings.
constexpr u32 text_start_failed = 0x800a43d4;
constexpr u32 text_unknown_name = 0x800a43f4;
constexpr u32 text_timeout_line = 0x800a4540;
constexpr u32 text_timeout_format = 0x800a4550;
constexpr u32 text_error_line = 0x800a456c;
constexpr u32 text_error_format = 0x800a4578;
constexpr u32 text_cause_line = 0x800a4594;
constexpr u32 text_cause_format = 0x800a45a8;
constexpr u32 name_sync_wait = 0x800a45c8;
constexpr u32 name_ready_wait = 0x800a45d0;
constexpr u32 text_command_trace = 0x800a45dc;
constexpr u32 text_no_params = 0x800a45e4;
constexpr u32 name_command_issue = 0x800a45f4;
constexpr u32 text_banner_line = 0x800a4630;
constexpr u32 text_banner_format = 0x800a463c;
constexpr u32 name_dma_wait = 0x800a4648;
constexpr u32 text_path_too_deep = 0x800a4654;
constexpr u32 text_dir_not_found = 0x800a4670;
constexpr u32 text_dir_unreadable = 0x800a4688;
constexpr u32 text_search_trace = 0x800a46a4;
constexpr u32 text_found_trace = 0x800a46c4;
constexpr u32 text_file_not_found = 0x800a46d0;
constexpr u32 text_volume_unreadable = 0x800a46e0;
constexpr u32 standard_identifier = 0x800a470c;
constexpr u32 text_not_iso = 0x800a4714;
constexpr u32 text_path_table_unreadable = 0x800a4744;
constexpr u32 text_path_table_trace = 0x800a4768;
constexpr u32 text_path_entry_trace = 0x800a4788;
constexpr u32 text_path_count_trace = 0x800a479c;
constexpr u32 text_dir_read_failed = 0x800a47c0;
constexpr u32 text_dir_read_trace = 0x800a47e0;
constexpr u32 name_self = 0x800a47fc;    // 2 bytes: the name of a directory's entry 0
constexpr u32 name_parent = 0x800a4800;  // 3 bytes: the name of entry 1
constexpr u32 text_dir_entry_trace = 0x800a4804;
constexpr u32 text_dir_count_trace = 0x800a4820;
constexpr u32 text_wrong_sector = 0x800a4844;
constexpr u32 text_shell_open = 0x800a485c;
constexpr u32 text_read_retry = 0x800a4874;

// Fixed values.
constexpr u32 wait_vblanks = 960;
constexpr u32 wait_pass_limit = 0x3c0000;
constexpr u32 com_delay_normal = 0x1325;
constexpr u32 com_delay_transfer = 0x1323;
constexpr u32 error_bits = 0x1d;
constexpr u32 shell_open_bit = 0x10;
constexpr u32 dma3_enable = 0x8000;
constexpr u32 dma_running = 0x01000000;
constexpr u32 event_class = 0xf0000003;

}  // namespace cdlib
