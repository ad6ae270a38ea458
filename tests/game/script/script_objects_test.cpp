// Script objects: ids from the count of live objects, show and hide by id,
// and the turn by the rotation step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 show = 0x80076b78;
constexpr u32 hide = 0x80076bc4;
constexpr u32 create = 0x80076c10;
constexpr u32 dtor = 0x80076ca8;
constexpr u32 update = 0x80076d1c;
constexpr u32 list = 0x800ff8a0;
constexpr u32 count = 0x800ff8a4;

u32 block(u32 i) { return 0x80140000 + 0x200 * i; }

std::vector<std::string>* seen;

CpuContext* script_object_machine(std::vector<std::string>& events) {
    CpuContext* ctx = startup_reset();
    seen = &events;
    for (u32 i = 0; i < 8; i++)
        for (u32 k = 0; k < 300; k += 4) ram_write32(block(i) + k, 0);
    ram_write32(0x800ff62c, 0x80101000);  // the model set's name in a script
    seam_replace(0x800626c8, [](CpuContext* c) {  // object_set_model
        seen->push_back("set_model " + std::to_string(c->r[5] - 0x80101000));
        ram_write8(c->r[4] + 27, 5);
        ram_write16(c->r[4] + 22, 0);
    });
    seam_replace(0x8006e080, [](CpuContext* c) {  // model_lookup
        seen->push_back("lookup " + std::to_string(c->r[4]) + " " + std::to_string(c->r[5]));
        c->r[2] = c->r[4] == 99 ? 0 : c->r[4] + 1;
    });
    seam_replace(0x800629bc, [](CpuContext* c) { seen->push_back("world_dtor " + std::to_string(c->r[5])); });
    seam_replace(0x80062608, [](CpuContext*) { seen->push_back("release"); });
    return ctx;
}

u32 make(CpuContext* ctx, u32 i, u32 model) {
    ram_write16(block(i) + 78, 0x0016);
    return run(ctx, create, block(i), model, 0x80101100);
}

}  // namespace

TEST(ScriptObjects, TakeTheirIdFromTheLiveCountAndJoinTheListFirst) {
    std::vector<std::string> events;
    CpuContext* ctx = script_object_machine(events);
    EXPECT_EQ(make(ctx, 0, 7), block(0));
    EXPECT_EQ(make(ctx, 1, 99), block(1));
    EXPECT_EQ(events, (std::vector<std::string>{"set_model 0", "lookup 7 5", "set_model 0", "lookup 99 5"}));
    EXPECT_EQ(ram_read32(block(0) + 68), 0x800a3d24u);
    EXPECT_EQ(ram_read16(block(0) + 22), 8u);
    EXPECT_EQ(ram_read16(block(1) + 22), 0u);  // a model the set lacks
    EXPECT_EQ(ram_read16(block(0) + 78), 0x0010u);
    EXPECT_EQ(ram_read16(block(0)) & 3, 0u);
    EXPECT_EQ(ram_read16(block(0) + 296), 0u);
    EXPECT_EQ(ram_read16(block(1) + 296), 1u);
    EXPECT_EQ(ram_read32(list), block(1));
    EXPECT_EQ(ram_read16(count), 2u);
    // Destroying one and making another repeats a live id: the newer one, first
    // in the list, is the one shown and hidden.
    events.clear();
    run(ctx, dtor, block(0), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"world_dtor 0", "release"}));
    EXPECT_EQ(ram_read16(count), 1u);
    make(ctx, 2, 3);
    EXPECT_EQ(ram_read16(block(2) + 296), 1u);
    run(ctx, hide, 0x10001);
    EXPECT_EQ(ram_read16(block(2)) & 1, 1u);
    EXPECT_EQ(ram_read16(block(1)) & 1, 0u);
    run(ctx, hide, 1);
    EXPECT_EQ(ram_read16(block(2)) & 1, 1u);
    run(ctx, show, 1);
    run(ctx, show, 1);
    EXPECT_EQ(ram_read16(block(2)) & 1, 0u);
    run(ctx, hide, 9);  // no such id: nothing
    EXPECT_EQ(ram_read16(block(1)) & 1, 0u);
    run(ctx, dtor, block(2), 0);
    run(ctx, dtor, block(1), 0);
    EXPECT_EQ(ram_read16(count), 0u);
    EXPECT_EQ(ram_read32(list), 0u);
}

TEST(ScriptObjects, TurnByTheirStepWrappingAtSixteenBits) {
    std::vector<std::string> events;
    CpuContext* ctx = script_object_machine(events);
    make(ctx, 0, 1);
    ram_write16(block(0) + 16, 0xfff0);
    ram_write16(block(0) + 18, 100);
    ram_write16(block(0) + 20, 7);
    ram_write16(block(0) + 132, 0x20);
    ram_write16(block(0) + 134, 0xffff);
    ram_write16(block(0) + 136, 0);
    run(ctx, update, block(0));
    EXPECT_EQ(ram_read16(block(0) + 16), 0x10u);
    EXPECT_EQ(ram_read16(block(0) + 18), 99u);
    EXPECT_EQ(ram_read16(block(0) + 20), 7u);
}
