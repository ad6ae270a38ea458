// Creating the actor a level entry describes: a ground object (kind 5), or
// (kinds 1 and 7) the class the game's type table gives for the entry's
// type, stamped with its entry, its options applied, and put to sleep on the
// dormant list unless the entry keeps it awake.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800641e8, object_spawn)
MIPS_BODY(object_spawn)
// The type switch's case labels, then the no-object label (no entry of its own).
#define object_spawn_LABELS(X, Y) \
    X(object_spawn, 0x800642f4) \
    X(object_spawn, 0x8006431c) \
    X(object_spawn, 0x80064344) \
    X(object_spawn, 0x8006436c) \
    X(object_spawn, 0x80064394) \
    X(object_spawn, 0x800643bc) \
    X(object_spawn, 0x800643e4) \
    X(object_spawn, 0x80064410) \
    X(object_spawn, 0x80064438) \
    X(object_spawn, 0x80064464) \
    X(object_spawn, 0x8006448c) \
    X(object_spawn, 0x800644b4) \
    X(object_spawn, 0x800644dc) \
    X(object_spawn, 0x80064504) \
    X(object_spawn, 0x8006452c) \
    X(object_spawn, 0x80064554) \
    X(object_spawn, 0x8006457c) \
    X(object_spawn, 0x800645ac) \
    X(object_spawn, 0x800645dc) \
    X(object_spawn, 0x80064610) \
    X(object_spawn, 0x80064644) \
    X(object_spawn, 0x80064684) \
    X(object_spawn, 0x800646ac) \
    X(object_spawn, 0x800646d4) \
    X(object_spawn, 0x800646fc) \
    X(object_spawn, 0x80064724) \
    Y(object_spawn, 0x80064794)

namespace object_spawner {

constexpr u32 entry_table = 0x800ff624;  // word: the table of entry addresses
constexpr u32 entry_count = 0x800ff628;
constexpr u32 type_table = 0x800a3400;   // one label word per type
constexpr u32 first_type = 200;
constexpr u32 type_count = 210;
constexpr u32 jump_site = 0x800642ec;
constexpr u32 no_object = 0x80064794;
constexpr u32 lobj_pool_selector = 0x800ff3ac;
constexpr u32 ground_vector = 0x800a71cc;

// Level-entry kinds that make an object.
constexpr u32 kind_object = 1;
constexpr u32 kind_ground = 5;
constexpr u32 kind_parked = 7;

// Option bytes of an entry's option list.
constexpr u32 option_awake = 2;
constexpr u32 option_no_distance = 4;

}  // namespace object_spawner
