// The game's side of the controllers: the two port records with their button
// entries, the receive buffers the controller library rewrites, the sample
// table, the demo input list and the words the controller code shares. The
// ports are named 1 and 2 throughout; a port index is 0 for port 1 and 1 for
// port 2.
#pragma once
#include "runtime/types.h"

namespace portw {

// ---- PortRecord (380 bytes) -------------------------------------------------------
constexpr u32 port1 = 0x800ec0f8;
constexpr u32 port2 = 0x800ec274;
constexpr u32 record_size = 380;
constexpr u32 record(u32 index) { return port1 + record_size * index; }

// ButtonEntry (16 bytes), twenty per record: sixteen buttons, then four actions.
constexpr u32 entry_size = 16;
constexpr u32 entries = 20;
constexpr u32 buttons = 16;
constexpr u32 actions = 4;
constexpr u32 e_held = 0;       // u8: 1 while down
constexpr u32 e_went_down = 1;  // u8: set on the edge, cleared by whoever takes the press
constexpr u32 e_held_for = 4;   // u32: processings held
constexpr u32 e_up_for = 8;     // u32: processings released
constexpr u32 e_since_down = 12;  // u32: processings since the last edge
constexpr u32 entry(u32 record_addr, u32 k) { return record_addr + entry_size * k; }

namespace button {
constexpr u32 triangle = 0, square = 1, circle = 2, cross = 3, l1 = 4, l2 = 5, r1 = 6, r2 = 7;
constexpr u32 left = 8, right = 9, up = 10, down = 11, l3 = 12, r3 = 13, start = 14, select = 15;
}  // namespace button

// The bit of each button entry in the button word (active high: the first
// data byte in the high byte, the second in the low byte).
constexpr u16 button_mask[buttons] = {
    0x0010, 0x0080, 0x0020, 0x0040, 0x0004, 0x0001, 0x0008, 0x0002,
    0x8000, 0x2000, 0x1000, 0x4000, 0x0200, 0x0400, 0x0800, 0x0100,
};
constexpr u32 word_start = 0x0800;
constexpr u32 word_select = 0x0100;

constexpr u32 digital_masks = 320;  // 4 x u32: action masks while the ID is neither 0x73 nor 0x53
constexpr u32 analog_masks = 336;   // 4 x u32: action masks while the ID is 0x73 or 0x53
constexpr u32 analog_source = 352;  // 4 x u8: analog data byte number of each raw output
constexpr u32 analog_raw = 356;     // 4 x u8: raw analog bytes, 128 at rest
constexpr u32 analog_axes = 360;    // 4 x s8, port 1 only: converted axes
constexpr u32 id_word = 364;        // u32: ID of the port's first controller, 0 after a failure
constexpr u32 hold_count = 368;     // u32: START+SELECT hold counter (port 2's counts)
constexpr u32 act_value = 372;      // 2 x u8: actuator values sent with every read
constexpr u32 act_ready = 375;      // u8: 1 once the actuator buffer and mapping were accepted
constexpr u32 act_timer = 376;      // 2 x u16: processings before the value is cleared

constexpr u32 port1_axes = port1 + analog_axes;  // cleared to 0x80 by every record clear
constexpr u32 hold_skip = 120;  // the processing whose hold count equals this skips the entries

// ---- Controller IDs ----------------------------------------------------------------
constexpr u32 id_digital = 0x41;
constexpr u32 id_analog = 0x73;
constexpr u32 id_remapped = 0x53;  // its second data byte goes through the remap table
constexpr u32 id_multitap = 0x80;
constexpr bool uses_analog_set(u32 id) { return id == id_analog || id == id_remapped; }

// ---- PadReceiveBuffer (34 bytes) and PadSample (8 bytes) --------------------------
constexpr u32 receive1 = 0x800ec3f0;
constexpr u32 receive2 = 0x800ec412;
constexpr u32 receive_size = 34;
constexpr u32 rb_status = 0;  // 0x00 answered, 0xFF failed
constexpr u32 rb_id = 1;
constexpr u32 rb_data = 2;    // two button bytes (active low), then four analog bytes
constexpr u32 rb_analog = 4;
constexpr u32 status_failed = 0xff;
constexpr u32 multitap_reply = 8;  // a multitap's four replies at +2, +10, +18, +26

constexpr u32 samples = 0x800ec434;  // eight PadSample: port 1's four, then port 2's
constexpr u32 sample_size = 8;
constexpr u32 samples_per_port = 4;
constexpr u32 sample(u32 index, u32 slot) { return samples + 32 * index + sample_size * slot; }

// ---- Demo input -------------------------------------------------------------------
// DemoEvent (8 bytes): +0 u32 stamp, +4 u16 tick (0xFFFF ends the list),
// +6 u8 entry index, +7 u8 new held state.
constexpr u32 de_stamp = 0;
constexpr u32 de_tick = 4;
constexpr u32 de_entry = 6;
constexpr u32 de_held = 7;
constexpr u32 demo_event_size = 8;
constexpr u32 demo_end_tick = 0xffff;
// A recording buffer holds this many events and the terminator after them:
// whoever selects recording hands over a list of at least
// (demo_capacity + 1) * 8 bytes, and a full list takes no more events.
constexpr u32 demo_capacity = 4096;

constexpr u32 demo_mode = 0x800ff818;   // 0 normal input, 1 recording, 2 playing back
constexpr u32 demo_list = 0x800ff81c;   // the first DemoEvent
constexpr u32 demo_next = 0x800ff820;   // the next event to write or to apply
constexpr u32 demo_tick = 0x800ff830;   // +1 at the start of every processing
constexpr u32 mode_normal = 0, mode_recording = 1, mode_playback = 2;

constexpr u32 update_count = 0x800ff38c;  // the game update count, stamped into recorded events
constexpr u32 replay_stamp = 0x800ff390;  // the stamp of the last replayed event
constexpr u32 run_exit = 0x800ff2ec;
constexpr u32 exit_demo_over = 4;         // the demo input list ran out
constexpr u32 exit_demo_interrupted = 5;  // a button of port 1 ended the playback

// ---- Shared words and tables ------------------------------------------------------
constexpr u32 control_config = 0x800ec474;  // s16: 0-3 the digital actions' buttons, 16-19 the analog ones
constexpr u32 config_digital = 0;
constexpr u32 config_analog = 16;
constexpr u32 remap_table = 0x801027a8;     // 256 bytes: each byte value with its bits moved
constexpr u32 idle_count = 0x800ff814;      // processings without input
constexpr u32 act_mapping = 0x800ff824;     // game data: six actuator mapping bytes
constexpr u32 init_done = 0x800ff82c;
constexpr u32 last_analog = 0x800ffc80;     // 8 x u32: the analog bytes AND 0xFC of the last input

// axis_calibration: low, high and centre of each converted axis, in the order
// the conversion runs (+363, +362, +361, +360).
struct AxisCalibration {
    u32 axis, low, high, centre;
};
constexpr AxisCalibration calibration[4] = {
    {3, 0x800ff7f0, 0x800ff7f4, 0x800ff808},
    {2, 0x800ff7f8, 0x800ff7fc, 0x800ff80c},
    {1, 0x800ff7e0, 0x800ff7e4, 0x800ff800},
    {0, 0x800ff7e8, 0x800ff7ec, 0x800ff804},
};

// The library's names for the ports.
constexpr u32 port_code(u32 index) { return index ? 0x10 : 0x00; }

}  // namespace portw
