// An mover's entry links, woken once in its life, and its removal with them.
#include <gtest/gtest.h>

#include <vector>

#include "game/object_base/entry_links.h"
#include "game/object_core/actor_object.h"
#include "game/script/level_entry_activate.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
namespace ao = actor_object;

namespace {

constexpr u32 mover = 0x80140000, table = 0x80150000, entry = 0x80150100;

CpuContext* links_machine(std::vector<u32>& woken, u16 index) {
    CpuContext* ctx = math_machine();
    actor_place(mover, {0, 0, 0}, 0x100);
    ram_write16(mover + ao::object_flags, 0x100);
    ram_write16(mover + ao::entry_index, index);
    ram_write32(entry_links::entry_table, table);
    ram_write32(table + 4 * 3, entry);
    seam_replace(level_entry_list_activate_addr, [&woken](CpuContext* c) { woken.push_back(c->r[kit::a0]); });
    return ctx;
}

}  // namespace

TEST(EntryLinks, WokenOnceAndNeverWithoutAnEntry) {
    std::vector<u32> woken;
    CpuContext* ctx = links_machine(woken, 3);
    run(ctx, object_entry_links_activate_addr, mover);
    run(ctx, object_entry_links_activate_addr, mover);
    EXPECT_EQ(woken, (std::vector<u32>{entry + 6}));
    EXPECT_EQ(ram_read8(mover + entry_links::links_done), 1u);

    // No entry: nothing woken and the mover not marked, so a later index works.
    woken.clear();
    ctx = links_machine(woken, 0xffff);
    run(ctx, object_entry_links_activate_addr, mover);
    EXPECT_TRUE(woken.empty());
    EXPECT_EQ(ram_read8(mover + entry_links::links_done), 0u);
    ram_write16(mover + ao::entry_index, 3);
    run(ctx, object_entry_links_activate_addr, mover);
    EXPECT_EQ(woken, (std::vector<u32>{entry + 6}));
}

TEST(EntryLinks, RemovalWakesTheLinksThenHidesAndMarksUnlessPending) {
    std::vector<u32> woken;
    CpuContext* ctx = links_machine(woken, 3);
    ram_write16(mover + ao::list_flags, 0x2);
    run(ctx, object_remove_with_links_addr, mover);
    EXPECT_EQ(woken, (std::vector<u32>{entry + 6}));
    EXPECT_EQ(ram_read16(mover + ao::list_flags), 0x42u);
    EXPECT_EQ(ram_read16(mover + ao::object_flags), 0x101u);

    woken.clear();
    ctx = links_machine(woken, 3);
    ram_write16(mover + ao::list_flags, 0x40);
    run(ctx, object_remove_with_links_addr, mover);
    EXPECT_TRUE(woken.empty());
    EXPECT_EQ(ram_read8(mover + entry_links::links_done), 0u);
    EXPECT_EQ(ram_read16(mover + ao::object_flags), 0x100u);
}
