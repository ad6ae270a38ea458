// RAM words and records of the game's controller library. Words marked "game
// data" come with the executable's initialised data; the library only reads
// them. Routine words hold MIPS addresses called through call_mips.
#pragma once
#include "runtime/types.h"

namespace padw {

// Routine words, filled by the library's initialisation.
constexpr u32 port_done_fn = 0x800fedf4;      // a0 = the port's result code
constexpr u32 channel_reset_fn = 0x800fedf8;  // a0 = channel
constexpr u32 next_byte_fn = 0x800fedfc;      // a0 = port channel, a1 = multitap flag; v0 = byte to send
constexpr u32 channel_begin_fn = 0x800fee00;  // a0 = channel whose payload begins
constexpr u32 channel_address_fn = 0x800fee04;  // a0 = channel; v0 = its controller code (no reader)
constexpr u32 channel_find_fn = 0x800fee08;   // a0 = port code; v0 = channel
constexpr u32 prepare_fn = 0x800fee0c;        // a0 = channel; v0 non-zero: prepare the slot channels
constexpr u32 task_check_fn = 0x800fee10;     // a0 = channel; v0 = 0 when a request may be queued
constexpr u32 slot_done_fn = 0x800fee14;      // a0 = channel whose frame is processed
constexpr u32 port_post_fn = 0x800fee18;      // a0 = port channel
constexpr u32 vblank_fn = 0x800fee1c;         // game data: called at every vertical blank when non-zero
constexpr u32 frame_fn_b = 0x800fee20;        // game data
constexpr u32 frame_fn_a = 0x800fee24;        // game data
constexpr u32 channels = 0x800fee28;          // port 1's channel; port 2's 240 bytes above
constexpr u32 started = 0x800fee2c;           // 1: the handler may exchange
constexpr u32 frame_fn_enable = 0x800fee30;   // game data: non-zero calls the two frame routines
constexpr u32 cur_port = 0x800fee34;          // index of the port being exchanged
constexpr u32 step = 0x800fee38;              // index of the next exchange step
constexpr u32 act_power = 0x800fee3c;         // actuator power granted in this vertical blank
constexpr u32 tap_enabled = 0x800fee40;       // multitap frames read; sent as the tap byte
constexpr u32 first_port = 0x800fee44;        // 0: port 1 polled
constexpr u32 last_port = 0x800fee48;         // 1: port 2 polled
constexpr u32 slot_pending = 0x800fee4c;      // per port: channels whose frame waits to be processed
constexpr u32 irq_regs = 0x800fee54;          // game data: interrupt status register (mask at +4)
constexpr u32 sio_regs = 0x800fee58;          // game data: serial port (status +4, mode +8, control +10, baud +14)
constexpr u32 handler_ran = 0x800fee5c;       // set by every run of the handler
constexpr u32 bytes_left = 0x800fee6c;        // payload bytes still to exchange with the port
constexpr u32 sio_data_reg = 0x800fee70;      // game data: the data register, read for the last byte
constexpr u32 slots_prepare = 0x800fee74;     // the prepare routine's answer for the port channel
constexpr u32 step_table = 0x800fee78;        // game data: five step routines
constexpr u32 sio_regs_b = 0x800fee8c;        // game data: the serial port again

constexpr u32 handler_record = 0x80107cc8;    // BIOS interrupt-handler record, four words
constexpr u32 idle_count = 0x80107cd8;        // per port: vertical blanks not polled, up to 150
constexpr u32 comb_cursor = 0x80107ce8;       // where the next combination data byte is stored
constexpr u32 rx_areas = 0x80107cf8;          // per port: 35 bytes received (slot k's at 2 + 8k)
constexpr u32 tx_areas = 0x80107d40;          // per port: 35 bytes sent (slot k's at 3 + 8k)
constexpr u32 port_channels = 0x80107d88;     // the two port channels
constexpr u32 slot_channels = 0x80107f68;     // four slot channels per port
constexpr u32 timeout_t0 = 0x801086e8;        // root counter 2 when the time-out started
constexpr u32 timeout_limit = 0x801086ec;     // the time-out in units of eight cycles

constexpr u32 idle_limit = 150;
constexpr u32 power_budget = 60;

// Root counter 2, addressed directly.
constexpr u32 rcnt2_count = 0x1f801120;
constexpr u32 rcnt2_mode = 0x1f801124;
constexpr u32 rcnt2_target = 0x1f801128;

// Serial port register offsets from the word at sio_regs.
constexpr u32 sio_stat = 4;
constexpr u32 sio_mode = 8;
constexpr u32 sio_ctrl = 10;
constexpr u32 sio_baud = 14;

// The 240-byte channel record (one per port and per multitap slot).
constexpr u32 channel_size = 240;
constexpr u32 ch_mode_table = 0;
constexpr u32 ch_act_table = 4;     // five bytes per actuator: +2 value test, +3 power units
constexpr u32 ch_comb_table = 8;    // eight bytes per group: member count, u32 members at +4
constexpr u32 ch_slots = 12;        // port channels: the first of four slot channels
constexpr u32 ch_owner = 16;        // the port channel; a port channel holds itself
constexpr u32 ch_req_fn = 20;       // the running task's request builder (0: the probe's)
constexpr u32 ch_reply_fn = 24;     // the running task's reply handler (0: the probe's)
constexpr u32 ch_act_map_src = 32;  // the caller's six actuator-map bytes
constexpr u32 ch_req_param = 36;    // the parameter of a one-byte request
constexpr u32 ch_act_buf = 40;
constexpr u32 ch_req_data = 44;
constexpr u32 ch_user_buf = 48;
constexpr u32 ch_act_len = 52;
constexpr u32 ch_req_len = 53;
constexpr u32 ch_req_cmd = 54;
constexpr u32 ch_req_sent = 55;
constexpr u32 ch_req_sent_prev = 56;
constexpr u32 ch_rx_buf = 60;
constexpr u32 ch_tx_buf = 64;
constexpr u32 ch_rx_index = 68;
constexpr u32 ch_tx_count = 69;
constexpr u32 ch_cfg_state = 70;    // 0 unknown, 1 enter configuration, 2-253 task, 254 leave, 255 idle
constexpr u32 ch_query_index = 71;
constexpr u32 ch_query_flag = 72;   // combination bytes still missing
constexpr u32 ch_cfg_result = 73;
constexpr u32 ch_retry_count = 74;
constexpr u32 ch_fail_count = 76;
constexpr u32 ch_req_hold = 80;
constexpr u32 ch_mode_req = 81;     // mode and lock bytes of the mode command, in this order
constexpr u32 ch_lock_req = 82;
constexpr u32 ch_mode_same = 83;
constexpr u32 ch_act_gate = 87;     // six bytes
constexpr u32 ch_act_map = 93;      // six bytes
constexpr u32 ch_desc_area = 99;    // 128 bytes for the mode, actuator and combination tables
constexpr u32 desc_area_size = 128;
constexpr u32 ch_mode_count = 227;
constexpr u32 ch_mode_current = 228;
constexpr u32 ch_mode_id = 230;
constexpr u32 ch_kind = 232;        // high nibble of the id byte; 8 = multitap
constexpr u32 ch_act_count = 233;
constexpr u32 ch_comb_count = 234;
constexpr u32 ch_comb_bytes = 236;  // space of the combination table

}  // namespace padw
