// Where the model-set system keeps its state: the load ring, the 40-record
// table, the resource hash and the words beside them, and the layouts of the
// records they hold.
#pragma once
#include <string>

#include "runtime/kit.h"

namespace models {

// The ring of load requests: 20 entries of 16 bytes.
constexpr u32 ring = 0x800eadb8;
constexpr u32 ring_entries = 20;
constexpr u32 entry_size = 16;
constexpr u32 entry_file_name = 0;  // 13 bytes: name, suffix, 0
constexpr u32 entry_pending = 13;
constexpr u32 entry_kind = 14;  // 0 ordinary, 1 world set
constexpr u32 entry_record = 15;
constexpr u32 file_name_room = 12;
constexpr u32 read_index = 0x800ff79c;
constexpr u32 write_index = 0x800ff7a0;

// The table: 40 records of 64 bytes.
constexpr u32 table = 0x800eaef8;
constexpr u32 table_records = 40;
constexpr u32 record_size = 64;
constexpr u32 rec_name = 0;  // 9 bytes
constexpr u32 name_room = 8;
constexpr u32 rec_has_animations = 9;
constexpr u32 rec_unpacked = 10;
constexpr u32 rec_keep = 11;
constexpr u32 rec_model_ids = 12;
constexpr u32 rec_models = 16;  // the model count in the word before the array
constexpr u32 rec_file = 20;
constexpr u32 rec_animations = 24;
constexpr u32 rec_attached = 28;
constexpr u32 rec_colour_section = 32;
constexpr u32 rec_world_slot_section = 36;
constexpr u32 rec_section_7 = 40;
// A heap block {count, record addresses} of the resources the set holds a use
// of, made when the file's block is cut back past its own resource list; 0
// while the block holds the list.
constexpr u32 rec_kept_resources = 44;

inline u32 record_of(u32 index) { return table + record_size * index; }

// The resource hash: 512 bucket heads, bucket = id & 511.
constexpr u32 buckets = 0x800eb8f8;
constexpr u32 bucket_count = 512;
constexpr u32 walk_bucket = 0x800ffc60;
constexpr u32 walk_cursor = 0x800ffc64;

// ResourceRecord, 40 bytes from pool 0.
constexpr u32 res_u0 = 0;
constexpr u32 res_v0 = 1;
constexpr u32 res_palette_word = 2;
constexpr u32 res_u1 = 4;
constexpr u32 res_v1 = 5;
constexpr u32 res_page = 6;
constexpr u32 res_u2 = 8;
constexpr u32 res_v2 = 9;
constexpr u32 res_u3 = 10;
constexpr u32 res_v3 = 11;
constexpr u32 res_window = 12;
constexpr u32 res_uses = 16;
constexpr u32 res_placed = 18;
constexpr u32 res_id = 20;
constexpr u32 res_palette = 24;
constexpr u32 res_x = 28;
constexpr u32 res_y = 30;
constexpr u32 res_next = 32;
constexpr u32 res_prev = 36;
constexpr u32 resource_size = 40;

// World slots and the world object list.
constexpr u32 world_slot0 = 0x800ff778;  // record index, -1 empty
constexpr u32 world_slot1 = 0x800ff77c;
constexpr u32 slot_sections = 0x800ff78c;  // per slot: the world-slot section's tag word
constexpr u32 world_words = 0x800ff780;    // two words the start clears
constexpr u32 unpacked_slot_section = 0x800ff788;
constexpr u32 world_list = 0x800ff794;
constexpr u32 replacement_slot = 0x800ff798;
constexpr u32 slot_tails = 0x800ff7b4;  // per slot: the file's tail

// World object fields (the ActorObject offsets).
constexpr u32 obj_model = 22;  // u16
constexpr u32 obj_set = 27;    // u8
constexpr u32 obj_next = 28;
constexpr u32 world_object_size = 36;
constexpr u32 first_world_object = 12;  // from the file's start

// Loading.
constexpr u32 runner_state = 0x800ff7b0;  // 0 start, 1 reading, 2 read
constexpr u32 suffix = 0x800ff7a8;        // address of the file-name suffix
constexpr u32 disc_read_state = 0x800ff700;
constexpr u32 sprite_lists = 0x800ff7a4;
constexpr u32 band_rule = 0x800ff674;  // 1 while the "bits" set's images are placed

// SpriteFrameNode: +0 the section's data, +4 the next node.
constexpr u32 node_block = 0;
constexpr u32 node_next = 4;
constexpr u32 node_size = 8;

// File sections.
constexpr u32 tag_end = 0xffffffff;
constexpr u32 tag_world_slot = 6;
constexpr u32 tag_section_7 = 7;
constexpr u32 tag_world_grid = 10;
constexpr u32 tag_animations = 42;
constexpr u32 tag_sprite_frames = 69;
constexpr u32 tag_colours = 0x73424752;

// A zero-terminated name in RAM, at most `room` characters, for the log.
inline std::string name_at(u32 addr, u32 room) {
    std::string s;
    for (u32 i = 0; i < room; i++) {
        const u8 c = ram_read8(addr + i);
        if (c == 0) break;
        s.push_back(c >= 32 && c < 127 ? char(c) : '?');
    }
    return s;
}

}  // namespace models
