// The player's hit method: its refusals, the knock-back, the damage scaling,
// death, the flash, vibration, tint, sounds and the random draws; the kill by
// state, the death camera and the removal mark.
#include <gtest/gtest.h>

#include "game/camera/camera_params.h"
#include "game/engine/random.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/object_removal.h"
#include "game/object_core/object_tint.h"
#include "game/player/player_hit.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 hit_lo = 0x8005ddf0, hit_hi = 0x8005e07c;
const V3 knock{units(10), -7, 5};

struct Tint {
    std::vector<u32> args;  // a0-a3 and the two stack words
};

struct Draws {
    std::vector<u32> values;  // what random_next answers, in order
    size_t next = 0;
    std::vector<u32> ranges;
};

CpuContext* hit_machine(Draws& d, Tint& t) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    effects_record();
    ram_write16(pr::health_max, 100);
    ram_write32(pr::difficulty, 1);
    ram_write16(player + pr::health, 100);
    vec3_put(other, knock);
    for (u32 i = 0; i < 4; i++) {
        ram_write8(pr::hit_frames + 2 * i, u8(10 * i + 1));
        ram_write8(pr::hit_frames + 2 * i + 1, u8(10 * i + 5));
    }
    seam_replace(random_next_addr, [&d](CpuContext* c) {
        d.ranges.push_back(c->r[kit::a0]);
        c->r[kit::v0] = d.next < d.values.size() ? d.values[d.next++] : 0;
    });
    seam_replace(screen_tint_start_addr, [&t](CpuContext* c) {
        t.args = {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3], ram_read32(c->r[kit::sp] + 16),
                  ram_read32(c->r[kit::sp] + 20)};
    });
    return ctx;
}

u32 hit(CpuContext* ctx, u32 damage, u32 kind) { return run(ctx, player_hit_addr, player, damage, other, kind); }

}  // namespace

TEST(PlayerHit, RefusedHitsChangeNothing) {
    struct Case {
        const char* what;
        u32 word, value;
        s16 health;
    };
    const Case cases[] = {
        {"invulnerable", pr::invulnerable, 1, 100},
        {"dead", 0, 0, 0},
        {"negative health", 0, 0, -3},
        {"removal pending", player + 78, 0x40, 100},
        {"input lock", player + pr::input_lock, 1, 100},
        {"held", player + pr::hold, 1, 100},
    };
    for (const Case& c : cases) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        ram_write16(player + pr::health, u16(c.health));
        if (c.word) ram_write32(c.word, c.value);
        call_trace_start();
        EXPECT_EQ(hit(ctx, 10, 5), 0u) << c.what;
        EXPECT_EQ(s16_at(player + pr::health), c.health) << c.what;
        EXPECT_EQ(vec3_at(player + pr::push), (V3{0, 0, 0})) << c.what;
        EXPECT_EQ(ram_read8(player + pr::hit_timer), 0u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::flash_count), 0u) << c.what;
        for (const TracedCall& k : calls_from(hit_lo, hit_hi)) EXPECT_EQ(k.target, object_remove_pending_addr) << c.what;
    }
}

TEST(PlayerHit, DamageIsHalvedAtLowHealthAndAtTheLowestDifficulty) {
    struct Case {
        const char* what;
        s32 damage;
        s16 health;
        u32 difficulty;
        s16 after;
    };
    const Case cases[] = {
        {"damage 10 at full health, difficulty 1", 10, 100, 1, 90},
        {"difficulty 0 halves", 10, 100, 0, 95},
        {"below a fifth halves", 10, 19, 1, 14},
        {"at a fifth does not", 10, 20, 1, 10},
        {"both: damage >> 2", 10, 19, 0, 17},
        {"damage 1 stays 1", 1, 19, 0, 18},
        {"damage 3 at low health and difficulty 0 becomes 0", 3, 19, 0, 19},
        {"damage 2 halves", 2, 100, 0, 99},
        {"a negative damage heals unscaled", -4, 50, 0, 54},
        {"damage -3 at low health and difficulty 0 is not scaled", -3, 15, 0, 18},
    };
    for (const Case& c : cases) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        ram_write16(player + pr::health, u16(c.health));
        ram_write32(pr::difficulty, c.difficulty);
        EXPECT_EQ(hit(ctx, u32(c.damage), 0), 1u) << c.what;
        EXPECT_EQ(s16_at(player + pr::health), c.after) << c.what;
        EXPECT_EQ(ram_read8(player + pr::hit_timer), 6u) << c.what;
    }
}

TEST(PlayerHit, ASurvivedHitKnocksFlashesVibratesTintsAndSounds) {
    struct Case {
        u32 kind, vibration, anim;
    };
    const Case cases[] = {{5, 1, 0}, {31, 0, 0}, {0, 1, 3}, {4, 0, 2}};
    for (const Case& c : cases) {
        Draws d;
        d.values = {2, 3};
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        ram_write32(pr::vibration, c.vibration);
        ram_write8(player + pr::anim_number, u8(c.anim));
        vec3_put(player + pr::push, {100, 100, 100});
        ram_write32(player + pr::flash_colour, 0x1234);
        call_trace_start();
        EXPECT_EQ(hit(ctx, 10, c.kind), 1u) << c.kind;
        EXPECT_EQ(vec3_at(player + pr::push), (V3{100 + units(5), 100 - 4, 100 + 2})) << c.kind;
        const bool flash = c.kind == 5 || c.kind == 31;
        EXPECT_EQ(ram_read8(player + pr::flash_count), flash ? 90u : 0u) << c.kind;
        EXPECT_EQ(ram_read32(player + pr::flash_colour), flash ? 0x02b4b4b4u : 0x1234u) << c.kind;
        EXPECT_EQ(ram_read16(player + pr::flash_a), flash ? 0x2800u : 0u) << c.kind;
        EXPECT_EQ(ram_read16(player + pr::flash_b), flash ? 10u : 0u) << c.kind;
        CallTrace effects;
        for (const TracedCall& k : calls_from(hit_lo, hit_hi))
            if (k.target != object_remove_pending_addr && k.target != vec3_shift_right_addr && k.target != vec3_add_to_addr &&
                k.target != random_next_addr)
                effects.push_back(k);
        CallTrace want;
        if (flash) want.push_back(traced_call(object_tint_fade_addr, 0x8005df84, {player, 90, 255, 0}));
        if (c.vibration) {
            want.push_back(traced_call(pad_vibrate_addr, 0x8005dfe0, {0, 4, 0, 1}));
            want.push_back(traced_call(pad_vibrate_addr, 0x8005dff8, {1, 4, 1, 255}));
        }
        want.push_back(traced_call(screen_tint_start_addr, 0x8005e01c, {128, 0, 0, 8}));
        want.push_back(traced_call(sound_play_addr, 0x8005e03c, {6, 0x2000, 0}));
        if (c.anim == 0) want.push_back(traced_call(object_set_anim_addr, 0x8005e070, {player, 6, 31, 35}));
        EXPECT_EQ(effects, want) << c.kind;
        EXPECT_EQ(t.args, (std::vector<u32>{128, 0, 0, 8, 0, 0})) << c.kind;
        EXPECT_EQ(d.ranges, (c.anim == 0 ? std::vector<u32>{4, 4} : std::vector<u32>{4})) << c.kind;
    }
}

TEST(PlayerHit, TheFlashTintsTheModelRedWithBlueAsTheStackWord) {
    Draws d;
    Tint t;
    CpuContext* ctx = hit_machine(d, t);
    u32 blue = 0xffffffff;
    seam_replace(object_tint_fade_addr, [&blue](CpuContext* c) { blue = ram_read32(c->r[kit::sp] + 16); });
    hit(ctx, 10, 5);
    EXPECT_EQ(blue, 0u);
}

TEST(PlayerHit, AKillingHitRunsTheKillAndStopsBothMotorsOfPortZero) {
    Draws d;
    Tint t;
    CpuContext* ctx = hit_machine(d, t);
    ram_write16(pr::health_max, 30);
    ram_write16(player + pr::health, 10);
    ram_write32(pr::vibration, 1);
    call_trace_start();
    EXPECT_EQ(hit(ctx, 10, 5), 1u);
    EXPECT_EQ(s16_at(player + pr::health), 0);
    CallTrace own;
    for (const TracedCall& k : calls_from(hit_lo, hit_hi))
        if (k.target != object_remove_pending_addr && k.target != vec3_shift_right_addr && k.target != vec3_add_to_addr)
            own.push_back(k);
    EXPECT_EQ(own, (CallTrace{traced_call(player_kill_addr, 0x8005df1c, {player}),
                              traced_call(pad_port_clear_addr, 0x8005df2c, {0, 0}),
                              traced_call(pad_port_clear_addr, 0x8005df3c, {0, 1})}));
    std::vector<u32> sounds;
    for (const TracedCall& k : call_trace())
        if (k.target == sound_play_addr) sounds.push_back(k.a[0]);
    EXPECT_EQ(sounds, (std::vector<u32>{8}));
    EXPECT_EQ(ram_read8(player + pr::hit_timer), 0u);
    EXPECT_EQ(ram_read8(player + pr::flash_count), 0u);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_dying);
    EXPECT_TRUE(d.ranges.empty());
}

TEST(PlayerKill, TheStateChoosesTheDeathAnimationOrClassEntryTwo) {
    struct Case {
        u32 state;
        u32 anim;  // 0: class entry 2; 1: already dying
    };
    const Case cases[] = {
        {0x1, 15},   {0x10, 15},   {0x20, 15},    {0x100, 15},   {0x200, 15},   {0x400, 15},    {0x800, 15},
        {0x2, 16},   {0x4, 16},    {0x8, 16},     {0x80, 16},    {0x1000, 16},  {0x2000, 16},   {0x4000, 16},
        {0x8000, 16}, {0x10000, 16}, {0x20000, 16}, {0x80000, 16}, {0x40, 0},     {0, 0},         {0x3, 0},
        {0x100000, 0}, {0x40000, 1},
    };
    for (const Case& c : cases) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        actors::EntryLog log;
        actors::class_record_put(test_class, log, 12);
        ram_write32(player + 68, test_class);
        ram_write32(player + pr::state, c.state);
        vec3_put(player + pr::push, {1, 2, 3});
        ram_write16(player + pr::health, 40);
        call_trace_start();
        run(ctx, player_kill_addr, player);
        EXPECT_EQ(s16_at(player + pr::health), 0) << std::hex << c.state;
        CallTrace want{traced_call(sound_play_addr, 0x8005e724, {8, 0x2000, 0}),
                       traced_call(player_death_camera_addr, 0x8005e72c, {player})};
        const bool dies = c.anim >= 15;
        if (dies) want.push_back(traced_call(object_set_anim_addr, 0x8005e8e0, {player, c.anim, 0, 0xffffffff}));
        if (c.anim == 0) want.push_back(traced_call_by_address(actors::entry_routine(test_class, 2), 0x8005e8f8, {player + 12}));
        EXPECT_EQ(calls_from(0x8005e708, 0x8005e90c), want) << std::hex << c.state;
        EXPECT_EQ(ram_read32(player + pr::state), dies ? pr::state_dying : c.state) << std::hex << c.state;
        EXPECT_EQ(vec3_at(player + pr::push), (dies ? V3{0, 0, 0} : V3{1, 2, 3})) << std::hex << c.state;
        EXPECT_EQ(log.calls.size(), c.anim == 0 ? 1u : 0u) << std::hex << c.state;
    }
}

TEST(PlayerDeathCamera, MovesTheCameraParametersAndTurnsAQuarter) {
    for (u32 level : {10u, 3u}) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        camera_lay_out(0xf00);
        ram_write32(pr::level_number, level);
        ram_write16(player + pr::dying_frames, 77);
        call_trace_start();
        run(ctx, player_death_camera_addr, player);
        const u32 p2 = level == 10 ? u32(-1400) : u32(-700);
        EXPECT_EQ(calls_from(0x8005e90c, 0x8005e9e4),
                  (CallTrace{traced_call(camera_param1_set_addr, 0x8005e940, {camera, 64, 32}),
                             traced_call(camera_param2_set_addr, 0x8005e968, {camera, p2, 32}),
                             traced_call(camera_param3_set_addr, 0x8005e97c, {camera, 0, 32}),
                             traced_call(camera_param4_set_addr, 0x8005e990, {camera, 0, 32}),
                             traced_call(camera_param5_set_addr, 0x8005e9a4, {camera, 0, 32}),
                             traced_call(camera_angle_set_addr, 0x8005e9cc, {camera, 0x300, 34})}))
            << level;
        EXPECT_EQ(ram_read16(player + pr::dying_frames), 0u);
    }
}

TEST(PlayerDeathCamera, NothingWithoutACameraOrWithThePlayerWordClear) {
    for (bool has_camera : {false, true}) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        if (has_camera) {
            camera_lay_out();
            ram_write32(player + pr::player_word, 0);
        }
        ram_write16(player + pr::dying_frames, 77);
        call_trace_start();
        run(ctx, player_death_camera_addr, player);
        EXPECT_EQ(targets(), (std::vector<u32>{player_death_camera_addr}));
        EXPECT_EQ(ram_read16(player + pr::dying_frames), 77u);
    }
}

TEST(PlayerMarkRemoved, MarksOnlyAPlayerNotPendingRemoval) {
    for (bool pending : {false, true}) {
        Draws d;
        Tint t;
        CpuContext* ctx = hit_machine(d, t);
        ram_write16(player + 78, pending ? 0x50 : 0x10);
        ram_write16(player + pr::flags, 0x82);
        run(ctx, player_mark_removed_addr, player);
        EXPECT_EQ(ram_read16(player + 78), 0x50u) << pending;
        EXPECT_EQ(ram_read16(player + pr::flags), pending ? 0x82u : 0x83u) << pending;
    }
}
