// The save-state byte stream. Every component of the machine contributes one
// tagged section, exchanged field by field: writing appends the field's bytes,
// reading copies them from the read position. A read that finds too few bytes
// zeroes the field, clears `ok` and leaves the position where it was.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/types.h"

struct StateStream {
    u8 reading = 0;  // 1 reading, 0 writing
    u8 ok = 1;
    // A reading stream that only checks: every section is read into its
    // staging copy and checked as on a load, and nothing is applied, so a
    // loader learns whether a whole state is sound before the machine changes.
    u8 verify = 0;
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

// The one length prefix: a u32 count of items of `item_bytes` bytes each that
// follow it. Writing stores `count`. Reading returns true when the stored count
// is at most `most` and its items fit in the bytes left; otherwise it clears
// ok, returns false and leaves in `count` the whole items that do fit (at most
// `most`), so that nothing is ever sized by a count the stream cannot hold.
bool state_count(StateStream& s, u32& count, u64 most, u64 item_bytes);

// A u32 length, then the bytes. Reading a length larger than `most` or than
// the bytes that remain clears ok and leaves the string empty.
void byte_vector_serialize(StateStream& s, std::string& bytes, u32 most = ~u32(0));

// Reads one section through a staging copy: `read` fills a fresh `Staged` from
// the stream, `check` says whether the whole copy is sound (it may bring values
// into their ranges), and only then does `apply` take the copy over. A short,
// mistagged or unsound section, or any section once the stream has failed,
// clears ok and leaves the live state exactly as it was; a verifying stream
// applies nothing at all. Returns whether this section alone read whole and
// sound.
template <class Staged, class Read, class Check, class Apply>
bool state_read_staged(StateStream& s, Read&& read, Check&& check, Apply&& apply) {
    auto staged = std::make_unique<Staged>();
    const u8 ok_before = s.ok;
    s.ok = 1;
    read(s, *staged);
    const bool sound = s.ok && check(*staged);
    s.ok = ok_before && sound;
    if (s.ok && !s.verify) apply(*staged);
    return sound;
}
