// The fields of the spawned actor (the base of the level's actors with a
// command stream) beyond the object core's record, and its class record.
#pragma once
#include "runtime/types.h"

namespace spawned {

// ---- Fields (bytes from the record's start) ----------------------------------
constexpr u32 entry_value = 170;     // u16, the level entry's value
constexpr u32 stream_running = 380;  // u8, 0 once the stream met its end code
constexpr u32 class_byte = 382;      // u8, a class's own property byte
constexpr u32 prop_byte_b = 383;     // u8
constexpr u32 prop_byte_a = 384;     // u8
constexpr u32 move_param = 392;      // u16, 0x20 at construction
constexpr u32 stream = 400;          // the next halfword of the command stream
constexpr u32 params = 436;          // u16 array
constexpr u32 vars = 448;            // the variable table's heap block, 0 = none
constexpr u32 var_rows = 452;        // u8
constexpr u32 var_columns = 453;     // u8
constexpr u32 clearance = 456;       // s16, whole units
constexpr u32 sight_offset = 458;    // s16, whole units
constexpr u32 counters = 460;        // s16 array
constexpr u32 state = 472;           // u16
constexpr u32 sub_state = 474;       // u16
constexpr u32 wait = 476;            // u16, updates before the stream steps again
constexpr u32 prop_word = 480;       // u32

// ---- Class entries of the command stream ------------------------------------
constexpr u32 entry_action = 8;
constexpr u32 entry_property = 9;
constexpr u32 entry_value_code = 10;

// ---- Command stream codes ---------------------------------------------------------
constexpr u32 code_end = 0x4100;
constexpr u32 code_action = 0x4000;
constexpr u32 code_property = 0x2000;
constexpr u32 operand_literal = 0x8000;

constexpr u32 spawned_class = 0x800a2b18;
constexpr u32 spawned_count = 0x800ff4d8;  // spawned actors alive
constexpr u32 difficulty = 0x800ff384;     // 0 easy, 1 normal, else hard

}  // namespace spawned
