// Skeletons and poses: the heap blocks and parent links of the skeleton
// set-up, the key-frame interpolation call, the two ShortMatrix products and
// the joint pose against a model of the pose built on the host.
#include <gtest/gtest.h>

#include "game/engine/heap.h"
#include "game/math/gte_matrices.h"
#include "game/math/joint_pose.h"
#include "game/math/skeleton.h"
#include "game/world/anim_pose_interpolate.h"
#include "runtime/test_seam.h"
#include "tests/game/math/model_fixture.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace gte_model;
using namespace model_fixture;

namespace {

constexpr u32 heap_base = 0x80140000;

// heap_alloc answering from a bump allocator, each block and a little
// beyond it filled with a pattern that the routine must overwrite where it
// clears, and only there.
struct HeapDouble {
    std::vector<std::array<u32, 3>> calls;
    u32 next = heap_base;
    void install() {
        seam_replace(heap_alloc_addr, [this](CpuContext* c) {
            calls.push_back({c->r[kit::a0], c->r[kit::a1], c->r[kit::a2]});
            const u32 size = (c->r[kit::a0] + 0x100) & ~0xffu;
            for (u32 i = 0; i < size; i++) ram_write8(next + i, 0xee);
            c->r[kit::v0] = next;
            next += size;
        });
    }
};

u16 parent_of(u32 j) { return ram_read16(joint_data + 4 + 12 * j + 10); }

M3 angles_matrix(const s16 a[3]) {
    auto sn = [](s16 x) { return s64(sine_entry(u16(x) & 0xfff)); };
    auto cs = [](s16 x) { return s64(cosine_entry(u16(x) & 0xfff)); };
    return angles_rotation(sn(a[0]), cs(a[0]), sn(a[1]), cs(a[1]), sn(a[2]), cs(a[2]));
}

// The pose by its description: joints in table order, a correction pushed by
// every rotated joint and popped for a joint whose parent index is below the
// pushing joint's; parts no joint writes keep -32768 first, and with every
// frame stored take the frame's matrix.
std::vector<SM> pose_model(const std::vector<Joint>& joints, const std::vector<SM>& source, bool keyed) {
    std::vector<SM> pose(source.size());
    for (SM& m : pose) m.r[0] = -32768;
    std::vector<std::pair<SM, u32>> stack;
    for (u32 j = 0; j < joints.size(); j++) {
        const SM& a = source[joints[j].part];
        const u16 parent = parent_of(j);
        while (!stack.empty() && parent < stack.back().second) stack.pop_back();
        const s16* t = joints[j].angles;
        SM& p = pose[joints[j].part];
        if (t[0] == 0 && t[1] == 0 && t[2] == 0) {
            p = stack.empty() ? a : compose(stack.back().first, a);
            continue;
        }
        SM w = compose(a, SM{angles_matrix(t), {0, 0, 0}});
        if (!stack.empty()) w = compose(stack.back().first, w);
        stack.push_back({relative(w, a), j});
        p = w;
    }
    if (!keyed)
        for (u32 i = 0; i < pose.size(); i++)
            if (pose[i].r[0] == -32768) pose[i] = source[i];
    return pose;
}

std::vector<SM> frame_of(const std::vector<SM>& data, u32 nparts, u32 frame) {
    return {data.begin() + frame * nparts, data.begin() + (frame + 1) * nparts};
}

}  // namespace

// Parent links: the first joint whose part is the parent part, the joint
// itself included; 0xffff for a root. Two heap blocks from pool 0, the joint
// states cleared from +10 down.
TEST(Skeleton, SetUpAllocatesAndLinks) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60120);
    model_lay_out(rng, 10, anim_every_frame, 0);
    const std::vector<Joint> joints = {
        {5, 9, {}},  // root: no joint moves part 9
        {7, 5, {}},  // child of joint 0
        {5, 7, {}},  // a second joint of part 5, child of joint 1
        {8, 5, {}},  // part 5 names joints 0 and 2: the lower index
        {4, 4, {}},  // its own parent
    };
    ram_write16(joint_data + 2, u16(joints.size()));
    for (u32 j = 0; j < joints.size(); j++) {
        ram_write16(joint_data + 4 + 12 * j, joints[j].part);
        ram_write16(joint_data + 4 + 12 * j + 2, joints[j].parent_part);
        ram_write16(joint_data + 4 + 12 * j + 10, 0x1234);
    }
    HeapDouble heap;
    heap.install();
    call_trace_start();
    run(ctx, object_skeleton_init_addr, object, joint_data);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(object_skeleton_init_addr, test_return),
                                       traced_call(heap_alloc_addr, 0x8007cb1c, {240, 0, 1}),
                                       traced_call(heap_alloc_addr, 0x8007cb3c, {60, 0, 1})}));
    EXPECT_EQ(ram_read32(object + actor::joint_table), joint_data + 4);
    EXPECT_EQ(ram_read32(object + actor::pose_buffer), heap_base);
    EXPECT_EQ(ram_read32(object + actor::joint_states), heap_base + 256);
    for (u32 i = 0; i < 60; i++) EXPECT_EQ(ram_read8(heap_base + 256 + i), 0) << i;
    EXPECT_EQ(ram_read8(heap_base + 256 + 60), 0xee);
    const u16 parents[] = {0xffff, 0, 1, 0, 4};
    for (u32 j = 0; j < joints.size(); j++) EXPECT_EQ(parent_of(j), parents[j]) << j;
}

TEST(Skeleton, NoJointsAskForNothing) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601201);
    model_lay_out(rng, 2, anim_every_frame, 0);
    ram_write16(joint_data + 2, 0);
    HeapDouble heap;
    heap.install();
    run(ctx, object_skeleton_init_addr, object, joint_data);
    ASSERT_EQ(heap.calls.size(), 2u);
    EXPECT_EQ(heap.calls[1][0], 0u);
    EXPECT_EQ(ram_read32(object + actor::joint_states), heap_base + 256);
}

// Key step 0: nothing is called or written; key step k: every row of every
// part, spacing k + 1, from part 0.
TEST(Skeleton, PoseInterpolationOnlyForKeyFrames) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601202);
    model_lay_out(rng, 6, anim_every_frame, 1);
    u32 stacked[2] = {};
    seam_replace(anim_pose_interpolate_addr, [&](CpuContext* c) {
        stacked[0] = ram_read32(c->r[kit::sp] + 16);
        stacked[1] = ram_read32(c->r[kit::sp] + 20);
    });
    call_trace_start();
    run(ctx, object_pose_interpolate_addr, object);
    EXPECT_EQ(call_trace().size(), 1u);

    ram_write8(object + actor::anim_number, anim_keyed);
    stacked[0] = 99;
    call_trace_start();
    run(ctx, object_pose_interpolate_addr, object);
    EXPECT_EQ(call_trace(),
              (CallTrace{traced_call_by_address(object_pose_interpolate_addr, test_return),
                         traced_call(anim_pose_interpolate_addr, 0x8007cf24, {24, 3, anim_list, object})}));
    EXPECT_EQ(stacked[0], 0u);
    EXPECT_EQ(stacked[1], 6u);
}

// The two products against their definitions: compose saturates its
// translation, relative wraps it; compose may write over M2.
TEST(ShortMatrices, ComposeSaturatesAndRelativeWraps) {
    CpuContext* ctx = math_machine();
    constexpr u32 m1_at = 0x800a1000, m2_at = 0x800a1020, out_at = 0x800a1040;
    std::mt19937 rng(601210);
    for (int i = 0; i < 300; i++) {
        const SM m1 = random_sm(rng, i % 2 ? 4096 : 32767, 32767), m2 = random_sm(rng, i % 3 ? 4096 : 32767, 32767);
        sm_put(m1_at, m1);
        sm_put(m2_at, m2);
        EXPECT_EQ(run_counted(ctx, short_matrix_compose_addr, out_at, m1_at, m2_at).charged, 77u);
        ASSERT_EQ(sm_at(out_at), compose(m1, m2)) << i;
        ASSERT_EQ(gte_m3(ctx, gte_rt), m1.r);
        run(ctx, short_matrix_compose_addr, m2_at, m1_at, m2_at);
        ASSERT_EQ(sm_at(m2_at), compose(m1, m2)) << i;

        sm_put(m2_at, m2);
        EXPECT_EQ(run_counted(ctx, short_matrix_relative_addr, out_at, m1_at, m2_at).charged, 85u);
        ASSERT_EQ(sm_at(out_at), relative(m1, m2)) << i;
        ASSERT_EQ(gte_m3(ctx, gte_rt), relative(m1, m2).r);
    }
    // A translation of 30000 + 30000: compose gives 32767, relative with the
    // opposite offset gives 60000 wrapped.
    const SM a{identity, {30000, 0, 0}}, b{identity, {30000, 0, 0}}, c{identity, {-30000, 0, 0}};
    sm_put(m1_at, a);
    sm_put(m2_at, b);
    run(ctx, short_matrix_compose_addr, out_at, m1_at, m2_at);
    EXPECT_EQ(s16(ram_read16(out_at + 18)), 32767);
    sm_put(m2_at, c);
    run(ctx, short_matrix_relative_addr, out_at, m1_at, m2_at);
    EXPECT_EQ(s16(ram_read16(out_at + 18)), s16(60000 - 65536));
}

// An object without flag 0x4, or with no pose buffer or joint states, is left
// as it is.
TEST(JointPose, UntouchedObjects) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60121);
    const u32 cases[][3] = {{0, pose_buffer, joint_states}, {4, 0, joint_states}, {4, pose_buffer, 0}};
    for (const auto& c : cases) {
        model_lay_out(rng, 4, anim_every_frame, 0);
        skeleton_lay_out({{0, 9, {100, 0, 0}}});
        ram_write16(object + actor::head_flags, u16(c[0]));
        ram_write32(object + actor::pose_buffer, c[1]);
        ram_write32(object + actor::joint_states, c[2]);
        for (u32 i = 0; i < 96; i += 4) ram_write32(pose_buffer + i, 0x77777777);
        call_trace_start();
        run(ctx, object_pose_apply_joints_addr, object);
        EXPECT_EQ(call_trace().size(), 1u);
        for (u32 i = 0; i < 96; i += 4) EXPECT_EQ(ram_read32(pose_buffer + i), 0x77777777u);
    }
}

// All angles zero and nothing rotated above: every part is the frame's.
TEST(JointPose, ZeroAnglesCopyTheFrame) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601211);
    const auto data = model_lay_out(rng, 6, anim_every_frame, 2);
    skeleton_lay_out({{0, 99, {}}, {2, 0, {}}, {3, 2, {}}});
    call_trace_start();
    run(ctx, object_pose_apply_joints_addr, object);
    EXPECT_EQ(call_trace().size(), 1u);
    for (u32 p = 0; p < 6; p++) EXPECT_EQ(sm_at(pose_buffer + 24 * p), data[2 * 6 + p]) << p;
}

// A chain of joints, each rotated or not, against the model: corrections
// popped by joint index (a rotated grandparent stays for a joint whose parent
// is not rotated), a second root composed under what the stack holds, the
// frame's matrices for parts without a joint.
TEST(JointPose, JointsAgainstTheModel) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601212);
    const std::vector<std::vector<Joint>> skeletons = {
        // A rotated root, an unrotated child, a rotated grandchild, and a joint
        // under the unrotated child: the grandchild's entry pops, the root's
        // stays.
        {{0, 99, {300, 0, 0}}, {1, 0, {}}, {2, 1, {0, 500, 0}}, {3, 1, {}}},
        // A second root after rotated joints pops nothing.
        {{0, 99, {0, 0, 800}}, {1, 0, {100, 200, 300}}, {4, 98, {}}, {5, 4, {0, 4000, 0}}},
        // Two joints of one part, deep nesting of rotated joints.
        {{0, 99, {10, 20, 30}}, {1, 0, {40, 50, 60}}, {2, 1, {70, 80, 90}}, {3, 2, {1, 2, 3}}, {1, 3, {5, 0, 0}}},
    };
    for (u32 s = 0; s < skeletons.size(); s++) {
        for (int round = 0; round < 20; round++) {
            const auto data = model_lay_out(rng, 7, anim_every_frame, 3);
            std::vector<Joint> joints = skeletons[s];
            if (round > 0)
                for (Joint& j : joints)
                    for (s16& a : j.angles)
                        if (a != 0) a = s16(rng());
            skeleton_lay_out(joints);
            run(ctx, object_pose_apply_joints_addr, object);
            const auto expected = pose_model(joints, frame_of(data, 7, 3), false);
            for (u32 p = 0; p < 7; p++)
                ASSERT_EQ(sm_at(pose_buffer + 24 * p), expected[p]) << "skeleton " << s << " round " << round << " part " << p;
        }
    }
    // The first skeleton's joint 3: under the root's correction alone.
    const auto data = model_lay_out(rng, 7, anim_every_frame, 0);
    skeleton_lay_out(skeletons[0]);
    run(ctx, object_pose_apply_joints_addr, object);
    const SM w0 = compose(data[0], SM{angles_matrix(skeletons[0][0].angles), {0, 0, 0}});
    EXPECT_EQ(sm_at(pose_buffer + 24 * 3), compose(relative(w0, data[0]), data[3]));
}

// With key frames the source is the shared pose buffer and parts that no
// joint wrote keep the marker.
TEST(JointPose, KeyFramesLeaveMarkers) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601213);
    model_lay_out(rng, 5, anim_keyed, 1);
    std::vector<SM> shared;
    for (u32 p = 0; p < 5; p++) {
        shared.push_back(random_sm(rng, 4096, 1000));
        sm_put(mathw::shared_pose + 24 * p, shared.back());
    }
    const std::vector<Joint> joints = {{1, 99, {0, 1024, 0}}, {3, 1, {}}};
    skeleton_lay_out(joints);
    for (u32 i = 0; i < 120; i += 4) ram_write32(pose_buffer + i, 0x11111111);
    run(ctx, object_pose_apply_joints_addr, object);
    const auto expected = pose_model(joints, shared, true);
    for (u32 p : {0u, 2u, 4u}) {
        EXPECT_EQ(ram_read16(pose_buffer + 24 * p), 0x8000) << p;
        EXPECT_EQ(ram_read16(pose_buffer + 24 * p + 2), 0x1111) << p;
    }
    EXPECT_EQ(sm_at(pose_buffer + 24), expected[1]);
    EXPECT_EQ(sm_at(pose_buffer + 72), expected[3]);
}

// The calls in order with their arguments, and the correction stack and work
// matrix at their places in the 280-byte frame.
TEST(JointPose, CallsAndTheFrame) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601214);
    const auto data = model_lay_out(rng, 4, anim_every_frame, 0);
    const std::vector<Joint> joints = {{0, 99, {}}, {1, 0, {200, 0, 0}}, {2, 1, {}}, {3, 1, {0, 0, 300}}};
    skeleton_lay_out(joints);
    const u32 sp0 = ctx->r[kit::sp], f = sp0 - 280, work = f + 192;
    const u32 a1 = frame_matrix(4, 0, 1), a2 = frame_matrix(4, 0, 2), a3 = frame_matrix(4, 0, 3);
    call_trace_start();
    run(ctx, object_pose_apply_joints_addr, object);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(object_pose_apply_joints_addr, test_return),
                                traced_call(render_mat_vec_addr, 0x8007d32c, {joint_states + 12, work}),
                                traced_call(short_matrix_compose_addr, 0x8007d35c, {work, a1, work}),
                                traced_call(short_matrix_relative_addr, 0x8007d394, {f + 48, work, a1}),
                                traced_call(short_matrix_compose_addr, 0x8007d2d0, {pose_buffer + 48, f + 48, a2}),
                                traced_call(render_mat_vec_addr, 0x8007d32c, {joint_states + 36, work}),
                                traced_call(short_matrix_compose_addr, 0x8007d35c, {work, a3, work}),
                                traced_call(short_matrix_compose_addr, 0x8007d378, {work, f + 48, work}),
                                traced_call(short_matrix_relative_addr, 0x8007d394, {f + 76, work, a3}),
                            }));
    const auto expected = pose_model(joints, frame_of(data, 4, 0), false);
    const SM w1 = compose(data[1], SM{angles_matrix(joints[1].angles), {0, 0, 0}});
    EXPECT_EQ(sm_at(f + 48), relative(w1, data[1]));
    EXPECT_EQ(ram_read32(f + 48 + 24), 1u);
    EXPECT_EQ(ram_read32(f + 76 + 24), 3u);
    EXPECT_EQ(sm_at(work), expected[3]);
    EXPECT_EQ(ram_read32(f + 216), pose_buffer);
    EXPECT_EQ(ram_read32(f + 220), 4u);
    EXPECT_EQ(ram_read32(f + 224), 4u);
    EXPECT_EQ(ram_read32(f + 228), object);
    EXPECT_EQ(ram_read32(f + 232), anim_list);
    EXPECT_EQ(ram_read32(f + 276), test_return);
    EXPECT_EQ(ctx->r[kit::sp], sp0);
}
