// RAM words and records of the engine's frame loop that drawing code, the
// vertical-blank callback and the host's hooks share.
#pragma once
#include "runtime/types.h"

namespace engine {

// The two frame records, 127,088 bytes each: drawing environment, display
// environment, a 4,096-entry ordering table and the primitive area.
constexpr u32 frame_record0 = 0x800a72a0;
constexpr u32 frame_record1 = 0x800c6310;
constexpr u32 record_draw_env = 0;        // 92 bytes
constexpr u32 record_display_env = 92;    // 20 bytes
constexpr u32 record_ot = 112;            // 4,096 link words
constexpr u32 ot_entries = 4096;
constexpr u32 record_ot_last = 16492;     // entry 4095, where a drawn list starts
constexpr u32 record_prims = 16496;       // primitive area, to the record's end
constexpr u32 record_prim_limit = 126832; // the last 256 bytes are never handed out

constexpr u32 frame_current = 0x800ff660;  // record being filled
constexpr u32 prim_pointer = 0x800ff668;   // next free primitive byte, bit 31 clear
constexpr u32 prim_limit = 0x800ff374;     // end of the usable primitive area, bit 31 clear
constexpr u32 frame_vblank = 0x800ff66c;   // record the vertical-blank flip hands to the GPU

constexpr u32 frame_counter = 0x800ff64c;          // vertical blanks, reset by the frame step
constexpr u32 play_counter = 0x800ff650;           // vertical blanks while play runs
constexpr u32 vblank_flip_request = 0x800ff658;    // non-zero: flip frame_vblank at the next blank
constexpr u32 stream_service_enable = 0x800ff65c;  // non-zero: voice streams are served at each blank
constexpr u32 update_flag = 0x800ff008;            // read by the game update; play_counter stops while set
constexpr u32 camera_flag = 0x800ff300;            // written by the camera; play_counter stops while set

// The level run.
constexpr u32 run_exit = 0x800ff2ec;           // the run ends when it becomes non-zero
constexpr u32 tick_count = 0x800ff2f0;         // game ticks since the run began
constexpr u32 update_calls = 0x800ff2f4;       // update calls; a call ticks when it was even
constexpr u32 update_calls_b = 0x800ff38c;     // advanced with update_calls (read by the controllers)
constexpr u32 catch_up_off = 0x800ff8f1;       // u8: non-zero, no catch-up updates
constexpr u32 demo_hold = 0x800ff304;          // non-zero: no catch-up, the input block freed at the end
constexpr u32 demo_mode = 0x800ff818;          // 0 none, 1 recording, 2 playing back
constexpr u32 demo_data = 0x800ff81c;          // the recorded input
constexpr u32 demo_position = 0x800ff820;
constexpr u32 record_stop_button = 0x800ec1e8; // u8: pad 1's button entry 15
constexpr u32 streaming_off = 0x800ff340;      // non-zero: no streaming loads
constexpr u32 end_rect = 0x800ff368;           // 4 x s16: the screen area cleared after a run
constexpr u32 draw_param_a = 0x800ffaac;       // s16 drawing parameters
constexpr u32 draw_param_b = 0x800ffaae;

// Actor list heads (objects link at +28) and the light-object list the
// frame drawing smooths (objects link at +4).
constexpr u32 player_list = 0x800ff5a0;
constexpr u32 enemy_list = 0x800ff4e8;
constexpr u32 list_5dc = 0x800ff5dc;
constexpr u32 list_794 = 0x800ff794;
constexpr u32 list_204 = 0x800ff204;
constexpr u32 list_220 = 0x800ff220;
constexpr u32 script_list = 0x800ff8a0;
constexpr u32 camera_list = 0x800ff904;
constexpr u32 lobj_list = 0x800ff444;

}  // namespace engine
