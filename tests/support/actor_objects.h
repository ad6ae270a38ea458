// Actors for tests of the object core and the classes built on it: class
// records whose entries are recording doubles (each call logged with its
// record, entry, a0 and a1), actor blocks laid out at chosen addresses, and
// the actor lists at their head words.
//
//   actors::EntryLog log;
//   actors::class_record_put(enemy_class, log);
//   const u32 o = actors::actor_put(0x80120000, enemy_class);
//   actors::list_put(actor_object::list_enemies, {o});
//   ... run a routine ...
//   EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{enemy_class, 4, o, 0}}));
#pragma once
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "game/object_core/actor_object.h"
#include "runtime/cpu_context.h"

namespace actors {

// One call of a class entry: the record it went through, the entry's number,
// and the a0 and a1 it was given.
struct EntryCall {
    u32 record, entry, a0, a1;
    bool operator==(const EntryCall&) const = default;
};
void PrintTo(const EntryCall& c, std::ostream* os);

struct EntryLog {
    std::vector<EntryCall> calls;
    // The calls of one entry, oldest first.
    std::vector<EntryCall> of(u32 entry) const;
};

constexpr u32 entry_count = 16;

// The MIPS address of the recording double of entry k of the record at
// `record` (record + 0x800 + 8k: not in the function table; a record and its
// doubles take 0x880 bytes, so records lie at least 0x1000 apart).
constexpr u32 entry_routine(u32 record, u32 k) { return record + 0x800 + 8 * k; }

// Lays out a class record of 16 entries at `record`, each with the signed
// adjustment given and a recording double as its routine, logging into
// `log` (which must outlive the test's calls). Returns the record.
u32 class_record_put(u32 record, EntryLog& log, s16 adjustment = 0);

// After logging, entry k of the record also runs `also` (with the a0 it was
// called with): for entries that act, such as a destructor that unlinks.
void class_entry_also(u32 record, u32 k, EntryLog& log, std::function<void(CpuContext*)> also);

// A class record whose entries all point at one MIPS routine (the game's
// empty method for benchmarks), adjustment 0.
void class_record_all(u32 record, u32 routine);

// An actor block of `size` cleared bytes at `at` with its class record and
// its position (whole units, stored << 12). Returns `at`.
struct Place {
    s32 x = 0, y = 0, z = 0;
};
u32 actor_put(u32 at, u32 record, Place position = {}, u32 size = 0x200);

// Links the objects into the list at `head` in the order given (the first
// becomes the head), with the links the game's lists have.
void list_put(u32 head, std::initializer_list<u32> objects);
void list_put(u32 head, const std::vector<u32>& objects);

// The list at `head` walked by its next links, checking that every previous
// link agrees (an object whose previous link disagrees ends the walk with
// 0xdead0000 appended); at most 4,096 objects.
std::vector<u32> list_of(u32 head);

}  // namespace actors
