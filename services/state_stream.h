// The save-state byte stream. Every device contributes one tagged section,
// exchanged field by field: writing appends the field's bytes, reading copies
// them from the read position. A read that finds too few bytes zeroes the
// field, clears `ok` and leaves the position where it was.
#pragma once
#include <cstring>
#include <type_traits>
#include <vector>

#include "runtime/types.h"

struct StateStream {
    u8 reading = 0;  // 1 reading, 0 writing
    u8 ok = 1;
    std::vector<u8> buffer;
    u64 pos = 0;
};

// A four-character tag as the 32-bit value it is stored as ('CORE' = 0x434F5245).
constexpr u32 state_tag_value(const char (&t)[5]) {
    return (u32(u8(t[0])) << 24) | (u32(u8(t[1])) << 16) | (u32(u8(t[2])) << 8) | u32(u8(t[3]));
}

StateStream state_writer();
StateStream state_reader(std::vector<u8> bytes);

void state_bytes(StateStream& s, void* data, size_t size);

template <class T>
void state_value(StateStream& s, T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    state_bytes(s, &v, sizeof v);
}

// Writes the tag, or reads one and clears `ok` when it is not the expected one.
void state_tag(StateStream& s, u32 tag);

// Bytes left to read.
inline u64 state_remaining(const StateStream& s) { return s.buffer.size() > s.pos ? s.buffer.size() - s.pos : 0; }
