// The camera object: one 580-byte actor record (class record 0x800a3da4) that
// lives alone on the camera list. Offsets of the fields the camera's code
// reads or writes; vectors are three signed words (4096 = 1 unit), angles
// 4,096 steps a turn, quaternions four signed words x, y, z, w (4096 = 1.0).
#pragma once
#include "runtime/types.h"

namespace cam {

constexpr u32 size = 580;
constexpr u32 class_record_address = 0x800a3da4;

// The actor part.
constexpr u32 object_flag = 0;     // u16, 1
constexpr u32 position = 4;        // Vec3: the eye
constexpr u32 rotation = 16;       // ShortVec3: pitch, yaw, 0 of the eye toward the look-at point
constexpr u32 field_58 = 58;       // u16, 99 from the constructor
constexpr u32 class_record = 68;   // word
constexpr u32 object_flags = 78;   // u16: 0x40 removal pending
constexpr u32 movement = 104;      // Vec3: new eye minus old eye of the last update
constexpr u32 field_212 = 212;     // u16, 0 from the constructor

// The camera's own fields.
constexpr u32 followed = 296;          // word: the actor the pivot follows (the player)
constexpr u32 pivot = 308;             // Vec3: the point the eye orbits
constexpr u32 pivot_step = 320;        // Vec3 added per update while a pivot move runs
constexpr u32 pivot_frames = 332;      // s32: updates left of the pivot move, 0 = follow
constexpr u32 lookat_object = 336;     // word: the actor the look-at point follows
constexpr u32 lookat = 344;            // Vec3
constexpr u32 lookat_step = 356;       // Vec3
constexpr u32 lookat_frames = 368;     // s32
constexpr u32 obj_param = 372;         // s32: projection distance of the picture, 256 by default
constexpr u32 obj_param_frames = 376;  // u16: updates left of its move
constexpr u32 obj_param_step = 380;    // s32
constexpr u32 rail_on = 384;           // word, non-zero: the pivot is held on the rail
constexpr u32 rail_a = 388;            // Vec3
constexpr u32 rail_b = 400;            // Vec3
constexpr u32 tilt_follow_gain = 412;  // s16
constexpr u32 follow_gain = 414;       // s16: vertical follow gain
constexpr u32 up = 416;                // Vec3: up vector of the view (not normalised)
constexpr u32 orientation = 428;       // Quaternion: current
constexpr u32 goal = 444;              // Quaternion: goal
constexpr u32 previous = 460;          // Quaternion: source of the blend
constexpr u32 saved = 476;             // Quaternion: before the focus turn
constexpr u32 pitch = 492;             // s16 angle
constexpr u32 heading = 494;           // s16 angle, 0..4095
constexpr u32 roll = 496;              // s16 angle
constexpr u32 goal_eye = 512;          // Vec3: eye point of the goal view
constexpr u32 goal_look = 524;         // Vec3: look point of the goal view
constexpr u32 side_probe_length = 536; // s32: -1 = the distance, 0 = none
constexpr u32 rear_probe_length = 540; // s32: -1 = from the goal offset, 0 = none
constexpr u32 side_probe_gain = 544;   // s16: angle steps at a full hit, 256
constexpr u32 rear_probe_gain = 546;   // s16: 784
constexpr u32 shake_amplitude = 548;   // 3 x s16: turns about x, y, z
constexpr u32 shake_decay = 554;       // 3 x u8 per update
constexpr u32 shake_frequency = 558;   // 3 x s16: angle steps per game update
constexpr u32 mode = 564;              // s32: 2..20 through the update's mode table
constexpr u32 cleared_568 = 568;       // word cleared by the constructor, never read
constexpr u32 turn_limit = 572;        // s32: heading step limit of the mode routines
constexpr u32 update_count = 576;      // s32: +1 per camera update

}  // namespace cam

// A Quaternion record's words, and a Matrix record's halfword m[r][c] and
// translation words.
namespace quat {
constexpr u32 x = 0, y = 4, z = 8, w = 12;
}
namespace mtx {
constexpr u32 element(u32 r, u32 c) { return 6 * r + 2 * c; }
constexpr u32 translation = 20;
}  // namespace mtx
