// The camera's words in RAM (gp = 0x800feebc): the camera list and count,
// the five camera parameters and the heading move that the setters start and
// the camera update carries out, the values the update derives from them,
// the camera view record that drawing reads, and the camera's fixed tables.
#pragma once
#include "runtime/types.h"

namespace camw {

constexpr u32 camera_list = 0x800ff904;   // head of the camera list: the camera object
constexpr u32 camera_count = 0x800ff900;  // s32

// A camera parameter (whole units): its current value, the updates left of
// its move and the step added per update.
struct Param {
    u32 current, frames, step;
};
constexpr Param params[5] = {
    {0x800ff908, 0x800ff90c, 0x800ffd0c},  // 1: horizontal leg of the eye offset (unsigned)
    {0x800ff910, 0x800ff914, 0x800ffd10},  // 2: vertical leg of the eye offset
    {0x800ff918, 0x800ff91c, 0x800ffd20},  // 3: side of the view offset
    {0x800ff920, 0x800ff924, 0x800ffd24},  // 4: height of the view offset
    {0x800ff928, 0x800ff92c, 0x800ffd28},  // 5: depth of the view offset
};

// The heading move: the update adds the step's low halfword on each update
// but the last, which stores the target's low halfword.
constexpr u32 heading_step = 0x800ffd14;
constexpr u32 heading_frames = 0x800ffd18;
constexpr u32 heading_target = 0x800ffd1c;

constexpr u32 camera_distance = 0x800ff8fc;  // s32, whole units: pivot to eye
constexpr u32 camera_tilt = 0x800ff8f8;      // s32 angle (bits 0-11 used)
constexpr u32 view_offset = 0x800ed510;      // Vec3 added to the eye and the look-at point
constexpr u32 focus_target = 0x800ff4ec;     // the actor framed in a boss fight, or 0

// The camera view record: eye and look-at point in whole units, the view
// matrix translated to the eye. Its other fields belong to other screens.
constexpr u32 view_record = 0x800ed51c;
constexpr u32 view_eye = view_record + 4;
constexpr u32 view_lookat = view_record + 20;
constexpr u32 view_matrix = view_record + 52;

// Game data: the successor of each axis (1, 2, 0), three words.
constexpr u32 next_axis = 0x800ed4c8;

// Fifteen records of 16 bytes {x, y, z, a word left alone}.
constexpr u32 vector_table = 0x801028d8;
constexpr u32 vector_records = 15;
constexpr u32 vector_record_size = 16;

// The shake presets an object's shake block is filled from: frequencies
// (3 x s16), decays (3 x u8) and one of three amplitude sets (3 x s16).
constexpr u32 shake_frequencies = 0x800ffcd8;
constexpr u32 shake_decays = 0x800ffce0;
constexpr u32 shake_amplitudes2 = 0x800ffce8;
constexpr u32 shake_amplitudes1 = 0x800ffcf0;
constexpr u32 shake_amplitudes0 = 0x800ffcf8;

}  // namespace camw
