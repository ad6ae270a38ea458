// Creating an object from a level entry: the kinds, the type range and the
// type table's ends, each case's block size, init and variant, the pool
// selector, stamps and options, sleep with the home list found by the list
// heads, kind 5's ground object, the option list's and class data's places,
// an allocation failure, an index past the table, an object that heads no
// home list; each entry copy from its label; a type table word that is no label.
#include <gtest/gtest.h>

#include <optional>

#include "game/object_classes3/ground_object_create.h"
#include "game/object_core/object_alloc.h"
#include "game/object_core/object_lists.h"
#include "game/object_core/object_spawn.h"
#include "game/script/level_entries.h"
#include "game/weapon_classes3/spawn_distance_check.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;
namespace sp = object_spawner;

namespace {

constexpr u32 entry_pointers = 0x80170000;
constexpr u32 entries = 0x80171000;  // entry i at entries + 0x100 i
constexpr u32 entry_value_field = 170;
constexpr u32 parse_flag = 0x100;    // what the distance check double sets

u32 entry_at(u32 i) { return entries + 0x100 * i; }

// One case of the type switch: its label, block size, init and variant
// (-1: none), and whether it sets the light-object pool selector.
struct SpawnCase {
    u32 label, size, init;
    s32 variant;
    bool pool;
};
const SpawnCase spawn_cases[] = {
    {0x800642f4, 624, 0x8004e35c, -1, false}, {0x8006431c, 572, 0x800590dc, -1, false},
    {0x80064344, 544, 0x80053ab4, -1, false}, {0x8006436c, 576, 0x80055f14, -1, false},
    {0x80064394, 504, 0x80049f24, -1, false}, {0x800643bc, 528, 0x8007488c, -1, false},
    {0x800643e4, 496, 0x800737a0, 1, false},  {0x80064410, 548, 0x80071cec, -1, false},
    {0x80064438, 496, 0x800737a0, 0, false},  {0x80064464, 556, 0x80057fac, -1, false},
    {0x8006448c, 520, 0x8004d604, -1, false}, {0x800644b4, 328, 0x8005b3e0, -1, false},
    {0x800644dc, 576, 0x800408a0, -1, false}, {0x80064504, 656, 0x8004509c, -1, false},
    {0x8006452c, 568, 0x8003d41c, -1, false}, {0x80064554, 684, 0x80047a9c, -1, false},
    {0x8006457c, 348, 0x80018e74, -1, true},  {0x800645ac, 644, 0x800196d4, -1, true},
    {0x800645dc, 332, 0x80019da0, 1, true},   {0x80064610, 332, 0x80019da0, 0, true},
    {0x80064644, 324, 0x8001a2e8, -1, true},  {0x80064684, 504, 0x8005a630, -1, false},
    {0x800646ac, 540, 0x8003b964, -1, false}, {0x800646d4, 312, 0x80061bd4, -1, false},
    {0x800646fc, 336, 0x800620b8, -1, false}, {0x80064724, 336, 0x80061dc8, -1, false},
};

// A kind 1 or 7 entry: kind, type, value, linked entries, option bytes (the
// 255 added), and the class data from the next multiple of 4 (its position
// in whole units). Returns the class data's address.
u32 object_entry_put(u32 at, s16 kind, s16 type, u16 value, const std::vector<u16>& links,
                     const std::vector<u8>& options) {
    for (u32 i = 0; i < 0x100; i += 4) ram_write32(at + i, 0xeeeeeeee);
    ram_write16(at + 0, u16(kind));
    ram_write16(at + 2, u16(type));
    ram_write16(at + 4, value);
    ram_write16(at + 6, u16(links.size()));
    u32 a = at + 8;
    for (u16 l : links) {
        ram_write16(a, l);
        a += 2;
    }
    for (u8 o : options) ram_write8(a++, o);
    ram_write8(a++, 0xff);
    const u32 data = (a + 3) & ~3u;
    ram_write32(data + 0, 10);
    ram_write32(data + 4, 20);
    ram_write32(data + 8, 30);
    return data;
}

// A kind 5 entry: type, linked entries, position, start mark, flag word, value.
void ground_entry_put(u32 at, s16 type, u32 links, u16 flag_word, u16 value) {
    for (u32 i = 0; i < 0x100; i += 4) ram_write32(at + i, 0xeeeeeeee);
    ram_write16(at + 0, 5);
    ram_write16(at + 2, u16(type));
    ram_write16(at + 4, u16(links));
    const u32 p = (at + 6 + 2 * links + 3) & ~3u;
    ram_write32(p + 0, u32(-3));
    ram_write32(p + 4, 4);
    ram_write32(p + 8, 5);
    ram_write16(p + 12, 1);
    ram_write16(p + 14, flag_word);
    ram_write16(p + 16, value);
}

struct InitCall {
    u32 init, a0, a1, a2, a3, selector;
    bool operator==(const InitCall&) const = default;
};
void PrintTo(const InitCall& c, std::ostream* os) {
    *os << std::hex << "{init 0x" << c.init << " a0 0x" << c.a0 << " a1 0x" << c.a1 << " a2 0x" << c.a2 << " a3 0x"
        << c.a3 << " selector " << c.selector << "}";
}

struct World {
    CpuContext* ctx;
    actors::EntryLog log;
    std::vector<InitCall> inits;
    std::vector<u32> checked;  // objects the distance check saw
};

// The level's entry table (count entries), the type table sending every type
// to the no-object label, every init a double that builds an actor of
// class_a (list flags 0x12, as the world object sets them) at the head of
// `home` (0: of none) and returns it, and the distance check a double.
void world(World& w, u32 count = 8, u32 home = ao::list_enemies) {
    w.ctx = object_machine();
    actors::class_record_put(class_a, w.log);
    ram_write32(sp::entry_table, entry_pointers);
    ram_write32(sp::entry_count, count);
    for (u32 i = 0; i < count; i++) ram_write32(entry_pointers + 4 * i, entry_at(i));
    for (u32 i = 0; i < sp::type_count; i++) ram_write32(sp::type_table + 4 * i, sp::no_object);
    ram_write32(sp::lobj_pool_selector, 7);
    for (u32 h : {ao::list_enemies, ao::list_actors, ao::list_actors_b, ao::list_dormant}) ram_write32(h, 0);
    for (const SpawnCase& c : spawn_cases) {
        seam_replace(c.init, [&w, init = c.init, home](CpuContext* x) {
            const u32 o = x->r[kit::a0];
            w.inits.push_back({init, o, x->r[kit::a1], x->r[kit::a2], x->r[kit::a3], ram_read32(sp::lobj_pool_selector)});
            ram_write32(o + ao::class_record, class_a);
            ram_write16(o + ao::list_flags, 0x12);
            if (home != 0) {
                const u32 first = ram_read32(home);
                ram_write32(o + ao::next, first);
                ram_write32(o + ao::previous, 0);
                if (first != 0) ram_write32(first + ao::previous, o);
                ram_write32(home, o);
            }
            x->r[kit::v0] = o;
        });
    }
    seam_replace(spawn_distance_check_addr, [&w](CpuContext* x) {
        w.checked.push_back(x->r[kit::a0]);
        ram_write16(x->r[kit::a0] + ao::list_flags, ram_read16(x->r[kit::a0] + ao::list_flags) | parse_flag);
    });
}

void type_route(s16 type, u32 label) { ram_write32(sp::type_table + 4 * u32(type - 200), label); }

u32 spawn(World& w, u32 index) { return run(w.ctx, object_spawn_addr, index); }

}  // namespace

TEST(ObjectSpawn, KindsThatMakeNoObjectCreateNothing) {
    for (s16 kind : {6, 2, 0, 8, -1, 0x105}) {
        World w;
        world(w);
        object_entry_put(entry_at(3), kind, 250, 1, {}, {});
        type_route(250, 0x800642f4);
        EXPECT_EQ(spawn(w, 3), 0u) << kind;
        EXPECT_TRUE(w.inits.empty()) << kind;
        EXPECT_TRUE(w.checked.empty()) << kind;
        EXPECT_EQ(ram_read32(sp::lobj_pool_selector), 7u);
        EXPECT_EQ(w.ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(ObjectSpawn, TypesOutsideTheTableAndItsEnds) {
    struct Case {
        s16 type;
        bool created;
    };
    for (const Case& k : {Case{199, false}, Case{200, true}, Case{409, true}, Case{410, false}, Case{-200, false}}) {
        World w;
        world(w);
        ram_write32(sp::type_table - 4, 0x80000000);  // a read outside the table would be fatal
        ram_write32(sp::type_table + 4 * sp::type_count, 0x80000000);
        type_route(200, 0x800642f4);
        type_route(409, 0x80064724);
        object_entry_put(entry_at(1), 1, k.type, 1, {}, {});
        const u32 o = spawn(w, 1);
        EXPECT_EQ(o != 0, k.created) << k.type;
        EXPECT_EQ(w.inits.size(), k.created ? 1u : 0u) << k.type;
    }
}

TEST(ObjectSpawn, EachCaseAllocatesItsSizeAndCallsItsInitWithTheEntry) {
    for (const SpawnCase& c : spawn_cases) {
        World w;
        world(w);
        const u32 data = object_entry_put(entry_at(5), 1, 321, 0xbeef, {7}, {9});
        type_route(321, c.label);
        call_trace_start();
        const u32 o = spawn(w, 5);
        ASSERT_NE(o, 0u) << std::hex << c.label;
        const InitCall expect{c.init, o, data, 5, c.variant < 0 ? w.inits.at(0).a3 : u32(c.variant),
                              c.pool ? 0u : 7u};
        EXPECT_EQ(w.inits, (std::vector<InitCall>{expect})) << std::hex << c.label;
        EXPECT_EQ(ram_read32(sp::lobj_pool_selector), c.pool ? 1u : 7u) << std::hex << c.label;
        std::vector<u32> sizes;
        for (const TracedCall& t : call_trace())
            if (t.target == object_alloc_clear_addr) sizes.push_back(t.a[0]);
        EXPECT_EQ(sizes, (std::vector<u32>{c.size})) << std::hex << c.label;
        EXPECT_GE(heap_test::size_of(o), c.size);
    }
}

TEST(ObjectSpawn, AKindOneEntryIsStampedAndPutToSleepWithItsHomeList) {
    World w;
    world(w);
    const u32 other = actors::actor_put(block(0), class_a);
    actors::list_put(ao::list_enemies, {other});
    object_entry_put(entry_at(4), 1, 300, 0x1234, {}, {});  // empty option list
    type_route(300, 0x800642f4);
    u32 seen_index = 0, seen_value = 0, seen_flags = 0;
    actors::class_entry_also(class_a, ao::entry_sleep, w.log, [&](CpuContext* c) {
        seen_index = ram_read16(c->r[kit::a0] + ao::entry_index);
        seen_value = ram_read16(c->r[kit::a0] + entry_value_field);
        seen_flags = ram_read16(c->r[kit::a0] + ao::list_flags);
    });
    const u32 o = spawn(w, 4);
    const u32 second = spawn(w, 4);  // a second object of the same entry, now the first asleep
    EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{second, o}));
    EXPECT_EQ(actors::list_of(ao::list_enemies), (std::vector<u32>{other}));
    EXPECT_EQ(ram_read16(o + ao::entry_index), 4u);
    EXPECT_EQ(ram_read16(o + entry_value_field), 0x1234u);
    EXPECT_EQ(ram_read32(o + ao::home_list), ao::list_enemies);
    EXPECT_EQ(ram_read16(o + ao::list_flags), 0x12u | ao::list_asleep | parse_flag);  // 0x2 kept, no park flag
    EXPECT_EQ(seen_index, 4u);  // the class's sleep entry already sees the stamps
    EXPECT_EQ(seen_value, 0x1234u);
    EXPECT_EQ(seen_flags, 0x12u);
    EXPECT_EQ(w.log.of(ao::entry_sleep).size(), 2u);
    EXPECT_EQ(w.checked, (std::vector<u32>{o, second}));
}

TEST(ObjectSpawn, OptionsAndKindsSetTheFlagsAndKeepAwake) {
    struct Case {
        const char* name;
        s16 kind;
        std::vector<u8> options;
        bool asleep;
        u32 flags;
    };
    const Case cases[] = {
        {"kind 1, no options", 1, {}, true, 0x12 | ao::list_asleep},
        {"option 2 keeps it awake", 1, {2}, false, 0x12},
        {"option 4 without 2", 1, {4}, true, 0x10 | ao::list_asleep},
        {"options 4 and 2", 1, {1, 4, 2}, false, 0x10},
        {"option 1 alone changes nothing here", 1, {1}, true, 0x12 | ao::list_asleep},
        {"kind 7 may park", 7, {}, true, 0x16 | ao::list_asleep},
        {"kind 7 with option 2", 7, {2, 3}, false, 0x16},
        {"bytes after the 255 are not options", 1, {}, true, 0x12 | ao::list_asleep},
    };
    for (const Case& k : cases) {
        World w;
        world(w);
        object_entry_put(entry_at(2), k.kind, 222, 0x55, {}, k.options);
        if (std::string(k.name).starts_with("bytes")) ram_write8(entry_at(2) + 9, 2);
        type_route(222, 0x80064344);
        const u32 o = spawn(w, 2);
        ASSERT_NE(o, 0u) << k.name;
        EXPECT_EQ(ram_read16(o + ao::list_flags), k.flags | parse_flag) << k.name;
        EXPECT_EQ(actors::list_of(k.asleep ? ao::list_dormant : ao::list_enemies), (std::vector<u32>{o})) << k.name;
        EXPECT_EQ(w.log.of(ao::entry_sleep).size(), k.asleep ? 1u : 0u) << k.name;
        EXPECT_EQ(ram_read32(o + ao::home_list), k.asleep ? ao::list_enemies : 0u) << k.name;
        EXPECT_EQ(ram_read16(o + ao::entry_index), 2u) << k.name;
        EXPECT_EQ(ram_read16(o + entry_value_field), 0x55u) << k.name;
        EXPECT_EQ(w.checked, (std::vector<u32>{o})) << k.name;
    }
}

// The linked entry list shifts the option list two bytes per index; the
// class data begins on the first multiple of 4 after the 255.
TEST(ObjectSpawn, OptionListAndClassDataPlaces) {
    struct Case {
        std::vector<u16> links;
        std::vector<u8> options;
        u32 data_offset;
    };
    const Case cases[] = {
        {{}, {}, 12},                   // the 255 at +8 (4k): data at +12
        {{}, {1, 3, 5}, 12},            // the 255 at +11 (4k + 3): data at +12
        {{}, {1, 3, 5, 6}, 16},         // the 255 at +12: data at +16
        {{1}, {2}, 12},                 // options from +10
        {{1, 2, 3}, {4}, 16},           // options from +14, the 255 at +15
    };
    for (const Case& k : cases) {
        World w;
        world(w);
        const u32 data = object_entry_put(entry_at(0), 1, 260, 0, k.links, k.options);
        ASSERT_EQ(data, entry_at(0) + k.data_offset);
        type_route(260, 0x8006431c);
        const u32 o = spawn(w, 0);
        ASSERT_EQ(w.inits.size(), 1u);
        EXPECT_EQ(w.inits[0].a1, entry_at(0) + k.data_offset) << k.links.size() << "/" << k.options.size();
        const bool awake = std::find(k.options.begin(), k.options.end(), 2) != k.options.end();
        const bool no_distance = std::find(k.options.begin(), k.options.end(), 4) != k.options.end();
        EXPECT_EQ(ram_read16(o + ao::list_flags) & (ao::list_asleep | ao::list_distance_sleep),
                  (awake ? 0u : ao::list_asleep) | (no_distance ? 0u : ao::list_distance_sleep));
    }
}

TEST(ObjectSpawn, AGroundEntryMakesItsObjectAwakeAndParkable) {
    for (u16 flag_word : {0, 1, 0x100}) {
        World w;
        world(w);
        ground_entry_put(entry_at(6), -2, 3, flag_word, 0x4321);
        u32 vec[3] = {}, args[4] = {}, fifth = 0;
        const u32 made = actors::actor_put(block(3), class_a);
        ram_write16(made + ao::list_flags, 0x12);
        actors::list_put(ao::list_enemies, {made});
        seam_replace(level_entry_get_addr, [](CpuContext* c) {
            const u32 e = ram_read32(entry_pointers + 4 * c->r[kit::a1]);
            const u32 p = (e + 6 + 2 * ram_read16(e + 4) + 3) & ~3u;
            for (u32 i = 0; i < 3; i++) ram_write32(c->r[kit::a0] + 4 * i, ram_read32(p + 4 * i) << 12);
            c->r[kit::v0] = p + 12;
        });
        seam_replace(ground_object_create_addr, [&](CpuContext* c) {
            for (u32 i = 0; i < 3; i++) vec[i] = ram_read32(c->r[kit::a1] + 4 * i);
            for (u32 i = 0; i < 4; i++) args[i] = c->r[kit::a0 + i];
            fifth = ram_read32(c->r[kit::sp] + 16);
            c->r[kit::v0] = made;
        });
        EXPECT_EQ(spawn(w, 6), made);
        EXPECT_EQ(args[0], 0xfffeu);  // the type's low 16 bits
        EXPECT_EQ(args[2], flag_word == 0 ? 4u : 0u);
        EXPECT_EQ(args[3], 0x4321u);
        EXPECT_EQ(fifth, sp::ground_vector);
        EXPECT_EQ(vec[0], u32(-3 << 12));
        EXPECT_EQ(vec[1], 4u << 12);
        EXPECT_EQ(vec[2], 5u << 12);
        EXPECT_EQ(ram_read16(made + entry_value_field), 0xffffu);
        EXPECT_EQ(ram_read16(made + ao::entry_index), 6u);
        EXPECT_EQ(ram_read16(made + ao::list_flags), 0x16u | parse_flag);
        EXPECT_EQ(actors::list_of(ao::list_enemies), (std::vector<u32>{made}));
        EXPECT_TRUE(w.log.of(ao::entry_sleep).empty());
        EXPECT_EQ(w.checked, (std::vector<u32>{made}));
    }
    // No ground object made: nothing stamped, no check.
    World w;
    world(w);
    ground_entry_put(entry_at(6), 3, 0, 0, 0);
    seam_replace(ground_object_create_addr, [](CpuContext* c) { c->r[kit::v0] = 0; });
    EXPECT_EQ(spawn(w, 6), 0u);
    EXPECT_TRUE(w.checked.empty());
}

TEST(ObjectSpawn, TheHomeListIsTheLastOfTheThreeHeadsItLeads) {
    for (u32 home : {ao::list_enemies, ao::list_actors, ao::list_actors_b}) {
        World w;
        world(w, 8, home);
        object_entry_put(entry_at(1), 1, 250, 0, {}, {});
        type_route(250, 0x800646ac);
        const u32 o = spawn(w, 1);
        EXPECT_EQ(ram_read32(o + ao::home_list), home);
        EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{o}));
        EXPECT_EQ(ram_read32(home), 0u);
    }
}

// Asleep with home list 0, waking it would link it at address 0: it stays
// awake, with a log line.
TEST(ObjectSpawn, AnObjectHeadingNoHomeListStaysAwake) {
    World w;
    world(w, 8, 0);
    object_entry_put(entry_at(1), 1, 250, 0, {}, {});
    type_route(250, 0x800642f4);
    testing::internal::CaptureStderr();
    const u32 o = spawn(w, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(o, 0u);
    EXPECT_NE(err.find("heads none of its home lists"), std::string::npos) << err;
    EXPECT_EQ(ram_read32(ao::list_dormant), 0u);
    EXPECT_TRUE(w.log.of(ao::entry_sleep).empty());
    EXPECT_EQ(ram_read16(o + ao::list_flags) & ao::list_asleep, 0u);
    EXPECT_EQ(ram_read16(o + ao::entry_index), 1u);
    EXPECT_EQ(w.checked, (std::vector<u32>{o}));
}

TEST(ObjectSpawn, AnIndexPastTheTableCreatesNothing) {
    for (u32 index : {8u, 9u, 0xffffffffu}) {
        World w;
        world(w);
        ram_write32(entry_pointers + 4 * 8, entry_at(0));
        object_entry_put(entry_at(0), 1, 250, 0, {}, {});
        type_route(250, 0x800642f4);
        testing::internal::CaptureStderr();
        EXPECT_EQ(spawn(w, index), 0u);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("nothing created"), std::string::npos) << err;
        EXPECT_TRUE(w.inits.empty());
        EXPECT_EQ(w.ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(ObjectSpawn, AFailedAllocationCreatesNothingAndPutsThePoolSelectorBack) {
    for (u32 label : {0x80064644u, 0x800645dcu, 0x800642f4u}) {
        World w;
        world(w);
        object_entry_put(entry_at(1), 1, 250, 0, {}, {});
        type_route(250, label);
        seam_replace(object_alloc_clear_addr, [](CpuContext* c) { c->r[kit::v0] = 0; });
        EXPECT_EQ(spawn(w, 1), 0u);
        EXPECT_TRUE(w.inits.empty());
        EXPECT_TRUE(w.checked.empty());
        EXPECT_EQ(ram_read32(sp::lobj_pool_selector), label == 0x800642f4u ? 7u : 1u) << std::hex << label;
    }
    // An init that gives no object: nothing stamped, no sleep, no check.
    World w;
    world(w);
    object_entry_put(entry_at(1), 1, 250, 0, {}, {});
    type_route(250, 0x80064644);
    seam_replace(0x8001a2e8, [](CpuContext* c) { c->r[kit::v0] = 0; });
    EXPECT_EQ(spawn(w, 1), 0u);
    EXPECT_TRUE(w.checked.empty());
    EXPECT_EQ(ram_read32(sp::lobj_pool_selector), 1u);
}

// Entered at a case label with the frame the jump leaves open and the live
// values in s0-s6, each entry copy creates the object as the body does.
TEST(ObjectSpawn, EachEntryCopyRunsTheRestFromItsLabel) {
    constexpr u32 size = 64;
    for (const SpawnCase& c : spawn_cases) {
        std::vector<u8> made[2];
        std::vector<InitCall> inits[2];
        for (int copy = 0; copy < 2; copy++) {
            World w;
            world(w);
            const u32 data = object_entry_put(entry_at(3), 7, 333, 0x77, {1, 2}, {4});
            type_route(333, c.label);
            u32 o = 0;
            if (copy == 0) {
                o = spawn(w, 3);
            } else {
                w.ctx->r[kit::s0] = 3;      // the index
                w.ctx->r[kit::s1] = 0x77;   // the entry value
                w.ctx->r[kit::s2] = 0;      // option 2
                w.ctx->r[kit::s3] = 1;      // option 4
                w.ctx->r[kit::s4] = 1;      // park
                w.ctx->r[kit::s5] = entry_at(3);
                w.ctx->r[kit::s6] = data;
                w.ctx->r[kit::sp] = 0x801fff00 - size;
                for (u32 r = 0; r < 7; r++) ram_write32(w.ctx->r[kit::sp] + 32 + 4 * r, 0x5000000 + r);
                ram_write32(w.ctx->r[kit::sp] + 60, test_return);
                w.ctx->r[kit::ra] = 0x8badf00c;
                call_mips(w.ctx, c.label);
                o = w.ctx->r[kit::v0];
                EXPECT_EQ(w.ctx->r[kit::sp], 0x801fff00u);
                for (u32 r = 0; r < 7; r++) EXPECT_EQ(w.ctx->r[kit::s0 + r], 0x5000000 + r);
                EXPECT_EQ(w.ctx->r[kit::ra], test_return);
            }
            ASSERT_NE(o, 0u) << std::hex << c.label;
            for (u32 i = 0; i < c.size; i++) made[copy].push_back(ram_read8(o + i));
            inits[copy] = w.inits;
            EXPECT_EQ(actors::list_of(ao::list_dormant), (std::vector<u32>{o}));
            EXPECT_EQ(ram_read32(sp::lobj_pool_selector), c.pool ? 1u : 7u);
        }
        EXPECT_EQ(made[1], made[0]) << std::hex << c.label;
        EXPECT_EQ(inits[1], inits[0]) << std::hex << c.label;
    }
}

TEST(ObjectSpawnDeathTest, ATypeTableWordThatIsNoLabelIsFatal) {
    EXPECT_EXIT(
        {
            World w;
            world(w);
            object_entry_put(entry_at(1), 1, 250, 0, {}, {});
            type_route(250, 0x800642f8);
            spawn(w, 1);
        },
        ::testing::KilledBySignal(SIGABRT), "jump table at 800642EC: target 800642F8 not in table");
}
