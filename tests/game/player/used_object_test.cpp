// The used-object helpers: the level entries fire and the device sound plays;
// the push also moves the object along its facing and sets its model item;
// neither does anything in the 60 Hz simulation's half-way run.
#include <gtest/gtest.h>

#include "game/math/angles.h"
#include "game/math/vec3_ops.h"
#include "game/models/model_lookups.h"
#include "game/player/used_object.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_entry_reads.h"
#include "runtime/service_hooks.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 object = 0x80152000;
constexpr u32 entry_data = 0x80155000;
constexpr u32 stack_top = 0x801ff000;

CpuContext* used_machine() {
    CpuContext* ctx = player_machine();
    effects_record();
    for (u32 i = 0; i < 400; i += 4) ram_write32(object + i, 0);
    ram_write16(object + 214, 12);
    ram_write32(object + 328, 0x4321);
    ram_write8(object + 27, 3);
    vec3_put(object + 4, {0x10000, 0x20000, 0x30000});
    seam_replace(level_entry_data_addr, [](CpuContext* c) { c->r[kit::v0] = entry_data; });
    seam_replace(level_entry_list_activate_addr, [](CpuContext*) {});
    seam_replace(model_lookup_addr, [](CpuContext* c) { c->r[kit::v0] = 7; });
    ctx->r[kit::sp] = stack_top;
    return ctx;
}

}  // namespace

TEST(UsedObject, TheTriggerFiresTheListAndPlaysTheSound) {
    CpuContext* ctx = used_machine();
    call_trace_start();
    run(ctx, used_object_trigger_addr, object);
    EXPECT_EQ(calls_from(0x80061d8c, 0x80061dc8),
              (CallTrace{traced_call(level_entry_data_addr, 0x80061da0, {12}),
                         traced_call(level_entry_list_activate_addr, 0x80061da8, {entry_data}),
                         traced_call(sound_play_addr, 0x80061db8, {47, 0x2000, 0})}));
    EXPECT_EQ(vec3_at(object + 4), (V3{0x10000, 0x20000, 0x30000}));
}

TEST(UsedObject, ThePushMovesSixteenUnitsAlongTheFacingAfterListAndSound) {
    struct Case {
        const char* what;
        S3 rotation;
        V3 moved;
    };
    const Case cases[] = {
        {"rotation 0: toward -z", {0, 0, 0}, {0x10000, 0x20000, 0x30000 - 0x10000}},
        {"x angle 1024: along +y", {1024, 0, 0}, {0x10000, 0x20000 + 0x10000, 0x30000}},
        {"y angle 1024: toward -x", {0, 1024, 0}, {0x10000 - 0x10000, 0x20000, 0x30000}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = used_machine();
        svec3_put(object + 16, c.rotation);
        static V3 at_lookup;
        seam_replace(model_lookup_addr, [](CpuContext* x) {
            at_lookup = vec3_at(object + 4);
            x->r[kit::v0] = 7;
        });
        call_trace_start();
        run(ctx, used_object_push_addr, object);
        const CallTrace calls = calls_from(0x80062044, 0x800620b8);
        ASSERT_EQ(calls.size(), 6u) << c.what;
        EXPECT_EQ(calls[0], traced_call(level_entry_data_addr, 0x80062060, {12})) << c.what;
        EXPECT_EQ(calls[1], traced_call(level_entry_list_activate_addr, 0x80062068, {entry_data})) << c.what;
        EXPECT_EQ(calls[2], traced_call(sound_play_addr, 0x80062078, {47, 0x2000, 0})) << c.what;
        EXPECT_EQ(calls[3], traced_call(sine_scale_addr, 0x80062088, {calls[3].a[0], 16, object + 16})) << c.what;
        EXPECT_EQ(calls[4], traced_call(vec3_add_to_addr, 0x80062094, {object + 4, calls[3].a[0]})) << c.what;
        EXPECT_EQ(calls[5], traced_call(model_lookup_addr, 0x800620a4, {0x4321, 3})) << c.what;
        EXPECT_EQ(vec3_at(object + 4), c.moved) << c.what;
        EXPECT_EQ(at_lookup, c.moved) << c.what;  // the model is set after the move
        EXPECT_EQ(ram_read16(object + 22), 7u) << c.what;
        EXPECT_EQ(ctx->r[kit::sp], stack_top) << c.what;
    }
}

TEST(UsedObject, NothingInTheHalfWayRun) {
    for (u32 addr : {used_object_trigger_addr, used_object_push_addr}) {
        CpuContext* ctx = used_machine();
        service_hooks.sim60_skip_in_half_way = [](CpuContext*) -> s32 { return 1; };
        const u32 below = stack_top - 64;
        for (u32 i = 0; i < 64; i += 4) ram_write32(below + i, 0x5a5a5a5a);
        call_trace_start();
        run(ctx, addr, object);
        EXPECT_EQ(call_trace().size(), 1u) << std::hex << addr;  // the call of the helper itself
        EXPECT_EQ(vec3_at(object + 4), (V3{0x10000, 0x20000, 0x30000}));
        EXPECT_EQ(ram_read16(object + 22), 0u);
        for (u32 i = 0; i < 64; i += 4) EXPECT_EQ(ram_read32(below + i), 0x5a5a5a5au);
        EXPECT_EQ(ctx->r[kit::sp], stack_top);
    }
}
