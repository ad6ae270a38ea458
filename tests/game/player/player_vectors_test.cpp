// The update's per-frame vectors after the state's body: the torso turn's
// step, gravity or the fixed vector, and the shared record's two copies.
#include <gtest/gtest.h>

#include "tests/game/player/player_update_machine.h"

using namespace player_test;

namespace {

constexpr u32 instance = 0x80154000;
constexpr u32 torso = instance + 86;
constexpr u32 gravity = 0x800ec4b0;
constexpr u32 shared_record = 0x800ff5e4;

CpuContext* vectors_machine(u32 state) {
    CpuContext* ctx = update_machine();
    ram_write32(player + pr::state, state);
    ram_write32(player + pr::model, instance);
    return ctx;
}

}  // namespace

TEST(PlayerTorsoTurn, StepsThenLandsExactlyOnTheTarget) {
    CpuContext* ctx = vectors_machine(64);
    ram_write16(torso, 4000);
    ram_write32(player + pr::torso_step, 0x10000 + 30);  // only the low halfword counts
    ram_write32(player + pr::torso_target, 0x10000 + 99);
    ram_write32(player + pr::torso_count, 3);
    update(ctx);
    EXPECT_EQ(ram_read16(torso), 4030u);
    EXPECT_EQ(ram_read32(player + pr::torso_count), 2u);
    update(ctx);
    EXPECT_EQ(ram_read16(torso), (4060u) & 0xfff);
    update(ctx);  // the last step: the target as read
    EXPECT_EQ(ram_read16(torso), 99u);
    EXPECT_EQ(ram_read32(player + pr::torso_count), 0u);
    update(ctx);  // at rest: untouched
    EXPECT_EQ(ram_read16(torso), 99u);
    EXPECT_EQ(ram_read32(player + pr::torso_count), 0u);

    // The sum wraps at 4096.
    ram_write16(torso, 4090);
    ram_write32(player + pr::torso_step, 20);
    ram_write32(player + pr::torso_count, 5);
    update(ctx);
    EXPECT_EQ(ram_read16(torso), 14u);
}

TEST(PlayerVectors, GravityOrTheFixedVectorByState) {
    for (u32 state : {1u, 2u, 0x1000u, 0x2000u, 0x4000u, 0x8000u, 0x40000u}) {
        CpuContext* ctx = vectors_machine(state);
        ram_write16(gravity, u16(-3));
        vec3_put(pr::knock_back, {11, -22, 33});
        vec3_put(player + pr::push, {1, 2, 3});
        vec3_put(player + pr::drift, {7, 8, 9});
        seam_replace(object_set_anim_addr, [](CpuContext*) {});
        update(ctx);
        const bool fixed = state == 0x4000 || state == 0x8000;  // 0x1000 becomes 0x2000 in its body
        EXPECT_EQ(vec3_at(player + pr::drift), (fixed ? V3{11, -22, 33} : V3{0, -3 << 12, 0})) << state;
        if (state != 0x40000 && state != 2)
            EXPECT_EQ(vec3_at(player + pr::push), (fixed ? V3{11, -22, 33} : V3{1, 2, 3})) << state;
    }
}

TEST(PlayerVectors, AGrabInTheFrameGetsTheFixedVector) {
    // Airborne with a ledge in reach: the grab sets 0x1000 in the dispatch,
    // and the vectors of the same frame are the fixed ones.
    CpuContext* ctx = vectors_machine(pr::state_falling);
    ram_write16(player + pr::support, pr::support_edge | pr::support_edge_point);
    vec3_put(pr::knock_back, {5, 6, 7});
    vec3_put(player + pr::push, {1, 2, 3});
    update(ctx);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_hanging);
    EXPECT_EQ(vec3_at(player + pr::drift), (V3{5, 6, 7}));
    EXPECT_EQ(vec3_at(player + pr::push), (V3{5, 6, 7}));
}

TEST(PlayerVectors, TheSharedRecordIsCopiedTwiceUnlessBit0x80000) {
    for (u32 state : {1u, 0x80000u}) {
        CpuContext* ctx = vectors_machine(state);
        const u8 bytes[6] = {1, 2, 3, 4, 5, 6};
        for (u32 i = 0; i < 6; i++) ram_write8(shared_record + i, bytes[i]);
        for (u32 i = 0; i < 12; i++) ram_write8(player + 132 + i, 0xee);
        update(ctx);
        for (u32 i = 0; i < 12; i++)
            EXPECT_EQ(ram_read8(player + 132 + i), state == 1 ? bytes[i % 6] : 0xeeu) << state << " byte " << i;
    }
}
