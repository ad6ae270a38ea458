// Key-frame poses and the object's model matrix: the keys and factor chosen
// around a frame (on a key, between keys, toward key 0 when looping, beyond
// the last key when not, a single key), the halfwords interpolated into the
// shared pose buffer, the matrix from angles, scale and position, and a
// point fixed to a part.
#include <gtest/gtest.h>

#include "game/math/gte_matrices.h"
#include "game/math/model_points.h"
#include "game/math/svec3_ops.h"
#include "game/world/anim_pose_interpolate.h"
#include "game/world/object_matrix.h"
#include "game/world/object_part_point.h"
#include "runtime/dispatch.h"
#include "tests/game/math/gte_model.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace gte_model;

namespace {

constexpr u32 list = 0x800b0100;
constexpr u32 data_offset = 0x100;
constexpr u32 object = 0x80100000;
constexpr u32 pose_buffer = 0x800ed760;
constexpr u32 ret = 0x80001000;

// Halfword i of part q of key k.
s16 key_value(u32 k, u32 q, u32 i) { return s16(1000 * k + 100 * q + 7 * i - 40); }

void keys_put(u32 nkeys, u32 parts) {
    for (u32 k = 0; k < nkeys; k++)
        for (u32 q = 0; q < parts; q++)
            for (u32 i = 0; i < 12; i++)
                ram_write16(list + data_offset + 24 * (k * parts + q) + 2 * i, u16(key_value(k, q, i)));
}

struct Interp {
    const char* what;
    u32 step, frames, frame;
    bool loops;
    u32 key_a, key_b;
    s32 t;
};

void interpolate(CpuContext* ctx, u32 count, u32 step, u32 first, u32 parts) {
    ctx->r[kit::sp] -= 32;
    ram_write32(ctx->r[kit::sp] + 16, first);
    ram_write32(ctx->r[kit::sp] + 20, parts);
    ctx->r[kit::a0] = count;
    ctx->r[kit::a1] = step;
    ctx->r[kit::a2] = list;
    ctx->r[kit::a3] = object;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, anim_pose_interpolate_addr);
}

TEST(AnimPoseInterpolate, KeysAndFactorAroundTheFrame) {
    const Interp cases[] = {
        {"on a key", 4, 10, 4, false, 1, 2, 0},
        {"half-way between keys", 4, 10, 6, false, 1, 2, 2048},
        {"looping past the last key goes toward key 0", 4, 10, 9, true, 2, 0, 2048},
        {"not looping past the last key extrapolates", 4, 10, 9, false, 1, 2, 5120},
        {"a single key", 4, 3, 2, false, 0, 0, 0},
        {"key step 1: every frame a key", 1, 5, 3, false, 3, 4, 0},
    };
    for (const Interp& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_machine();
        function_map_build(game_functions.entries, game_functions.header.count);
        constexpr u32 parts = 3, first = 1, anim = 2;
        keys_put(4, parts);
        ram_write32(list + 4 + 8 * anim, data_offset);
        ram_write16(list + 8 + 8 * anim, u16(c.frames));
        ram_write16(list + 10 + 8 * anim, u16(c.step - 1));
        ram_write8(object + 24, u8(c.frame));
        ram_write8(object + 26, anim);
        ram_write8(object + 296, c.loops ? 1 : 0);
        for (u32 a = pose_buffer; a < pose_buffer + 24 * 4; a += 4) ram_write32(a, 0xdeadbeef);
        const u32 sp_before = ctx->r[kit::sp];
        call_trace_start();
        interpolate(ctx, 4 * 2, c.step, first, parts);  // parts 1 and 2
        for (u32 q = first; q < first + 2; q++)
            for (u32 i = 0; i < 12; i++) {
                const s32 a = key_value(c.key_a, q, i), b = key_value(c.key_b, q, i);
                const s16 want = s16(a + ((s64(s16(b - a)) * c.t) >> 12));
                EXPECT_EQ(s16(ram_read16(pose_buffer + 24 * q + 2 * i)), want) << "part " << q << " half " << i;
            }
        EXPECT_EQ(ram_read32(pose_buffer), 0xdeadbeefu);      // part 0 untouched
        EXPECT_EQ(ram_read32(pose_buffer + 72), 0xdeadbeefu);  // part 3 untouched
        EXPECT_EQ(call_trace_returns().size(), 1u + 8u);
        EXPECT_EQ(call_trace_returns()[1], std::make_pair(svec3_sub_addr, 0x8007d0a0u));
        EXPECT_EQ(ctx->r[kit::sp], sp_before - 32);
        EXPECT_EQ(ctx->r[kit::ra], ret);
    }
}

TEST(AnimPoseInterpolate, ACountOfZeroWritesNothing) {
    CpuContext* ctx = math_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    keys_put(2, 1);
    ram_write32(list + 4, data_offset);
    ram_write16(list + 8, 8);
    ram_write16(list + 10, 3);
    ram_write8(object + 24, 2);
    ram_write8(object + 26, 0);
    ram_write32(pose_buffer, 0x12345678);
    call_trace_start();
    interpolate(ctx, 0, 4, 0, 1);
    EXPECT_EQ(ram_read32(pose_buffer), 0x12345678u);
    EXPECT_EQ(call_trace_returns().size(), 1u);
}

TEST(AnimPoseInterpolate, ADifferenceBeyondSixteenBitsWraps) {
    // Key 0 -30000, key 1 +30000, half-way: the difference 60000 wraps to
    // -5536 in IR, so the result is not 0.
    CpuContext* ctx = math_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    for (u32 i = 0; i < 12; i++) {
        ram_write16(list + data_offset + 2 * i, u16(s16(-30000)));
        ram_write16(list + data_offset + 24 + 2 * i, u16(s16(30000)));
    }
    ram_write32(list + 4, data_offset);
    ram_write16(list + 8, 4);   // keys at frames 0 and 2 (step 2)
    ram_write16(list + 10, 1);
    ram_write8(object + 24, 1);
    ram_write8(object + 26, 0);
    ram_write8(object + 296, 0);
    interpolate(ctx, 1, 2, 0, 1);
    EXPECT_EQ(s16(ram_read16(pose_buffer)), s16(-30000 - 5536 / 2));
}

// ---- The object's model matrix -------------------------------------------------

struct MatrixCase {
    const char* what;
    u16 flags;
    s16 angles[3];
    s16 scale[3];
    s32 position[3];
    M3 rotation;
    s32 translation[3];
};

TEST(ObjectMatrixUpdate, RotationScaleAndTranslation) {
    const MatrixCase cases[] = {
        {"no angles, no scale", 0, {0, 0, 0}, {0, 0, 0}, {0x5000, 0x3000, -0x2000}, identity, {5, 3, -2}},
        {"scale 1.0 with the flag", 0x0200, {0, 0, 0}, {4096, 4096, 4096}, {0, 0, 0}, identity, {0, 0, 0}},
        {"x scale doubled", 0x0200, {0, 0, 0}, {8192, 4096, 2048}, {0, 0, 0},
         {8192, 0, 0, 0, 4096, 0, 0, 0, 2048}, {0, 0, 0}},
        {"a scale without the flag", 0, {0, 0, 0}, {8192, 8192, 8192}, {0, 0, 0}, identity, {0, 0, 0}},
        {"x = -1 rounds down", 0, {0, 0, 0}, {0, 0, 0}, {-1, 0x7fffffff, -4096}, identity, {-1, 0x7ffff, -1}},
        {"a quarter turn about y, column 0 doubled", 0x0200, {0, 1024, 0}, {8192, 4096, 4096}, {0, 0, 0},
         {0, 0, 4096, 0, 4096, 0, -8192, 0, 0}, {0, 0, 0}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_machine();
        function_map_build(game_functions.entries, game_functions.header.count);
        ram_write16(object, c.flags);
        for (u32 i = 0; i < 3; i++) {
            ram_write32(object + 4 + 4 * i, u32(c.position[i]));
            ram_write16(object + 16 + 2 * i, u16(c.angles[i]));
            ram_write16(object + 36 + 2 * i, u16(c.scale[i]));
        }
        u32 control[32];
        for (u32 r = 0; r < 32; r++) ctx->gte_ctrl[r] = 0x1000 + 3 * r, control[r] = ctx->gte_ctrl[r];
        call_trace_start();
        run(ctx, object_matrix_update_addr, object);
        EXPECT_EQ(m3_at(object + 324), c.rotation);
        for (u32 i = 0; i < 3; i++) EXPECT_EQ(s32(ram_read32(object + 344 + 4 * i)), c.translation[i]) << i;
        for (u32 r = 0; r < 31; r++) EXPECT_EQ(ctx->gte_ctrl[r], control[r]) << "control register " << r;  // not FLAG
        std::vector<std::pair<u32, u32>> expected{{object_matrix_update_addr, 0}, {render_mat_vec_addr, 0x8007fe10}};
        if (c.flags & 0x0200) expected.push_back({matrix_scale_columns_addr, 0x8007fe28});
        auto got = call_trace_returns();
        got[0].second = 0;
        EXPECT_EQ(got, expected);
    }
}

// ---- A point fixed to a part ---------------------------------------------------

TEST(ObjectPartPoint, ThePoseFromTheObjectTheStoredFrameOrTheKeys) {
    constexpr u32 set = 3, record = 0x800eaef8 + 64 * set, part_table = 0x800b0004, own = 0x80108000;
    constexpr u32 point = 0x800a2000, out = 0x800a3000;
    struct Case {
        const char* what;
        u16 flags;
        u16 key_step_less_1;
        u32 frame;
        s16 want[3];  // the part's translation: the origin's place in whole units
    };
    // Part 1's translation: own pose (7, 8, 9); stored frame f: (100 f + 10, 20, 30);
    // keyed with step 2 at frame 1 of 4: half-way from key 0 to key 1.
    const Case cases[] = {
        {"own poses", 0x0004, 0, 1, {7, 8, 9}},
        {"every frame stored", 0, 0, 2, {210, 20, 30}},
        {"keys every second frame", 0, 1, 1, {60, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_machine();
        function_map_build(game_functions.entries, game_functions.header.count);
        ram_write32(record + 16, part_table);
        ram_write32(part_table - 4, 2);
        ram_write32(record + 24, list);
        ram_write32(list + 4, data_offset);
        ram_write16(list + 8, 4);
        ram_write16(list + 10, c.key_step_less_1);
        for (u32 f = 0; f < 4; f++)
            for (u32 q = 0; q < 2; q++) {
                const SM pose{identity, {s16(100 * f + 10), 20, 30}};
                sm_put(list + data_offset + 24 * (2 * f + q), pose);
            }
        sm_put(own + 24, SM{identity, {7, 8, 9}});
        ram_write16(object, c.flags);
        ram_write8(object + 24, u8(c.frame));
        ram_write8(object + 26, 0);
        ram_write8(object + 27, set);
        ram_write32(object + 356, own);
        m3_put(object + 324, identity);
        for (u32 i = 0; i < 3; i++) ram_write32(object + 344 + 4 * i, u32(1000 * (i + 1)));
        ram_write32(point, 0);
        ram_write32(point + 4, 1u << 16);  // z 0, part 1
        call_trace_start();
        run(ctx, object_part_point_addr, out, object, point);
        for (u32 i = 0; i < 3; i++)
            EXPECT_EQ(s32(ram_read32(out + 4 * i)), (c.want[i] + s32(1000 * (i + 1))) << 12) << i;
        std::vector<u32> targets;
        for (const auto& r : call_trace_returns()) targets.push_back(r.first);
        std::vector<u32> expected{object_part_point_addr};
        if (c.key_step_less_1 != 0 && !(c.flags & 4)) expected.push_back(anim_pose_interpolate_addr);
        expected.push_back(model_point_transform_addr);
        // anim_pose_interpolate makes its own svec3_sub calls
        std::vector<u32> own_calls;
        for (u32 t : targets)
            if (t != svec3_sub_addr) own_calls.push_back(t);
        EXPECT_EQ(own_calls, expected);
    }
}

}  // namespace
