// The direction and aim input: the input lock, sticks and buttons, the
// scaling after a sideways push, the aim buttons' hold count, the angles and
// the host's aim hook between them.
#include <gtest/gtest.h>

#include "game/gpu_lib/geom_atan.h"
#include "game/player/player_input.h"
#include "runtime/service_hooks.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

// Per-button entries of the port record.
constexpr u32 aim_left = 0, aim_down = 16, aim_up = 32, aim_right = 48;
constexpr u32 dir_down = 128, dir_up = 144, dir_left = 160, dir_right = 176;

struct Input {
    s32 dir_x, dir_y;
    u32 from_stick;
    s32 aim_x, aim_y;
    u32 held, dir_angle, aim_angle;
    bool operator==(const Input&) const = default;
};
void PrintTo(const Input& i, std::ostream* os) {
    *os << "dir (" << i.dir_x << ", " << i.dir_y << ") stick " << i.from_stick << " aim (" << i.aim_x << ", " << i.aim_y
        << ") held " << i.held << " angles " << i.dir_angle << ", " << i.aim_angle;
}

Input input() {
    return {s8_at(player + pr::dir_x), s8_at(player + pr::dir_y), ram_read8(player + pr::aim_from_stick),
            s8_at(player + pr::aim_x),  s8_at(player + pr::aim_y),  ram_read8(player + pr::aim_held),
            ram_read16(player + pr::dir_angle), ram_read16(player + pr::aim_angle)};
}

int hook_calls;

CpuContext* input_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write16(player + pr::dir_angle, 111);
    ram_write16(player + pr::aim_angle, 222);
    hook_calls = 0;
    service_hooks.hook_aim_facing = [](CpuContext*) { hook_calls++; };
    return ctx;
}

void sticks(u32 type, s8 dx, s8 dy, s8 ax, s8 ay) {
    ram_write32(port + pr::port_type, type);
    ram_write8(port + pr::port_sticks + 0, u8(dx));
    ram_write8(port + pr::port_sticks + 1, u8(dy));
    ram_write8(port + pr::port_sticks + 2, u8(ax));
    ram_write8(port + pr::port_sticks + 3, u8(ay));
}

}  // namespace

TEST(PlayerReadDirections, TheInputLockClearsTheBytesAndKeepsTheAngles) {
    CpuContext* ctx = input_machine();
    sticks(0x73, 50, 60, 70, 80);
    ram_write8(port + dir_left, 1);
    for (u32 o : {pr::dir_x, pr::dir_y, pr::aim_x, pr::aim_y}) ram_write8(player + o, 33);
    ram_write8(player + pr::aim_held, 2);
    ram_write32(player + pr::input_lock, 5);
    call_trace_start();
    run(ctx, player_read_directions_addr, player);
    EXPECT_EQ(input(), (Input{0, 0, 1, 0, 0, 0, 111, 222}));
    EXPECT_EQ(targets(), (std::vector<u32>{player_read_directions_addr}));
    EXPECT_EQ(hook_calls, 0);
}

TEST(PlayerReadDirections, SticksButtonsAndScaling) {
    struct Case {
        const char* what;
        u32 type;
        s8 dx, dy, ax, ay;
        std::vector<u32> buttons;
        u16 fade, span;
        Input expected;
    };
    const Case cases[] = {
        {"analog at rest, left held", 0x73, 0, 0, 0, 0, {dir_left}, 0, 0, {-128, 0, 0, 0, 0, 0, 0, 222}},
        {"analog 0x53 at rest, left held, scaled 30/60", 0x53, 0, 0, 0, 0, {dir_left}, 30, 60, {-64, 0, 0, 0, 0, 0, 0, 222}},
        {"digital, nothing held", 0, 0, 0, 0, 0, {}, 0, 0, {0, 0, 0, 0, 0, 0, 111, 222}},
        {"digital sticks are not read", 0x41, 90, 90, 90, 90, {}, 0, 0, {0, 0, 0, 0, 0, 0, 111, 222}},
        {"left wins over right, up over down", 0, 0, 0, 0, 0, {dir_left, dir_right, dir_up, dir_down}, 0, 0,
         {-128, 127, 0, 0, 0, 0, 509, 222}},
        {"right and down", 0, 0, 0, 0, 0, {dir_right, dir_down}, 0, 0, {127, -128, 0, 0, 0, 0, 2563, 222}},
        {"one stick axis shuts out all direction buttons", 0x73, 50, 0, 0, 0, {dir_up}, 0, 0,
         {50, 0, 0, 0, 0, 0, 2048, 222}},
        {"stick aim keeps +470 and clears the hold count", 0x73, 0, 0, 0, 127, {aim_left}, 0, 0,
         {0, 0, 1, 0, 127, 0, 111, 1024}},
        {"the scaling takes stick values too", 0x73, 100, -100, 0, 0, {}, 15, 60, {25, -25, 0, 0, 0, 0, 2560, 222}},
        {"a zero divisor: -1 for 0 and up, 1 below", 0x73, -128, 0, 0, 0, {}, 30, 0, {1, -1, 0, 0, 0, 0, 2560, 222}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = input_machine();
        sticks(c.type, c.dx, c.dy, c.ax, c.ay);
        for (u32 b : c.buttons) ram_write8(port + b, 1);
        ram_write16(player + pr::push_fade, c.fade);
        ram_write16(player + pr::push_fade_span, c.span);
        run(ctx, player_read_directions_addr, player);
        EXPECT_EQ(input(), c.expected) << c.what;
        EXPECT_EQ(hook_calls, 1) << c.what;
    }
}

TEST(PlayerReadDirections, AimButtonsHeldCountOneThenTwoAndTheFirstWins) {
    CpuContext* ctx = input_machine();
    ram_write8(port + aim_left, 1);
    ram_write8(port + aim_right, 1);
    std::vector<u32> held;
    for (int i = 0; i < 3; i++) {
        run(ctx, player_read_directions_addr, player);
        EXPECT_EQ(s8_at(player + pr::aim_x), -128);
        EXPECT_EQ(ram_read8(player + pr::aim_from_stick), 0u);
        held.push_back(ram_read8(player + pr::aim_held));
    }
    EXPECT_EQ(held, (std::vector<u32>{1, 2, 2}));
    ram_write8(port + aim_left, 0);
    ram_write8(port + aim_right, 0);
    ram_write8(port + aim_down, 1);
    run(ctx, player_read_directions_addr, player);
    EXPECT_EQ(input(), (Input{0, 0, 0, 0, -128, 2, 111, 3072}));
    ram_write8(port + aim_down, 0);
    run(ctx, player_read_directions_addr, player);
    EXPECT_EQ(ram_read8(player + pr::aim_held), 0u);
    ram_write8(port + aim_up, 1);
    run(ctx, player_read_directions_addr, player);
    EXPECT_EQ(ram_read8(player + pr::aim_held), 1u);
    EXPECT_EQ(s8_at(player + pr::aim_y), 127);
}

TEST(PlayerReadDirections, AnglesComeFromTheArctangentAroundTheHook) {
    CpuContext* ctx = input_machine();
    sticks(0x73, 0, 127, 0, 0);
    ram_write8(port + aim_up, 1);
    // The hook sees the new direction angle and the button aim, and turns
    // the aim to point along +x; the aim angle is taken from what it left.
    static u32 seen_angle, seen_s0, seen_aim;
    service_hooks.hook_aim_facing = [](CpuContext* c) {
        hook_calls++;
        seen_s0 = c->r[kit::s0];
        seen_angle = ram_read16(player + pr::dir_angle);
        seen_aim = ram_read8(player + pr::aim_y);
        ram_write8(player + pr::aim_x, 127);
        ram_write8(player + pr::aim_y, 0);
    };
    call_trace_start();
    run(ctx, player_read_directions_addr, player);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(seen_s0, player);
    EXPECT_EQ(seen_angle, 1024u);
    EXPECT_EQ(seen_aim, 127u);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(player_read_directions_addr, test_return, {player}),
                                       traced_call(geom_atan2_addr, 0x8005cd90, {0, 127}),
                                       traced_call(geom_atan2_addr, 0x8005cdcc, {u32(-127), 0})}));
    EXPECT_EQ(ram_read16(player + pr::aim_angle), 2048u);
    EXPECT_EQ(ram_read16(player + pr::dir_angle), 1024u);
}
