// Puffs and surface sprites: their creation with the random draws in order,
// the trail puffs shed, the end with the followed followed, the fading, the
// surface clamp, and the destructors.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/lights/attached_effect.h"
#include "game/object_base/puffs.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/sprite.h"
#include "game/world/object_part_point.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
namespace pf = puffs;

namespace {

constexpr u32 puff = 0x80140000, trail = 0x80140100, followed = 0x80150000, at = 0x80150400;

// Scripted doubles: random draws (their ranges recorded), the stamped
// reference (the followed followed while `alive`), the trail puffs' allocation
// and the sprite setters recorded by address.
struct Doubles {
    std::vector<u32> draws;
    std::vector<u32> ranges;
    bool alive = true;
    u32 trail_block = trail;
    std::vector<u32> allocated;
    std::vector<std::pair<u32, u32>> calls;  // (routine, a1)
    std::vector<u32> selection_during_alloc;
    bool trail_double = true;  // trail_puff_create recorded, not run
};

void doubles_install(Doubles& d) {
    seam_replace(random_next_addr, [&d](CpuContext* c) {
        d.ranges.push_back(c->r[kit::a0]);
        c->r[kit::v0] = d.ranges.size() <= d.draws.size() ? d.draws[d.ranges.size() - 1] : 0;
    });
    seam_replace(heap_ref_set_addr, [](CpuContext* c) {
        ram_write32(c->r[kit::a0], c->r[kit::a1]);
        ram_write32(c->r[kit::a0] + 4, 0x1234);
    });
    seam_replace(heap_ref_get_addr, [&d](CpuContext* c) { c->r[kit::v0] = d.alive ? ram_read32(c->r[kit::a0]) : 0; });
    seam_replace(lobj_alloc_addr, [&d](CpuContext* c) {
        d.allocated.push_back(c->r[kit::a0]);
        d.selection_during_alloc.push_back(ram_read32(pf::heap_select));
        c->r[kit::v0] = d.trail_block;
    });
    for (u32 r : {sprite_rgb_set_addr, sprite_grey_set_addr, sprite_size_set_addr, sprite_frames_set_addr,
                  sprite_frames_by_index_addr, sprite_frame_set_addr, attached_effect_destroy_addr, lobj_free_addr,
                  object_part_point_addr, trail_puff_create_addr})
        if (r != trail_puff_create_addr || d.trail_double) seam_replace(r, [&d, r](CpuContext* c) { d.calls.push_back({r, c->r[kit::a1]}); });
}

std::vector<u32> calls_to(const Doubles& d, u32 routine) {
    std::vector<u32> out;
    for (auto& c : d.calls)
        if (c.first == routine) out.push_back(c.second);
    return out;
}

CpuContext* puff_machine() {
    CpuContext* ctx = math_machine();
    for (u32 i = 0; i < 0x200; i += 4) {
        ram_write32(puff + i, 0);
        ram_write32(trail + i, 0);
    }
    actor_place(followed, {0, 0, 0}, 0);
    ram_write32(pf::tick_count, 1);
    ram_write32(pf::no_effects, 0);
    ram_write32(pf::heap_select, 1);
    return ctx;
}

}  // namespace

TEST(AttachedPuff, CreateDrawsFrameLevelRiseAndSizeInOrder) {
    CpuContext* ctx = puff_machine();
    Doubles d;
    d.draws = {3, 10, 1, 100};
    doubles_install(d);
    EXPECT_EQ(run(ctx, attached_puff_create_addr, puff, followed, 0x10007), puff);
    EXPECT_EQ(d.ranges, (std::vector<u32>{5, 64, 2, 512}));
    EXPECT_EQ(ram_read32(puff + 68), pf::puff_class);
    EXPECT_EQ(ram_read32(puff + pf::followed), followed);
    EXPECT_EQ(ram_read16(puff + pf::joint), 7u);
    EXPECT_EQ(ram_read8(puff + pf::frame_index), 3u);
    EXPECT_EQ(ram_read8(puff + pf::level), 74u);
    EXPECT_EQ(ram_read8(puff + pf::rise), 6u);
    EXPECT_EQ(ram_read16(puff + pf::size), 1300u);
    EXPECT_EQ(calls_to(d, sprite_frames_set_addr), (std::vector<u32>{pf::puff_frames}));
    EXPECT_EQ(calls_to(d, object_part_point_addr), (std::vector<u32>{followed}));
    EXPECT_EQ(s32(ram_read32(puff + pf::position + 4)), -0x40000);
}

TEST(AttachedPuff, MarkedOnTheFourteenthUpdateFromLevel64InEveryPhase) {
    for (u32 phase = 0; phase < 4; phase++) {
        CpuContext* ctx = puff_machine();
        Doubles d;
        doubles_install(d);
        ram_write8(puff + pf::level, 64);
        ram_write8(puff + pf::rise, 5);
        ram_write32(puff + pf::followed, followed);
        ram_write32(pf::tick_count, phase >> 1);
        u32 marked_on = 0;
        for (u32 u = 1; u <= 20 && marked_on == 0; u++) {
            run(ctx, attached_puff_update_addr, puff);
            if (ram_read8(puff + 63) != 0) marked_on = u;
            if ((u + (phase & 1)) % 2 == 0) ram_write32(pf::tick_count, ram_read32(pf::tick_count) + 1);
        }
        EXPECT_EQ(marked_on, 14u) << phase;
        EXPECT_EQ(s32(ram_read32(puff + pf::position + 4)), -14 * 5 * 4096) << phase;  // the 14th still rises
    }
}

TEST(AttachedPuff, TrailsFromAgeNineOnEveryFourthCountUnlessSuppressed) {
    for (u32 suppressed : {0u, 1u}) {
        CpuContext* ctx = puff_machine();
        Doubles d;
        doubles_install(d);
        ram_write8(puff + pf::level, 127);
        ram_write32(puff + pf::followed, followed);
        ram_write32(pf::no_effects, suppressed);
        ram_write32(pf::tick_count, 0);
        std::vector<u32> trail_ages;
        for (u32 u = 1; u <= 24; u++) {
            const size_t before = calls_to(d, trail_puff_create_addr).size();
            run(ctx, attached_puff_update_addr, puff);
            if (calls_to(d, trail_puff_create_addr).size() > before) trail_ages.push_back(u);
            if (u % 2 == 0) ram_write32(pf::tick_count, ram_read32(pf::tick_count) + 1);
        }
        // The count is a multiple of 4 on updates 1-2, 9-10, 17-18: from age 9 on.
        const std::vector<u32> expected = suppressed ? std::vector<u32>{} : std::vector<u32>{9, 10, 17, 18};
        EXPECT_EQ(trail_ages, expected) << suppressed;
        EXPECT_EQ(d.selection_during_alloc, std::vector<u32>(trail_ages.size(), 0u));
        EXPECT_EQ(ram_read32(pf::heap_select), 1u);
    }
    // A failed allocation still restores the heap selection.
    CpuContext* ctx = puff_machine();
    Doubles d;
    d.trail_block = 0;
    doubles_install(d);
    ram_write8(puff + pf::level, 127);
    ram_write16(puff + pf::age, 20);
    ram_write32(puff + pf::followed, followed);
    ram_write32(pf::tick_count, 4);
    run(ctx, attached_puff_update_addr, puff);
    EXPECT_EQ(d.allocated, (std::vector<u32>{pf::trail_size}));
    EXPECT_TRUE(calls_to(d, trail_puff_create_addr).empty());
    EXPECT_EQ(ram_read32(pf::heap_select), 1u);
}

TEST(AttachedPuff, EndsWithTheFollowedActorWithoutRising) {
    for (bool removal : {false, true}) {
        CpuContext* ctx = puff_machine();
        Doubles d;
        d.alive = removal;  // gone from the heap, or still there with its removal pending
        doubles_install(d);
        ram_write16(followed + 78, removal ? 0x40 : 0);
        ram_write8(puff + pf::level, 64);
        ram_write8(puff + pf::rise, 5);
        ram_write32(puff + pf::followed, followed);
        run(ctx, attached_puff_update_addr, puff);
        EXPECT_NE(ram_read8(puff + 63), 0u);
        EXPECT_EQ(ram_read32(puff + pf::position + 4), 0u);
        EXPECT_EQ(ram_read8(puff + pf::level), 64u);
    }
}

TEST(TrailPuff, CreatePlaysItsFramesOnceWhileRising) {
    CpuContext* ctx = puff_machine();
    Doubles d;
    d.draws = {0, 2};
    d.trail_double = false;
    doubles_install(d);
    vec3_put(at, {5, 6, 7});
    EXPECT_EQ(run(ctx, trail_puff_create_addr, trail, at), trail);
    EXPECT_EQ(d.ranges, (std::vector<u32>{3, 3}));
    EXPECT_EQ(ram_read32(trail + 68), pf::trail_class);
    EXPECT_EQ(vec3_at(trail + pf::position), (V3{5, 6, 7}));
    EXPECT_EQ(ram_read8(trail + pf::mode_byte), 0x40u);
    EXPECT_EQ(ram_read16(trail + pf::frame_rate), 0x55u);
    EXPECT_EQ(ram_read8(trail + pf::trail_rise), 9u);
    EXPECT_EQ(ram_read16(trail + pf::size), 0x800u);
    EXPECT_EQ(calls_to(d, sprite_frames_set_addr), (std::vector<u32>{pf::trail_frames}));
    ram_write8(trail + pf::frame_count, 3);
    u32 marked_on = 0;
    for (u32 u = 1; u <= 12 && marked_on == 0; u++) {
        run(ctx, trail_puff_update_addr, trail);
        if (ram_read8(trail + 63) != 0) marked_on = u;
    }
    EXPECT_EQ(marked_on, 10u);  // 85 / 256 of a frame an update: frame 3 on the 10th
    EXPECT_EQ(s32(ram_read32(trail + pf::position + 4)), 6 - 10 * 9 * 4096);
}

TEST(SurfaceSprite, CreateDrawsSixAndUpdatesFadeAndHoldTheSurface) {
    CpuContext* ctx = puff_machine();
    Doubles d;
    d.draws = {5, 1, 9, 0, 300, 10};
    doubles_install(d);
    ram_write32(pf::surface_level, u32(-units(10)));
    vec3_put(at, {0, units(1), 0});
    EXPECT_EQ(run(ctx, attached_sprite_effect_addr, puff, at), puff);
    EXPECT_EQ(d.ranges, (std::vector<u32>{16, 2, 16, 1, 1024, 64}));
    EXPECT_EQ(vec3_at(puff + pf::velocity), (V3{5 * 4096 - 0x8000, -0x2000 - 4096, 9 * 4096 - 0x8000}));
    EXPECT_EQ(vec3_at(puff + pf::acceleration), (V3{0, -4096, 0}));
    EXPECT_EQ(ram_read8(puff + pf::grey), 74u);
    EXPECT_EQ(calls_to(d, sprite_size_set_addr), (std::vector<u32>{812}));
    EXPECT_EQ(calls_to(d, sprite_frames_by_index_addr), (std::vector<u32>{8}));
    EXPECT_EQ(calls_to(d, sprite_frame_set_addr), (std::vector<u32>{2}));
    ram_write8(puff + pf::grey, 64);
    u32 marked_on = 0, clamped_on = 0;
    for (u32 u = 1; u <= 20 && marked_on == 0; u++) {
        run(ctx, attached_sprite_update_addr, puff);
        if (ram_read8(puff + 63) != 0) marked_on = u;
        if (clamped_on == 0 && s32(ram_read32(puff + pf::position + 4)) <= -units(10) + 0x10000 &&
            ram_read32(puff + pf::acceleration + 4) == 0)
            clamped_on = u;
    }
    EXPECT_EQ(marked_on, 16u);  // grey 4 is below 5
    EXPECT_NE(clamped_on, 0u);
    EXPECT_EQ(ram_read32(puff + pf::velocity + 4), 0u);  // held at the level
    EXPECT_EQ(calls_to(d, sprite_grey_set_addr).front(), 60u);
}

TEST(PuffDestructors, OwnRecordTheEffectsCleanUpAndFreeOnBitZero) {
    struct Case {
        u32 routine, record;
    };
    for (Case c : {Case{attached_puff_destroy_addr, pf::puff_class}, Case{trail_puff_destroy_addr, pf::trail_class},
                   Case{attached_sprite_destroy_addr, pf::surface_class}}) {
        for (u32 flags : {0u, 1u, 3u}) {
            CpuContext* ctx = puff_machine();
            Doubles d;
            doubles_install(d);
            run(ctx, c.routine, puff, flags);
            EXPECT_EQ(ram_read32(puff + 68), c.record);
            EXPECT_EQ(calls_to(d, attached_effect_destroy_addr), (std::vector<u32>{0}));
            EXPECT_EQ(calls_to(d, lobj_free_addr).size(), flags & 1) << flags;
        }
    }
}
