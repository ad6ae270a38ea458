// A small model set laid out as the game's data holds one: the record in the
// model-set table with its part table (the part count in the word before
// it), an animation list of two animations (every frame stored, and key
// frames with step 2), the frame data, a model point table, joint data, and
// an object of the model with a pose buffer and joint states.
#pragma once
#include <vector>

#include "game/math/actor_fields.h"
#include "game/math/math_words.h"
#include "tests/game/math/gte_model.h"
#include "tests/game/math/math_machine.h"

namespace model_fixture {

using gte_model::SM;

constexpr u32 set_index = 3;
constexpr u32 record = mathw::model_sets + mathw::model_set_size * set_index;
constexpr u32 part_table = 0x800b0004;  // the part count at 0x800b0000
constexpr u32 anim_list = 0x800b0100;
constexpr u32 frame_data_offset = 0x100;  // from the list
constexpr u32 frame_data = anim_list + frame_data_offset;
constexpr u32 point_block = 0x800b8000;   // the table begins 4 bytes in
constexpr u32 points = point_block + 4;
constexpr u32 joint_data = 0x800b9000;
constexpr u32 object = 0x80100000;
constexpr u32 pose_buffer = 0x80108000;
constexpr u32 joint_states = 0x80109000;
constexpr u32 frames = 4;

// Animation 0 stores every frame; animation 1 every third (key step 2).
constexpr u32 anim_every_frame = 0, anim_keyed = 1;

inline u32 frame_matrix(u32 nparts, u32 frame, u32 part) { return frame_data + 24 * (frame * nparts + part); }

// The model set with `nparts` parts and `frames` frames of random part
// matrices (rotations within +-limit, translations within +-t_limit), the
// object on frame `frame` of animation `anim`; returns the frame data.
inline std::vector<SM> model_lay_out(std::mt19937& rng, u32 nparts, u32 anim, u32 frame, s32 limit = 4096,
                                     s32 t_limit = 2000) {
    ram_write32(record + 16, part_table);
    ram_write32(part_table - 4, nparts);
    ram_write32(record + 24, anim_list);
    ram_write32(record + 28, points);
    for (u32 a = 0; a < 2; a++) {
        ram_write32(anim_list + 4 + 8 * a, frame_data_offset);
        ram_write16(anim_list + 8 + 8 * a, frames);
        ram_write16(anim_list + 10 + 8 * a, a == anim_keyed ? 2 : 0);
    }
    std::vector<SM> data;
    for (u32 f = 0; f < frames; f++)
        for (u32 p = 0; p < nparts; p++) {
            data.push_back(gte_model::random_sm(rng, limit, t_limit));
            gte_model::sm_put(frame_matrix(nparts, f, p), data.back());
        }
    math_test::actor_place(object, {0, 0, 0}, 0);
    ram_write8(object + actor::model_set, u8(set_index));
    ram_write8(object + actor::anim_number, u8(anim));
    ram_write8(object + actor::anim_frame, u8(frame));
    return data;
}

struct Joint {
    u16 part, parent_part;
    s16 angles[3];
};

// The joint data (links already made, as the skeleton set-up leaves them:
// the first joint whose part is the parent part) and the object's skeleton,
// with the joint angles in its joint states; flag 0x4 set.
inline void skeleton_lay_out(const std::vector<Joint>& joints) {
    ram_write16(joint_data + 2, u16(joints.size()));
    for (u32 j = 0; j < joints.size(); j++) {
        const u32 e = joint_data + 4 + 12 * j;
        ram_write16(e, joints[j].part);
        ram_write16(e + 2, joints[j].parent_part);
        u16 parent = 0xffff;
        for (u32 i = 0; i < joints.size(); i++)
            if (joints[i].part == joints[j].parent_part) {
                parent = u16(i);
                break;
            }
        ram_write16(e + 10, parent);
        for (u32 k = 0; k < 3; k++) ram_write16(joint_states + 12 * j + 2 * k, u16(joints[j].angles[k]));
    }
    ram_write32(object + actor::joint_table, joint_data + 4);
    ram_write32(object + actor::pose_buffer, pose_buffer);
    ram_write32(object + actor::joint_states, joint_states);
    ram_write16(object + actor::head_flags, actor::head_own_pose);
}

}  // namespace model_fixture
