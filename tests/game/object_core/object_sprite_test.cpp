// The attached sprite of an actor (made, placed, shaded and removed), the
// one-shot lock bits and the push away from another actor.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/models/sprite_frames.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_chain.h"
#include "game/object_core/object_sprite.h"
#include "game/object_core/quad.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/light_object_machine.h"
#include "tests/support/call_trace.h"

using namespace object_test;
using namespace light_test;
namespace os = object_sprite;

namespace {

constexpr u32 frames = 0x80160000;
constexpr u32 shadow_image = 0x80170000;

// An actor wanting its sprite, centred at (x, 0, z) units with half size 8,
// and the game's data the sprite needs: the quad class's destructor in its
// record and the shadow's frame list found by the name at 0x800ff5f0.
struct SpriteMachine {
    CpuContext* ctx = light_machine();
    u32 actor = actors::actor_put(block(0), class_a);
    u32 list = frame_list_put(frames, 2, shadow_image);
    std::vector<u32> names_asked;
    SpriteMachine() {
        ram_write32(lo::quad_class + 8, 0);
        ram_write32(lo::quad_class + 12, lobj_list444_destroy_addr);
        ram_write32(lo::alloc_small_flag, 1);
        seam_replace(sprite_frames_find_addr, [this](CpuContext* k) {
            names_asked.push_back(k->r[kit::a0]);
            k->r[kit::v0] = list;
        });
        ram_write16(actor + ao::list_flags, ao::list_keeps_sprite | 0x10);
        ram_write16(actor + ao::sprite_half_size, 8);
        ram_write16(actor + ao::sprite_fade_limit, 100);
        ram_write32(actor + os::centre + 0, 5 << 12);
        ram_write32(actor + os::centre + 8, u32(-7 << 12));
    }
    u32 sprite() const { return ram_read32(actor + ao::sprite); }
    void update() { run(ctx, object_sprite_update_addr, actor); }
};

}  // namespace

TEST(ObjectSprite, TheFirstUpdateMakesAFlatSubtractiveQuadAroundTheCentre) {
    SpriteMachine m;
    m.update();
    const u32 s = m.sprite();
    ASSERT_NE(s, 0u);
    EXPECT_GE(s, heap_start);  // from pool 0, not the small records
    EXPECT_LT(s, heap_start + 0x10000);
    EXPECT_EQ(ram_read32(lo::alloc_small_flag), 1u);
    EXPECT_EQ(lobj_list(lo::list_444), (std::vector<u32>{s}));
    EXPECT_EQ(ram_read32(s + lo::class_record), lo::quad_class);
    EXPECT_EQ(m.names_asked, (std::vector<u32>{os::frames_name}));
    EXPECT_EQ(ram_read32(s + lo::quad_image), shadow_image);  // frame 0
    EXPECT_EQ(ram_read8(s + lo::quad_flags), lo::quad_subtractive);
    EXPECT_EQ(ram_read32(s + lo::quad_prim), 0x2e808080u);
    EXPECT_EQ(ram_read16(s + lo::depth_bias), 32u);
    EXPECT_EQ(ram_read8(s + lo::persistent), 1u);
    // A square of half size 8 units in the x-z plane around (5, 0, -7).
    const s32 x = 5 << 12, z = -7 << 12, h = 8 << 12;
    EXPECT_EQ(word(s + lo::quad_corner0 + 0), x - h);
    EXPECT_EQ(word(s + lo::quad_corner0 + 8), z + h);
    EXPECT_EQ(word(s + lo::quad_corner3 + 0), x + h);
    EXPECT_EQ(word(s + lo::quad_corner3 + 8), z - h);
    for (u32 corner : {lo::quad_corner0, lo::quad_corner1, lo::quad_corner2, lo::quad_corner3})
        EXPECT_EQ(word(s + corner + 4), 0);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);

    // Later updates keep the sprite and move it with the centre.
    ram_write32(m.actor + os::centre + 4, 3 << 12);
    m.update();
    EXPECT_EQ(m.sprite(), s);
    EXPECT_EQ(m.names_asked.size(), 1u);
    EXPECT_EQ(word(s + lo::quad_corner2 + 4), 3 << 12);
    EXPECT_EQ(ram_read32(lo::live_count), 1u);
}

TEST(ObjectSprite, MakingTheSpriteCallsTheQuadsRoutinesInOrderWithTheirArguments) {
    SpriteMachine m;
    ram_write16(m.actor + os::fade_value, 25);
    call_trace_start();
    m.update();
    const u32 s = m.sprite();
    // The object core's own calls (the first level below the update), each
    // with the arguments it passes.
    const u32 own[] = {lobj_alloc_addr, lobj_list444_create_addr, lobj_list444_texture_from_frames_addr,
                       lobj_list444_flags_set_addr, lobj_list444_semi_transparent_set_addr, quad_orient_addr,
                       lobj_list444_grey_set_addr};
    std::vector<std::vector<u32>> seen;
    for (const TracedCall& c : call_trace())
        if (std::find(std::begin(own), std::end(own), c.target) != std::end(own))
            seen.push_back({c.target, c.a[0], c.a[1], c.a[2], c.a[3]});
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0][0], lobj_alloc_addr);
    EXPECT_EQ(seen[0][1], lo::quad_size);
    EXPECT_EQ(seen[1], (std::vector<u32>{lobj_list444_create_addr, s, seen[1][2], seen[1][3], seen[1][4]}));
    EXPECT_EQ((std::vector<u32>(seen[2].begin(), seen[2].begin() + 4)),
              (std::vector<u32>{lobj_list444_texture_from_frames_addr, s, os::frames_name, 0}));
    EXPECT_EQ((std::vector<u32>(seen[3].begin(), seen[3].begin() + 3)),
              (std::vector<u32>{lobj_list444_flags_set_addr, s, lo::quad_subtractive}));
    EXPECT_EQ(seen[4][1], s);
    EXPECT_EQ(seen[5][0], quad_orient_addr);
    EXPECT_EQ(seen[5][1], s);
    EXPECT_EQ(seen[5][2], m.actor + os::centre);
    EXPECT_EQ(seen[5][4], 8u);
    const u32 triple = seen[5][3];
    EXPECT_EQ(ram_read16(triple + 0), 0u);
    EXPECT_EQ(ram_read16(triple + 2), 0xf000u);
    EXPECT_EQ(ram_read16(triple + 4), 0u);
    EXPECT_EQ(ram_read32(triple - 8), 8u);  // the half-height at sp+16, then 0 at sp+20
    EXPECT_EQ(ram_read32(triple - 4), 0u);
    EXPECT_EQ((std::vector<u32>(seen[6].begin(), seen[6].begin() + 3)),
              (std::vector<u32>{lobj_list444_grey_set_addr, s, 96}));
}

TEST(ObjectSprite, TheShadeFadesWithTheValueTowardsTheLimit) {
    struct Case {
        s16 value, limit;
        u32 grey;
    };
    const Case cases[] = {
        {0, 100, 128}, {50, 100, 64}, {100, 100, 0}, {150, 100, 0}, {-50, 100, 192},
        {-100, 100, 0},  // 256: only the low byte
        {0, 0, 0}, {-5, 0, 0},  // a zero limit divides by zero: -1, clamped
        {5, 0, 1},              // ... or +1 for a negative dividend
    };
    for (const Case& c : cases) {
        SpriteMachine m;
        ram_write16(m.actor + os::fade_value, u16(c.value));
        ram_write16(m.actor + ao::sprite_fade_limit, u16(c.limit));
        m.update();
        EXPECT_EQ(ram_read32(m.sprite() + lo::quad_prim), 0x2e000000u | c.grey * 0x10101u) << c.value << "/" << c.limit;
    }
}

TEST(ObjectSprite, ClearingTheFlagDestroysTheSpriteAtTheNextUpdate) {
    SpriteMachine m;
    m.update();
    const u32 s = m.sprite();
    const u32 used = heap_test::in_use(0);
    run(m.ctx, object_sprite_enable_addr, m.actor);  // already on: nothing changes
    m.update();
    EXPECT_EQ(m.sprite(), s);
    ram_write16(m.actor + ao::list_flags, 0x10);
    m.update();
    EXPECT_EQ(m.sprite(), 0u);
    EXPECT_EQ(ram_read32(lo::list_444), 0u);
    EXPECT_EQ(ram_read32(lo::live_count), 0u);
    EXPECT_LT(heap_test::in_use(0), used);
    m.update();  // nothing more to remove
    EXPECT_EQ(m.sprite(), 0u);
    EXPECT_EQ(ram_read16(m.actor + ao::list_flags), 0x10u);
    run(m.ctx, object_sprite_enable_addr, m.actor);
    EXPECT_EQ(ram_read16(m.actor + ao::list_flags), 0x18u);
    m.update();
    EXPECT_NE(m.sprite(), 0u);
    run(m.ctx, object_sprite_remove_addr, m.actor);
    EXPECT_EQ(m.sprite(), 0u);
    EXPECT_EQ(ram_read16(m.actor + ao::list_flags), 0x10u);
    EXPECT_EQ(ram_read32(lo::list_444), 0u);
}

TEST(ObjectSprite, TheWorldObjectsDestructorTakesTheSpriteWithIt) {
    SpriteMachine m;
    m.update();
    ASSERT_NE(m.sprite(), 0u);
    run(m.ctx, world_object_dtor_addr, m.actor, 0);
    EXPECT_EQ(ram_read32(lo::list_444), 0u);
    EXPECT_EQ(ram_read32(lo::live_count), 0u);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(ObjectSprite, ABlockThatDoesNotComeBackLeavesNoSpriteAndTheNextUpdateTriesAgain) {
    SpriteMachine m;
    int asked = 0;
    seam_replace(lobj_alloc_addr, [&](CpuContext* k) {
        asked++;
        EXPECT_EQ(ram_read32(lo::alloc_small_flag), 0u);
        k->r[kit::v0] = 0;
    });
    m.update();
    m.update();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m.sprite(), 0u);
    EXPECT_EQ(ram_read32(lo::alloc_small_flag), 1u);
    EXPECT_EQ(ram_read32(lo::list_444), 0u);
    EXPECT_TRUE(m.names_asked.empty());
}

TEST(ObjectLockBits, TestAndSetRefusesAnyOverlapAndClearReopens) {
    struct Case {
        u8 before;
        u32 a1, bits, result;
        u8 after;
    };
    const Case cases[] = {
        {0x01, 1, 0x03, 0, 0x01}, {0x01, 1, 0x06, 1, 0x07}, {0x00, 1, 0x80, 1, 0x80},
        {0x07, 0, 0x03, 0, 0x04}, {0x07, 2, 0x01, 0, 0x06}, {0xff, 0, 0x100, 0, 0xff},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        const u32 o = actors::actor_put(block(0), class_a);
        ram_write8(o + os::lock_bits, c.before);
        EXPECT_EQ(run(ctx, object_lock_bits_addr, o, c.a1, c.bits), c.result) << int(c.before) << " " << c.a1;
        EXPECT_EQ(ram_read8(o + os::lock_bits), c.after) << int(c.before) << " " << c.a1;
        EXPECT_EQ(ram_read8(o + os::lock_bits + 1), 0u);
    }
}

TEST(ObjectPushAway, AddsThePushersStrengthAwayFromIt) {
    struct Case {
        actors::Place pushed, pusher;
        u32 strength;
        s32 x, y, z;  // added to the velocity
    };
    const Case cases[] = {
        {{10, 0, 0}, {0, 0, 0}, 10, 10 << 12, 0, 0},
        {{0, 0, 0}, {0, 3, 4}, 10, 0, -6 << 12, -8 << 12},
        {{7, 7, 7}, {7, 7, 7}, 10, 0, 0, 0},  // one place: length 1, nothing to add
        {{1, 0, 0}, {0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = light_machine();
        const u32 o = actors::actor_put(block(0), class_a, c.pushed);
        const u32 p = actors::actor_put(block(1), class_a, c.pusher);
        ram_write32(p + ao::push_strength, c.strength);
        ram_write32(o + os::velocity + 0, 1);
        run(ctx, object_push_away_addr, o, p);
        EXPECT_EQ(word(o + os::velocity + 0), c.x + 1);
        EXPECT_EQ(word(o + os::velocity + 4), c.y);
        EXPECT_EQ(word(o + os::velocity + 8), c.z);
        EXPECT_EQ(word(p + os::velocity + 0), 0);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}
