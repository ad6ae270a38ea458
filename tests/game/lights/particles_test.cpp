// Particles: the emitter's setters, the spawn from the emitter's settings,
// the aim with its spread, and the update that moves, damps, ages and fades.
#include <gtest/gtest.h>

#include "game/lights/particles.h"
#include "tests/game/lights/light_classes_machine.h"

namespace {

using namespace classes_test;
namespace pt = particle;

constexpr u32 p0 = 0x80140000, position = 0x80160000;

void emitter(CpuContext* ctx, u32 size, u32 semi = 0) {
    run(ctx, particle_emitter_size_set_addr, size);
    run(ctx, particle_emitter_rgb_set_addr, 0x1a0, 0x1b0, 0x1c0);
    run(ctx, particle_emitter_rgb2_set_addr, 0x101, 0x102, 0x103);
    ram_write32(pt::semi_transparent, semi);
    for (u32 i = 0; i < 6; i++) ram_write16(pt::direction + 2 * (i % 3) + 8 * (i / 3), 0);
}

u32 spawn(CpuContext* ctx, u32 at, s32 speed, s32 accel, u32 lifetime_range) {
    lobjs::object_put(at, 0, 88);
    ram_write32(position, 0x1000);
    ram_write32(position + 4, 0x2000);
    ram_write32(position + 8, 0x3000);
    return run_args(ctx, particle_spawn_addr, {at, position, u32(speed), u32(accel)}, {lifetime_range});
}

TEST(ParticleEmitter, SettersKeepTheirWordsWhateverTheAlignment) {
    CpuContext* ctx = classes_machine();
    const u8 bytes[7] = {0xee, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    for (u32 i = 0; i < 7; i++) ram_write8(0x80160001 + i, bytes[i]);
    run(ctx, particle_emitter_direction_set_addr, 0x80160002);
    EXPECT_EQ(ram_read32(pt::direction), 0x04030201u);
    EXPECT_EQ(ram_read16(pt::direction + 4), 0x0605u);
    run(ctx, particle_emitter_spread_set_addr, 0x80160002);
    EXPECT_EQ(ram_read32(pt::spread), 0x04030201u);
    EXPECT_EQ(run(ctx, particle_emitter_size_set_addr, 5), 0x00050005u);
    EXPECT_EQ(ram_read32(pt::size_word), 0x00050005u);
    run(ctx, particle_emitter_rgb_set_addr, 0x111, 0x122, 0x133);
    run(ctx, particle_emitter_rgb2_set_addr, 0x144, 0x155, 0x166);
    EXPECT_EQ(ram_read32(pt::emit_colour) & 0xffffff, 0x332211u);
    EXPECT_EQ(ram_read32(pt::emit_fade) & 0xffffff, 0x665544u);
}

// Size 1 and 17 are dots, 2 a rectangle; the semi-transparency word turns
// the commands into 0x6a and 0x62.
TEST(ParticleSpawn, DotsRectanglesAndSemiTransparency) {
    struct Case {
        u32 size, semi;
        u32 command, tag, size_word;
    };
    const Case cases[] = {{1, 0, 0x68, 0x02000000, 1},        {2, 0, 0x60, 0x03000000, 0x00020002},
                          {17, 0, 0x68, 0x02000000, 1},       {1, 1, 0x6a, 0x02000000, 1},
                          {2, 7, 0x62, 0x03000000, 0x00020002}};
    for (const Case& k : cases) {
        CpuContext* ctx = classes_machine();
        Randoms r{{5}, {}};
        randoms_install(r);
        emitter(ctx, k.size, k.semi);
        EXPECT_EQ(spawn(ctx, p0, 0, 0x40, 30), p0);
        EXPECT_EQ(ram_read8(p0 + pt::command), k.command) << k.size;
        EXPECT_EQ(ram_read32(p0 + pt::tag), k.tag) << k.size;
        EXPECT_EQ(ram_read32(p0 + pt::size), k.size_word) << k.size;
        EXPECT_EQ(ram_read32(p0 + pt::colour) & 0xffffff, 0xc0b0a0u);
        EXPECT_EQ(ram_read32(p0 + pt::fade) & 0xffffff, 0x030201u);
        EXPECT_EQ(ram_read32(p0 + 68), pt::spawned_class);
        EXPECT_EQ(word(p0 + 28), 0x2000);
        EXPECT_EQ(word(p0 + 52), 0x40);
        EXPECT_EQ(word(p0 + 48), 0);
        EXPECT_EQ(ram_read32(p0 + 60) & 0xffffff, 0x030303u);
        EXPECT_EQ(ram_read16(p0 + pt::lifetime), 5u);
        EXPECT_EQ(r.ranges, std::vector<u32>{30});  // no spread: the lifetime's number only
        EXPECT_EQ(lobjs::list_of(pt::list), std::vector<u32>{p0});
    }
}

// Each angle with a spread draws one number and moves by it less half the
// spread; the velocity is the sine scaling of the first two angles.
TEST(ParticleAim, SpreadJittersOnlyTheAnglesThatHaveOne) {
    CpuContext* ctx = classes_machine();
    Randoms r{{100, 7}, {}};
    randoms_install(r);
    ram_write16(pt::direction, 1024);  // straight along y
    ram_write16(pt::direction + 2, 0);
    ram_write16(pt::direction + 4, 0);
    ram_write16(pt::spread, 0);
    ram_write16(pt::spread + 2, 200);
    ram_write16(pt::spread + 4, 10);
    run(ctx, particle_aim_velocity_addr, position, 3);
    EXPECT_EQ(r.ranges, (std::vector<u32>{200, 10}));
    // a = 1024 exact: x = z = 0 (cos 1024 = 0), y = 3 x 4096.
    EXPECT_EQ(word(position), 0);
    EXPECT_EQ(word(position + 4), 3 * 4096);
    EXPECT_EQ(word(position + 8), 0);

    ram_write16(pt::direction, 0);  // level: b = 100 - 100 = 0 then along -z
    r.answers = {100, 0};
    run(ctx, particle_aim_velocity_addr, position, 2);
    EXPECT_EQ(word(position), 0);
    EXPECT_EQ(word(position + 8), -2 * 4096);
}

// Position by the old velocity, then velocity + acceleration less an eighth;
// the velocity settles toward 7 x the acceleration.
TEST(ParticleUpdate, MovesThenDampsTowardSevenTimesTheAcceleration) {
    CpuContext* ctx = classes_machine();
    Randoms r{{500}, {}};
    randoms_install(r);
    emitter(ctx, 1);
    spawn(ctx, p0, 0, 800, 1000);
    ram_write32(p0 + 36, 16);
    run(ctx, particle_update_addr, p0);
    EXPECT_EQ(word(p0 + 24), 0x1000 + 16);
    EXPECT_EQ(word(p0 + 36), 14);       // 16 - 2
    EXPECT_EQ(word(p0 + 40), 800 - 100);  // (0 + 800) - 100
    for (u32 i = 0; i < 90; i++) run(ctx, particle_update_addr, p0);
    EXPECT_NEAR(word(p0 + 40), 7 * 800, 8);
    EXPECT_EQ(ram_read16(p0 + pt::age), 91u);
    EXPECT_EQ(ram_read8(p0 + 63), 0u);
}

// Lifetime 0 is marked by the first update; fading wraps each channel.
TEST(ParticleUpdate, LifetimeZeroAndFadeWrap) {
    CpuContext* ctx = classes_machine();
    Randoms r{{0, 2}, {}};
    randoms_install(r);
    emitter(ctx, 1);
    run(ctx, particle_emitter_rgb_set_addr, 2, 0x80, 0);
    run(ctx, particle_emitter_rgb2_set_addr, 3, 1, 0);
    spawn(ctx, p0, 0, 0, 1);
    run(ctx, particle_update_addr, p0);
    EXPECT_EQ(ram_read8(p0 + 63), 1u);
    EXPECT_EQ(ram_read32(p0 + pt::colour) & 0xffffff, 0x007fffu);

    spawn(ctx, p0 + 0x100, 0, 0, 3);  // lifetime 2: marked by the second update
    run(ctx, particle_update_addr, p0 + 0x100);
    EXPECT_EQ(ram_read8(p0 + 0x100 + 63), 0u);
    run(ctx, particle_update_addr, p0 + 0x100);
    EXPECT_EQ(ram_read8(p0 + 0x100 + 63), 1u);
}

// An age that has gone negative as a signed halfword stays below any
// lifetime.
TEST(ParticleUpdate, AgeIsSignedLifetimeUnsigned) {
    CpuContext* ctx = classes_machine();
    lobjs::object_put(p0, pt::spawned_class, 88);
    ram_write16(p0 + pt::age, 0x7fff);
    ram_write16(p0 + pt::lifetime, 0x9000);
    run(ctx, particle_update_addr, p0);
    EXPECT_EQ(ram_read16(p0 + pt::age), 0x8000u);
    EXPECT_EQ(ram_read8(p0 + 63), 0u);
}

TEST(ParticleDestroy, BothDestructorsUnlinkAndFreeWithBitZero) {
    for (u32 routine : {particle_destroy_addr, particle_base_destroy_addr}) {
        for (u32 flags : {0u, 3u}) {
            CpuContext* ctx = classes_machine();
            std::vector<u32> freed;
            seam_replace(0x80032e30, [&](CpuContext* c) { freed.push_back(c->r[4]); });
            emitter(ctx, 1);
            spawn(ctx, p0, 0, 0, 1);
            EXPECT_EQ(ram_read32(live_count), 1u);
            run(ctx, routine, p0, flags);
            EXPECT_TRUE(lobjs::list_of(pt::list).empty());
            EXPECT_EQ(ram_read32(live_count), 0u);
            EXPECT_EQ(freed, flags & 1 ? std::vector<u32>{p0} : std::vector<u32>{});
        }
    }
}

}  // namespace
