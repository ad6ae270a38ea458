// The camera shake inside the camera update: the three turns' angles from
// the update counter, their order of composition, and the amplitudes'
// decay to 0 at a change of sign.
#include <gtest/gtest.h>

#include "game/camera/quaternions.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/update_machine.h"

using namespace camera_test;

namespace {

// The turns the shake asked for, in order: axis ('x', 'y', 'z') and angle.
struct Turn {
    char axis;
    s32 angle;
    bool operator==(const Turn&) const = default;
};
inline void PrintTo(const Turn& t, std::ostream* os) { *os << t.axis << " " << t.angle; }

void turns_seen(std::vector<Turn>* turns) {
    const std::pair<u32, char> routines[] = {
        {quat_from_angle_x_addr, 'x'}, {quat_from_angle_y_addr, 'y'}, {quat_from_angle_z_addr, 'z'}};
    for (const auto& [addr, axis] : routines) {
        NativeFn real = function_map_lookup(addr);
        seam_replace(addr, [turns, axis, real](CpuContext* c) {
            turns->push_back({axis, s32(c->r[kit::a1])});
            real(c);
        });
    }
}

// A camera whose move leaves the orientation as it is (the goal equals it,
// no probes) and whose mode runs no routine, so only the shake turns it.
CpuContext* shake_machine(Quat q = {0, 0, 0, 4096}) {
    CpuContext* ctx = update_machine(mode_rejoin);
    quat_put(camera + cam::orientation, q);
    quat_put(camera + cam::goal, q);
    return ctx;
}

struct Shake {
    s16 amplitude[3];
    u8 decay[3];
    s16 frequency[3];
};
void shake_put(const Shake& s) {
    for (u32 k = 0; k < 3; k++) {
        ram_write16(camera + cam::shake_amplitude + 2 * k, u16(s.amplitude[k]));
        ram_write8(camera + cam::shake_decay + k, s.decay[k]);
        ram_write16(camera + cam::shake_frequency + 2 * k, u16(s.frequency[k]));
    }
}
s16 amplitude(u32 axis) { return s16(ram_read16(camera + cam::shake_amplitude + 2 * axis)); }

// sin(i) x A / 4096 rounded toward zero.
s32 shake_angle(u32 i, s32 a) { return sine_entry(i & 0xfff) * a / 4096; }

Quat axis_turn(char axis, s32 angle) {
    const u32 step = (u32(angle) >> 1) & 0xfff;
    const s32 s = sine_entry(step), c = cosine_entry(step);
    return {axis == 'x' ? s : 0, axis == 'y' ? s : 0, axis == 'z' ? s : 0, c};
}

QuatD hamilton(QuatD a, QuatD b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

TEST(CameraShake, AnAmplitudeDecaysTo0WhereItWouldChangeSignAndItsTurnsFollow) {
    for (s16 start : {s16(100), s16(-100)}) {
        CpuContext* ctx = shake_machine();
        shake_put({{0, start, 0}, {0, 30, 0}, {0, 256, 0}});
        put_word(camw::game_update_counter, 1);
        std::vector<Turn> turns;
        turns_seen(&turns);
        std::vector<s16> amplitudes;
        std::vector<s32> y_angles;
        for (int i = 0; i < 5; i++) {
            update(ctx);
            amplitudes.push_back(amplitude(1));
            for (const Turn& t : turns)
                if (t.axis == 'y') y_angles.push_back(t.angle);
            turns.clear();
        }
        const s16 sign = start < 0 ? -1 : 1;
        EXPECT_EQ(amplitudes, (std::vector<s16>{s16(70 * sign), s16(40 * sign), s16(10 * sign), 0, 0})) << start;
        const std::vector<s32> want{shake_angle(256, 100 * sign), shake_angle(256, 70 * sign), shake_angle(256, 40 * sign),
                                    shake_angle(256, 10 * sign)};
        EXPECT_EQ(y_angles, want) << start;  // the fifth update shakes no more
        EXPECT_EQ(want[0], 38 * sign);
    }
}

TEST(CameraShake, ADecayOf0ShakesForEverAndAFrequencyOf0NeverTurns) {
    CpuContext* ctx = shake_machine();
    shake_put({{60, 100, 0}, {0, 0, 0}, {0, 400, 0}});
    put_word(camw::game_update_counter, 3);
    std::vector<Turn> turns;
    turns_seen(&turns);
    for (int i = 0; i < 3; i++) update(ctx);
    EXPECT_EQ(amplitude(0), 60);
    EXPECT_EQ(amplitude(1), 100);
    ASSERT_EQ(turns.size(), 9u);
    EXPECT_EQ(turns[2], (Turn{'z', 0}));
    EXPECT_EQ(turns[1], (Turn{'x', 0}));  // x: frequency 0
    EXPECT_EQ(turns[0], (Turn{'y', shake_angle(1200, 100)}));
}

TEST(CameraShake, OnlyTheZAmplitudeStillRunsAllThreeTurns) {
    CpuContext* ctx = shake_machine();
    shake_put({{0, 0, 50}, {3, 3, 3}, {600, 0, 600}});
    put_word(camw::game_update_counter, 1);
    std::vector<Turn> turns;
    turns_seen(&turns);
    update(ctx);
    const s32 z = shake_angle(600, 50);
    EXPECT_EQ(turns, (std::vector<Turn>{{'y', 0}, {'x', 0}, {'z', z}}));
    EXPECT_EQ(quat_at(camera + cam::orientation), axis_turn('z', z));
    EXPECT_EQ(amplitude(2), 47);
    EXPECT_EQ(amplitude(0), 0);  // 0 - 3 changes sign: back to 0
}

TEST(CameraShake, AllAmplitudes0LeaveTheOrientationAlone) {
    CpuContext* ctx = shake_machine({0, 1567, 0, 3784});
    shake_put({{0, 0, 0}, {5, 5, 5}, {600, 600, 600}});
    std::vector<Turn> turns;
    turns_seen(&turns);
    update(ctx);
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(quat_at(camera + cam::orientation), (Quat{0, 1567, 0, 3784}));
    EXPECT_EQ(amplitude(0), 0);
}

TEST(CameraShake, TheTurnsComposeAsZXOrientationY) {
    const Quat q{1000, -2000, 1500, 3087};  // unit to within rounding: the move keeps it
    CpuContext* ctx = shake_machine(q);
    shake_put({{90, 120, 70}, {0, 0, 0}, {700, 300, 1100}});
    put_word(camw::game_update_counter, 5);
    update(ctx);
    const Quat qx = axis_turn('x', shake_angle(3500, 90)), qy = axis_turn('y', shake_angle(1500, 120));
    const Quat qz = axis_turn('z', shake_angle(5500, 70));
    const QuatD want = hamilton(to_double(qz), hamilton(to_double(qx), hamilton(to_double(q), to_double(qy))));
    const Quat got = quat_at(camera + cam::orientation);
    EXPECT_NEAR(got.x, 4096 * want.x, 3);
    EXPECT_NEAR(got.y, 4096 * want.y, 3);
    EXPECT_NEAR(got.z, 4096 * want.z, 3);
    EXPECT_NEAR(got.w, 4096 * want.w, 3);
}
