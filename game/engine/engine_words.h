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

}  // namespace engine
