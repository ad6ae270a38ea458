// The camera's setters: the five parameters, the heading and the object
// parameter, at once and over a number of updates.
#include <gtest/gtest.h>

#include "game/camera/camera_params.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

namespace {

constexpr u32 setters[5] = {camera_param1_set_addr, camera_param2_set_addr, camera_param3_set_addr,
                            camera_param4_set_addr, camera_param5_set_addr};

struct ParamWords {
    s32 current, frames, step;
    bool operator==(const ParamWords&) const = default;
};
void PrintTo(const ParamWords& p, std::ostream* os) { *os << "{" << p.current << ", " << p.frames << ", " << p.step << "}"; }

ParamWords param_words(u32 n) {
    const camw::Param& p = camw::params[n];
    return {word_at(p.current), word_at(p.frames), word_at(p.step)};
}

void params_fill(s32 current, s32 frames, s32 step) {
    for (const camw::Param& p : camw::params) {
        put_word(p.current, current);
        put_word(p.frames, frames);
        put_word(p.step, step);
    }
}

}  // namespace

TEST(CameraParams, EachSetterTakesItsValueAtOnceOrAsAStep) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        u32 param;  // 0-4
        s32 current;
        u32 value, count;
        ParamWords expected;
    };
    const Case cases[] = {
        {"p2 -520 over 30: step -17", 1, 0, 0xfffffdf8, 30, {0, 30, -17}},
        {"p2 at once", 1, 5, 0xfffffdf8, 0, {-520, 0, 77}},
        {"p1 0xffff is unsigned", 0, 0, 0xffff, 0, {65535, 0, 77}},
        {"p1 -1 is taken as 65535", 0, 0, 0xffffffff, 0, {65535, 0, 77}},
        {"p3 0xffff is signed", 2, 0, 0xffff, 0, {-1, 0, 77}},
        {"p3 only the low 16 bits", 2, 0, 0x12340064, 0, {100, 0, 77}},
        {"p4 upward", 3, -100, 200, 7, {-100, 7, 42}},
        {"p5 a count of 0x10000 acts at once", 4, 9, 300, 0x10000, {300, 0, 77}},
        {"p5 only the count's low 16 bits", 4, 0, 1000, 0x30004, {0, 4, 250}},
        {"p1 unsigned difference stays signed", 0, 60000, 100, 10, {60000, 10, -5990}},
    };
    for (const Case& c : cases) {
        params_fill(c.current, 3, 77);
        run(ctx, setters[c.param], camera, c.value, c.count);
        EXPECT_EQ(param_words(c.param), c.expected) << c.what;
        for (u32 other_param = 0; other_param < 5; other_param++) {
            if (other_param != c.param) EXPECT_EQ(param_words(other_param), (ParamWords{c.current, 3, 77})) << c.what;
        }
    }
}

TEST(CameraParams, AMoveEndsShortOfItsValueByTheRemainder) {
    CpuContext* ctx = camera_machine();
    params_fill(0, 0, 0);
    run(ctx, camera_param2_set_addr, 0, u32(-520), 30);
    const ParamWords p = param_words(1);
    EXPECT_EQ(p.current + p.frames * p.step, -510);
}

TEST(CameraAngle, StepsTheShorterWayOrSetsAtOnce) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        u16 heading;
        u32 target, count;
        u16 heading_after;
        s32 step, frames, kept_target;
    };
    // Words before each case: step 99, frames 5, target 1234.
    const Case cases[] = {
        {"100 to 4000 over 10 goes back", 100, 4000, 10, 100, -19, 10, 4000},
        {"0 to 2048 turns forward", 0, 2048, 4, 0, 512, 4, 2048},
        {"2048 to 0 turns backward", 2048, 0, 4, 2048, -512, 4, 0},
        {"4000 to 100 goes forward over the wrap", 4000, 100, 9, 4000, 21, 9, 100},
        {"the same heading stops a move", 700, 700, 8, 700, 0, 0, 700},
        {"at once", 100, 300, 0, 300, 99, 0, 1234},
        {"a count of 0x10000 acts at once", 100, 300, 0x10000, 300, 99, 0, 1234},
        {"a target of 4100 is 4", 100, 4100, 0, 4, 99, 0, 1234},
        {"the target's low 12 bits before the comparison", 4, 4100, 3, 4, 0, 0, 4},
    };
    for (const Case& c : cases) {
        camera_lay_out(followed, {0, 0, 0});
        ram_write16(camera + cam::heading, c.heading);
        put_word(camw::heading_step, 99);
        put_word(camw::heading_frames, 5);
        put_word(camw::heading_target, 1234);
        run(ctx, camera_angle_set_addr, camera, c.target, c.count);
        EXPECT_EQ(ram_read16(camera + cam::heading), c.heading_after) << c.what;
        EXPECT_EQ(word_at(camw::heading_step), c.step) << c.what;
        EXPECT_EQ(word_at(camw::heading_frames), c.frames) << c.what;
        EXPECT_EQ(word_at(camw::heading_target), c.kept_target) << c.what;
    }
}

TEST(CameraObjParam, SetAtOnceOrAsAStepAndRead) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        u32 value, count;
        s32 param;
        u16 frames;
        s32 step;
    };
    // Before each case: parameter 256, its count 9 and step 77.
    const Case cases[] = {
        {"256 to 300 over 8: step 5, ends at 296", 300, 8, 256, 8, 5},
        {"at once stores a count of 0", 300, 0, 300, 0, 77},
        {"a count of 0x10000 acts at once", 300, 0x10000, 300, 0, 77},
        {"the value's low 16 bits, unsigned", 0xffffffff, 0, 65535, 0, 77},
        {"downward", 200, 0x30007, 256, 7, -8},
    };
    for (const Case& c : cases) {
        camera_lay_out(followed, {0, 0, 0});
        ram_write16(camera + cam::obj_param_frames, 9);
        put_word(camera + cam::obj_param_step, 77);
        run(ctx, camera_obj_param_set_addr, camera, c.value, c.count);
        EXPECT_EQ(word_at(camera + cam::obj_param), c.param) << c.what;
        EXPECT_EQ(ram_read16(camera + cam::obj_param_frames), c.frames) << c.what;
        EXPECT_EQ(word_at(camera + cam::obj_param_step), c.step) << c.what;
        EXPECT_EQ(run(ctx, camera_obj_param_get_addr, camera), u32(c.param)) << c.what;
    }
}
