// The camera object's record from creation to destruction, the values that
// scripts set, and the shake presets with the enemies' event bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 camera_object_create = 0x800772b8;
constexpr u32 camera_object_dtor = 0x8007741c;
constexpr u32 enemies_notify = 0x800774ec;
constexpr u32 mode_select = 0x80077624;
constexpr u32 camera_list = 0x800ff904;
constexpr u32 cam = 0x80140000;
constexpr u32 cam2 = 0x80141000;
constexpr u32 target = 0x80142000;

std::vector<std::string>* seen;

CpuContext* camera_machine(std::vector<std::string>& events) {
    CpuContext* ctx = startup_reset();
    seen = &events;
    for (u32 b : {cam, cam2})
        for (u32 k = 0; k < 0x300; k += 4) ram_write32(b + k, 0);
    ram_write32(target + 4, 0x1000);
    ram_write32(target + 8, 0xfffff000);
    ram_write32(target + 12, 0x30000);
    seam_replace(0x80077680, [](CpuContext* c) { seen->push_back("view " + std::to_string(c->r[4] - cam)); });
    seam_replace(0x800629bc, [](CpuContext* c) { seen->push_back("world_dtor " + std::to_string(c->r[5])); });
    seam_replace(0x80062608, [](CpuContext*) { seen->push_back("release"); });
    // The presets as the camera's reset stores them.
    const u16 amps[3][3] = {{25, 0, 50}, {0, 0, 30}, {0, 0, 25}};
    const u32 at[3] = {0x800ffcf8, 0x800ffcf0, 0x800ffce8};
    for (int s = 0; s < 3; s++)
        for (int k = 0; k < 3; k++) ram_write16(at[s] + 2 * k, amps[s][k]);
    ram_write8(0x800ffce0, 3);
    ram_write8(0x800ffce1, 0);
    ram_write8(0x800ffce2, 3);
    ram_write16(0x800ffcd8, 600);
    ram_write16(0x800ffcda, 0);
    ram_write16(0x800ffcdc, 600);
    return ctx;
}

s32 s16_at(u32 a) { return s16(ram_read16(a)); }

}  // namespace

TEST(CameraObject, ANewCameraHasItsStartingFieldsAndHeadsTheList) {
    std::vector<std::string> events;
    CpuContext* ctx = camera_machine(events);
    EXPECT_EQ(run(ctx, camera_object_create, cam, target), cam);
    EXPECT_EQ(ram_read32(cam + 68), 0x800a3da4u);
    EXPECT_EQ(ram_read16(cam), 1u);
    EXPECT_EQ(ram_read32(cam + 564), 7u);
    EXPECT_EQ(ram_read32(cam + 572), 15u);
    EXPECT_EQ(ram_read32(cam + 536), 0xffffffffu);
    EXPECT_EQ(ram_read32(cam + 540), 0xffffffffu);
    EXPECT_EQ(ram_read16(cam + 544), 256u);
    EXPECT_EQ(ram_read16(cam + 546), 784u);
    EXPECT_EQ(ram_read16(cam + 58), 99u);
    EXPECT_EQ(ram_read16(cam + 212), 0u);
    EXPECT_EQ(ram_read16(cam + 78) & 2, 0u);
    EXPECT_EQ(ram_read32(cam + 372), 256u);
    for (u32 q : {428u, 444u, 460u, 476u}) {
        EXPECT_EQ(ram_read32(cam + q), 0u);
        EXPECT_EQ(ram_read32(cam + q + 12), 4096u);
    }
    for (u32 p : {308u, 344u}) {
        EXPECT_EQ(ram_read32(cam + p), 0x1000u);
        EXPECT_EQ(ram_read32(cam + p + 4), 0xfffff000u);
        EXPECT_EQ(ram_read32(cam + p + 8), 0x30000u);
    }
    EXPECT_EQ(ram_read32(cam + 296), target);
    EXPECT_EQ(ram_read32(cam + 336), target);
    for (u32 k = 548; k < 564; k++) EXPECT_EQ(ram_read8(cam + k), 0u);
    EXPECT_EQ(ram_read32(camera_list), cam);
    EXPECT_EQ(ram_read32(0x800ff900), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"view 0"}));

    EXPECT_EQ(run(ctx, camera_object_create, cam2, target), cam2);
    EXPECT_EQ(ram_read32(camera_list), cam2);
    EXPECT_EQ(ram_read32(cam2 + 28), cam);
    EXPECT_EQ(ram_read32(0x800ff900), 2u);

    run(ctx, camera_object_dtor, cam2, 3);
    EXPECT_EQ(ram_read32(camera_list), cam);
    EXPECT_EQ(ram_read32(0x800ff900), 1u);
    run(ctx, camera_object_dtor, cam, 0);
    EXPECT_EQ(ram_read32(camera_list), 0u);
    EXPECT_EQ(ram_read32(0x800ff900), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"view 0", "view 4096", "world_dtor 0", "release", "world_dtor 0"}));
}

TEST(CameraObject, SettersAndModeSelect) {
    std::vector<std::string> events;
    CpuContext* ctx = camera_machine(events);
    run(ctx, camera_object_create, cam, target);
    run(ctx, 0x800774ac, cam, 0x12345);
    run(ctx, 0x800774b4, cam, 0xfff02345);
    EXPECT_EQ(ram_read16(cam + 544), 0x2345u);
    EXPECT_EQ(ram_read16(cam + 546), 0x2345u);
    run(ctx, 0x8007749c, cam, 7);
    run(ctx, 0x800774a4, cam, 9);
    EXPECT_EQ(ram_read32(cam + 536), 7u);
    EXPECT_EQ(ram_read32(cam + 540), 9u);
    run(ctx, 0x80077490, cam, 0);
    EXPECT_EQ(ram_read32(cam + 536), 0u);
    EXPECT_EQ(ram_read32(cam + 540), 0u);
    struct Case {
        u32 choice, mode, rate;
    };
    const Case cases[] = {{3, 7, 15}, {0x10001, 18, 16}, {0, 20, 0}, {2, 20, 16}, {1, 18, 16}, {0xffff, 18, 16}};
    for (const Case& c : cases) {
        run(ctx, mode_select, cam, c.choice);
        EXPECT_EQ(ram_read32(cam + 564), c.mode) << c.choice;
        EXPECT_EQ(ram_read32(cam + 572), c.rate) << c.choice;
    }
}

TEST(EnemiesNotify, LoadsTheShakePresetsWithTheUnalignedFrequencyWord) {
    struct Case {
        u32 strength;
        s32 x, y, z;
    };
    const Case cases[] = {{0, 25, 0, 50}, {1, 0, 0, 30}, {2, 0, 0, 25}};
    for (const Case& c : cases) {
        std::vector<std::string> events;
        CpuContext* ctx = camera_machine(events);
        run(ctx, camera_object_create, cam, target);
        ram_write16(cam + 548, 0x1111);  // a running shake is replaced
        ram_write8(cam + 557, 0x77);
        run(ctx, enemies_notify, cam, target + 4, c.strength);
        EXPECT_EQ(s16_at(cam + 548), c.x) << c.strength;
        EXPECT_EQ(s16_at(cam + 550), c.y);
        EXPECT_EQ(s16_at(cam + 552), c.z);
        EXPECT_EQ(ram_read8(cam + 554), 3u);
        EXPECT_EQ(ram_read8(cam + 555), 0u);
        EXPECT_EQ(ram_read8(cam + 556), 3u);
        EXPECT_EQ(ram_read8(cam + 557), 0x77u);  // never written
        EXPECT_EQ(s16_at(cam + 558), 600);
        EXPECT_EQ(s16_at(cam + 560), 0);
        EXPECT_EQ(s16_at(cam + 562), 600);
        EXPECT_EQ(ram_read32(cam + 564), 7u);  // the mode after the shake stays
    }
}

TEST(EnemiesNotify, SetsTheEventBitOnEnemiesAndActorsOnlyAndWritesNoCameraForOtherStrengthsOrNone) {
    std::vector<std::string> events;
    CpuContext* ctx = camera_machine(events);
    run(ctx, camera_object_create, cam, target);
    const u32 objects[] = {0x80150000, 0x80150400, 0x80150800, 0x80150c00, 0x80151000};
    for (u32 o : objects) {
        ram_write32(o + 28, 0);
        ram_write16(o + 76, 1);
    }
    ram_write32(0x800ff4e8, objects[0]);
    ram_write32(objects[0] + 28, objects[1]);
    ram_write32(0x800ff5dc, objects[2]);
    ram_write32(0x800ff5a0, objects[3]);  // the player
    ram_write32(0x800ff5e0, objects[4]);  // dormant
    std::vector<u8> before(16);
    for (u32 k = 0; k < 16; k++) before[k] = ram_read8(cam + 548 + k);
    run(ctx, enemies_notify, cam, 0, 3);
    for (u32 k = 0; k < 16; k++) EXPECT_EQ(ram_read8(cam + 548 + k), before[k]);
    EXPECT_EQ(ram_read16(objects[0] + 76), 3u);
    EXPECT_EQ(ram_read16(objects[1] + 76), 3u);
    EXPECT_EQ(ram_read16(objects[2] + 76), 3u);
    EXPECT_EQ(ram_read16(objects[3] + 76), 1u);
    EXPECT_EQ(ram_read16(objects[4] + 76), 1u);
    // No camera: nothing written at low addresses, the bits still set.
    ram_write16(objects[2] + 76, 0);
    for (u32 k = 0; k < 0x300; k += 4) ram_write32(k, 0x5a5a5a5a);
    run(ctx, enemies_notify, 0, 0, 0);
    for (u32 k = 0; k < 0x300; k += 4) ASSERT_EQ(ram_read32(k), 0x5a5a5a5au) << k;
    EXPECT_EQ(ram_read16(objects[2] + 76), 2u);
}
