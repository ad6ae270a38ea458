// The scripts' box sweeps: awake actors in the box handed to class entry 2,
// dormant ones destroyed, removal-pending ones left, the path emitters'
// count added; world objects switched by their flag bit; the world list
// membership test and its charges.
#include <gtest/gtest.h>

#include "game/math/box_sweeps.h"
#include "tests/game/math/cast_fixture.h"

namespace {

using namespace kit;
using math_test::units;
using math_test::V3;

constexpr u32 box_min = 0x800a1000, box_max = 0x800a1010;
constexpr u32 class_record = 0x800b0000;
constexpr u32 destructor = 0x80170010, second_entry = 0x80170020;
constexpr u32 objects = 0x80110000;

u32 at(u32 k) { return objects + math_test::actor_size * k; }

struct Call {
    u32 target, a0, a1;
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& c, std::ostream* os) { *os << std::hex << c.target << " a0 " << c.a0 << " a1 " << c.a1; }

class BoxSweep : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = math_test::math_machine();
        math_test::vec3_put(box_min, {units(-10), units(-10), units(-10)});
        math_test::vec3_put(box_max, {units(10), units(10), units(10)});
        ram_write16(class_record + 8, 0);
        ram_write32(class_record + 12, destructor);
        ram_write16(class_record + 16, u16(-4));
        ram_write32(class_record + 20, second_entry);
        for (u32 f : {destructor, second_entry})
            seam_replace(f, [this, f](CpuContext* c) { calls.push_back({f, c->r[a0], c->r[a1]}); });
        seam_replace(0x8001f7a0, [](CpuContext* c) { c->r[v0] = 2; });
        for (u32 head : {0x800ff4e8u, 0x800ff5dcu, 0x800ff204u, 0x800ff5e0u}) ram_write32(head, 0);
    }
    void actor(u32 k, V3 pos, u16 flags78 = 0) {
        math_test::actor_place(at(k), pos, flags78);
        ram_write32(at(k) + 68, class_record);
    }
    CpuContext* ctx = nullptr;
    std::vector<Call> calls;
};

TEST_F(BoxSweep, HandsAwakeActorsToTheirClassAndDestroysDormantOnes) {
    actor(0, {units(10), 0, units(-10)});            // enemy, on the box's faces
    actor(1, {units(11), 0, 0});                     // enemy, outside on x
    actor(2, {0, 0, 0}, 0x40);                       // enemy, pending removal
    actor(3, {0, units(-11), 0});                    // list 5dc, outside on y
    actor(4, {units(1), units(2), units(3)});        // list 5dc
    actor(5, {units(-3), 0, 0});                     // list 204
    actor(6, {0, 0, units(4)});                      // dormant
    actor(7, {0, 0, 0}, 0x40);                       // dormant, pending removal
    math_test::chain_link({at(0), at(1), at(2)});
    math_test::chain_link({at(3), at(4)});
    math_test::chain_link({at(5)});
    math_test::chain_link({at(6), at(7)});
    ram_write32(0x800ff4e8, at(0));
    ram_write32(0x800ff5dc, at(3));
    ram_write32(0x800ff204, at(5));
    ram_write32(0x800ff5e0, at(6));
    EXPECT_EQ(run(ctx, objects_remove_in_box_addr, box_min, box_max), 4u + 2);
    EXPECT_EQ(calls, (std::vector<Call>{{second_entry, at(0) - 4, 3},
                                         {second_entry, at(4) - 4, 3},
                                         {second_entry, at(5) - 4, 3},
                                         {destructor, at(6), 3}}));
}

TEST_F(BoxSweep, ReadsTheNextLinkBeforeTheClassEntryRuns) {
    actor(0, {0, 0, 0});
    actor(1, {0, 0, 0});
    math_test::chain_link({at(0), at(1)});
    seam_replace(destructor, [this](CpuContext* c) {
        calls.push_back({destructor, c->r[a0], c->r[a1]});
        ram_write32(c->r[a0] + 28, 0);  // unlinked and freed
    });
    EXPECT_EQ(run(ctx, list_remove_in_box_addr, box_min, box_max, at(0), 0), 2u);
    EXPECT_EQ(calls, (std::vector<Call>{{destructor, at(0), 3}, {destructor, at(1), 3}}));
    EXPECT_EQ(run(ctx, list_remove_in_box_addr, box_min, box_max, 0, 1), 0u);
}

TEST_F(BoxSweep, SwitchesWorldObjectsWhoseModelSetTakesPart) {
    const u32 set_on = 7, set_off = 8;
    ram_write8(mathw::model_sets + 64 * set_on + 10, 1);
    ram_write8(mathw::model_sets + 64 * set_off + 10, 0);
    auto world = [](u32 k, V3 pos, u32 set, u16 flags) {
        math_test::actor_place(at(k), pos, 0);
        ram_write16(at(k), flags);
        ram_write8(at(k) + 27, u8(set));
    };
    world(0, {0, 0, 0}, set_on, 0xff01);
    world(1, {0, 0, 0}, set_off, 0x0001);
    world(2, {units(20), 0, 0}, set_on, 0x0001);
    world(3, {units(-10), units(10), units(-10)}, set_on, 0x8000);
    math_test::chain_link({at(0), at(1), at(2), at(3)});
    ram_write32(0x800ff794, at(0));
    run(ctx, world_objects_flag_in_box_addr, box_min, box_max, 1);
    EXPECT_EQ(ram_read16(at(0)), 0xff00u);
    EXPECT_EQ(ram_read16(at(1)), 0x0001u);
    EXPECT_EQ(ram_read16(at(2)), 0x0001u);
    EXPECT_EQ(ram_read16(at(3)), 0x8000u);
    run(ctx, world_objects_flag_in_box_addr, box_min, box_max, 0);
    EXPECT_EQ(ram_read16(at(0)), 0xff01u);
    EXPECT_EQ(ram_read16(at(3)), 0x8001u);
    EXPECT_EQ(ram_read16(at(1)), 0x0001u);
}

TEST_F(BoxSweep, TellsWhetherAnObjectIsOnTheWorldList) {
    math_test::chain_link({at(0), at(1), at(2)});
    ram_write32(0x800ff794, at(0));
    struct Case {
        u32 object, result;
        u64 charged;
    };
    for (const Case& c : {Case{at(0), 1, 9}, Case{at(2), 1, 21}, Case{at(5), 0, 25}, Case{0, 0, 25}}) {
        const auto counted = math_test::run_counted(ctx, world_object_listed_addr, c.object);
        EXPECT_EQ(counted.v0, c.result);
        EXPECT_EQ(counted.charged, c.charged);
    }
    ram_write32(0x800ff794, 0);
    EXPECT_EQ(math_test::run_counted(ctx, world_object_listed_addr, 0).charged, 7u);
}

}  // namespace
