// The segment cast: the 140-byte SegmentCast record's fields, the collision
// zones, the face-class flag words and masks, and the RAM words a cast leaves
// behind. Positions are Vec3 in 20.12 fixed point; lengths and distances in
// whole units.
#pragma once
#include "runtime/types.h"

namespace cast {

// SegmentCast fields.
constexpr u32 start = 0;         // Vec3
constexpr u32 end = 12;          // Vec3
constexpr u32 box_min = 24;      // Vec3
constexpr u32 box_max = 36;      // Vec3
constexpr u32 nearest = 64;      // s32, 0x7fffffff before any hit
constexpr u32 length = 68;       // s32
constexpr u32 rotation = 72;     // 3 x 3 of s16, world axes into the segment frame
constexpr u32 direction = 84;    // the rotation's third row: the unit direction
constexpr u32 hit_object = 104;  // 0 = nothing hit
constexpr u32 hit_point = 108;   // Vec3
constexpr u32 hit_normal = 120;  // three s16 in world axes
constexpr u32 hit_face = 128;    // the FaceRecord
constexpr u32 hit_depth = 132;   // length x the face normal's z in the segment frame
constexpr u32 report_special = 136;  // u8: special faces report their object
constexpr u32 straight_down = 137;   // u8
constexpr u32 stamp = 138;           // u16
constexpr u32 record_size = 140;

// Scratch words of the preparation.
constexpr u32 deltas = 0x800ffa3c;      // three s16: end - start in whole units
constexpr u32 pitch_cos = 0x800ffa2c;   // s16
constexpr u32 pitch_sin = 0x800ffa2e;   // s16
constexpr u32 yaw_matrix = 0x800ed740;  // 3 x 3 of s16
constexpr u32 start_pointer = 0x800ffa68;
constexpr u32 end_pointer = 0x800ffa6c;
constexpr u32 stamp_counter = 0x800ff968;  // u16

// Face classes: the flag words callers set around their casts and the masks
// built from them.
constexpr u32 object_flag = 0x800ff974;     // not 0: faces with bit 22 left out
constexpr u32 keep_bit21 = 0x800ff970;      // 0: faces with bit 21 left out
constexpr u32 only_bit20 = 0x800ff96c;      // not 0: only faces with bit 20
constexpr u32 only_special = 0x800ff978;    // not 0: only faces with bit 17
constexpr u32 required_mask = 0x800ff984;   // bits 0 here must be 1 in a face's word
constexpr u32 excluded_mask = 0x800ff988;   // bits here must be 0 in a face's word

// What the face test leaves for the hit's normal and the special faces.
constexpr u32 hit_face_word = 0x800ed618;    // the FaceRecord of the nearest hit
constexpr u32 hit_normal_entry = 0x800ed61c; // its normal entry
constexpr u32 special_report = 0x800ffa88;   // the reporting object's +22, else -1

// The shared record of the actor probes.
constexpr u32 shared_record = 0x800ed638;

// The two collision zones (1632 bytes each).
constexpr u32 zones = 0x800eda30;
constexpr u32 zone_size = 1632;
constexpr u32 zones_end = zones + 2 * zone_size;
constexpr u32 zone_in_use = 0;
constexpr u32 zone_x0 = 4, zone_z0 = 8, zone_x1 = 12, zone_z1 = 16, zone_cell = 20;
constexpr u32 zone_nx = 28, zone_nz = 30;  // s16 cell counts
constexpr u32 zone_cells = 32;             // cell (i, j) at +32 + 80 i + 4 j
constexpr u32 zone_row = 80;
constexpr s32 zone_max_cells = 20;         // per axis

// MeshBlock.
constexpr u32 mesh_vertex_count = 4;
constexpr u32 mesh_normal_count = 8;
constexpr u32 mesh_face_count = 12;
constexpr u32 mesh_box = 20;        // three words: high half lower bound, low half upper
constexpr u32 mesh_vertices = 32;   // 8 bytes each

// FaceRecord.
constexpr u32 face_flags = 0;       // u16: 0x10 a triangle
constexpr u32 face_size = 2;        // u16
constexpr u32 face_vertices = 4;    // four u16 byte offsets
constexpr u32 face_collision = 16;  // u32: low half the normal's byte offset
constexpr u32 face_triangle = 0x10;

// Actor fields the casts read.
constexpr u32 cast_flags = 0;       // u16: 0x21 never cast, 0x200 scaled box
constexpr u32 object_stamp = 2;     // u16
constexpr u32 part_index = 22;      // u16
constexpr u32 scale = 36;           // three s16, 4096 = 1.0
constexpr u32 flags_uncast = 0x21;
constexpr u32 flags_scaled = 0x200;

// Outcode bits of a transformed vertex, and those a whole mesh can share.
constexpr u32 outcodes_all = 0x60f;

}  // namespace cast
