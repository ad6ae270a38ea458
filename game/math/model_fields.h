// The layouts of model data that the model-point and pose routines read: the
// model-set record's fields, the animation list, the model points, the joint
// data and the objects' joint states. A part's transform is a ShortMatrix: a
// 3 x 3 of signed halfwords (4096 = 1.0) and a translation of three signed
// halfwords at +18, 24 bytes.
#pragma once
#include "runtime/types.h"

namespace model {

// ModelSetRecord.
constexpr u32 part_table = 16;  // address of the part table; the part count is the word before it
constexpr u32 anim_list = 24;   // address of the animation list
constexpr u32 points = 28;      // address of the first ModelPoint

// Animation a of a list: fields at list + 8 a + these offsets (a 4-byte head
// comes first).
constexpr u32 anim_data = 4;      // u32 offset of the frame data from the list
constexpr u32 anim_frames = 8;    // u16 frame count
constexpr u32 anim_key_step = 10; // u16: 0 every frame stored, k every (k + 1)-th
constexpr u32 anim_entry_size = 8;

constexpr u32 short_matrix_size = 24;
constexpr u32 translation = 18;   // three s16 in a ShortMatrix

// ModelPoint: s16 x, y, z and the u16 part index.
constexpr u32 point_size = 8;
constexpr u32 point_part = 6;

// JointEntry (12 bytes; the joint data starts with u16 spare, u16 count).
constexpr u32 joint_count = 2;          // in the joint data block
constexpr u32 joint_entries = 4;        // the first JointEntry in the block
constexpr u32 joint_size = 12;
constexpr u32 joint_part = 0;           // u16 the part the joint moves
constexpr u32 joint_parent_part = 2;    // u16 the part of its parent
constexpr u32 joint_parent = 10;        // u16 the parent's joint index, 0xffff none
// JointState (12 bytes): the joint's angles as a ShortVec3 at +0.
constexpr u32 joint_state_size = 12;

// The first element of a pose-buffer matrix not yet written in this pass.
constexpr u32 uncomputed = 0x8000;

}  // namespace model
