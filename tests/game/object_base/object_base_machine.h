// A machine for the object base: the object core's heap and recording
// classes, a command stream area, the game's code tables built by the test
// from label addresses (the disc's code-to-label mapping is unknown).
#pragma once
#include <initializer_list>
#include <utility>

#include "game/object_base/spawned_fields.h"
#include "tests/game/object_core/object_machine.h"

namespace object_base_test {

using namespace object_test;

constexpr u32 stream_at = 0x80190000;

inline void put_stream(u32 at, std::initializer_list<u32> halfwords) {
    u32 a = at;
    for (u32 h : halfwords) {
        ram_write16(a, u16(h));
        a += 2;
    }
}

// Every word of a jump table of `count` words at `table` names `label`.
inline void table_fill(u32 table, u32 count, u32 label) {
    for (u32 i = 0; i < count; i++) ram_write32(table + 4 * i, label);
}

// A spawned actor of class_a at block(0) (entries with `adjustment`), its
// stream at stream_at and running.
inline u32 streaming_actor(actors::EntryLog& log, s16 adjustment = 0) {
    actors::class_record_put(class_a, log, adjustment);
    const u32 o = actors::actor_put(block(0), class_a);
    ram_write8(o + spawned::stream_running, 1);
    ram_write32(o + spawned::stream, stream_at);
    return o;
}

// Entry `k` of `record` also returns `result` in v0.
inline void entry_returns(actors::EntryLog& log, u32 record, u32 k, u32 result) {
    actors::class_entry_also(record, k, log, [result](CpuContext* c) { c->r[kit::v0] = result; });
}

// A player (class_b) on the player list at a position in whole units.
inline u32 player_put(actors::Place at) {
    const u32 p = actors::actor_put(block(8), class_b, at);
    actors::list_put(actor_object::list_player, {p});
    return p;
}

}  // namespace object_base_test
