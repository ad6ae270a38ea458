// The fields of an actor object that the maths and utility routines read.
#pragma once
#include "runtime/types.h"

namespace actor {

constexpr u32 head_flags = 0;   // u16: 0x4 the object builds its own pose
constexpr u32 position = 4;     // Vec3
constexpr u32 pitch = 16;       // s16 angle, the heading at +18
constexpr u32 heading = 18;
constexpr u32 anim_frame = 24;  // u8, of the current animation
constexpr u32 anim_number = 26; // u8, into the model set's animation list
constexpr u32 model_set = 27;   // u8, into the model-set table
constexpr u32 next = 28;        // the next actor of its chain, 0 ends it
constexpr u32 signals = 76;     // u16: 0x4 area damage pending
constexpr u32 flags = 78;       // u16: 0x40 removal pending, 0x10 an aiming target
constexpr u32 movement = 104;   // Vec3, leads a moving target
constexpr u32 radius = 212;     // u16, whole units
constexpr u32 no_aim = 224;     // u8, not 0: never aimed at
constexpr u32 world_matrix = 324;  // Matrix: rotation, translation of three words at +344
constexpr u32 pose_buffer = 356;   // a ShortMatrix per model part
constexpr u32 joint_states = 360;  // 12 bytes per joint, 0 = no skeleton yet
constexpr u32 joint_table = 364;   // the first JointEntry of the model's joint data
constexpr u32 camera_heading = 494;  // u16, the camera object's heading

constexpr u32 head_own_pose = 0x4;
constexpr u32 signal_area_damage = 0x4;
constexpr u32 flag_removal_pending = 0x40;
constexpr u32 flag_aim_target = 0x10;

}  // namespace actor
