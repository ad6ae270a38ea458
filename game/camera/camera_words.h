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

// ---- The camera update ------------------------------------------------------------

constexpr u32 world_freeze = 0x800ff008;         // non-zero: the world is held, the camera too
constexpr u32 game_update_counter = 0x800ff2f0;  // the shake's phase
constexpr u32 last_eye = 0x801028c8;             // Vec3: the eye at the update's start, then the unchecked eye
constexpr u32 rise_offset = 0x800ff948;          // s32: the vertical follow's accumulated lift
constexpr u32 rise_count = 0x800ff94c;           // s32: rises less falls of the followed object
constexpr u32 orient_restore = 0x800ff930;       // 1: the saved orientation is put back after the view build
// The mode step's table: 19 words (modes 2 to 20), each one of the update's
// case labels.
constexpr u32 mode_table = 0x800a3de4;
constexpr u32 first_mode = 2, last_mode = 20;
constexpr u32 mode_jump = 0x8007909c;  // the jump through the table

// The followed object's fields the update reads.
constexpr u32 followed_motion_y = 108;  // s32: the y word of its movement
constexpr u32 followed_rise = 570;      // u16, non-zero: the vertical follow acts

// ---- Camera movement ----------------------------------------------------------------

constexpr u32 cast_flag = 0x800ff96c;  // 1 while the object pass casts for the camera

// ---- The free camera ------------------------------------------------------------------

constexpr u32 free_camera_on = 0x800ff934;
constexpr u32 free_camera_hold = 0x800ff300;  // the world stands while non-zero
// Saved at the switch-on: parameters 3, 4, 5, 1, 2 and the heading (a
// sign-extended word), and the object parameter.
constexpr u32 free_camera_saved_params = 0x800ffca0;
constexpr u32 free_camera_saved_heading = 0x800ffcb4;
constexpr u32 free_camera_saved_obj_param = 0x800ff93c;
constexpr u32 select_latch = 0x800ff944;  // 1 while SELECT of port 1 is up
constexpr u32 select_event = 0x800ff940;  // 1 once SELECT of port 1 went down

// The controller port records: 16-byte button entries, the held byte at +0
// and the went-down byte at +1.
constexpr u32 port1 = 0x800ec0f8;
constexpr u32 port2 = 0x800ec274;
constexpr u32 held(u32 port, u32 button) { return port + 16 * button; }
constexpr u32 went_down(u32 port, u32 button) { return port + 16 * button + 1; }
namespace button {
constexpr u32 triangle = 0, square = 1, circle = 2, cross = 3, l1 = 4, l2 = 5, r1 = 6, r2 = 7;
constexpr u32 left = 8, right = 9, up = 10, down = 11, l3 = 12, r3 = 13, start = 14, select = 15;
}  // namespace button

// ---- The mode routines' own words ---------------------------------------------------

// Target tracking: the stored bearing triple (its yaw at +2) and the raw
// distance of the last call, each with a flag set on the first call.
constexpr u32 track_angles_ready = 0x800ff954;
constexpr u32 track_angles = 0x800ffcb8;
constexpr u32 track_distance_ready = 0x800ff958;
constexpr u32 track_distance = 0x800ffcc0;
// Near target tracking: the eased distance and its flag.
constexpr u32 near_distance_ready = 0x800ff960;
constexpr u32 near_distance = 0x800ffcd0;
// Midpoint facing: the point the heading turns toward.
constexpr u32 midpoint_ref = 0x801028b8;

}  // namespace camw
