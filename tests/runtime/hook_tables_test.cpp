// The hook tables as a machine without services and replacements has them:
// every hook the game's routines call is inert (a replace-style hook declines
// and the routine runs its own body, a void hook leaves the machine alone) and
// every query answers off, also after a test has put something in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/replacement_hooks.h"
#include "runtime/service_hooks.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"

namespace {

using ReplaceHook = s32 (*ServiceHooks::*)(CpuContext*);
using VoidHook = void (*ServiceHooks::*)(CpuContext*);

struct ReplaceSite {
    const char* name;
    ReplaceHook hook;
    u32 site;  // the routine whose entry calls it
};

const ReplaceSite replace_sites[] = {
    {"sim60_update_hook", &ServiceHooks::sim60_update_hook, 0x8002ff90},
    {"sim60_frame_hook", &ServiceHooks::sim60_frame_hook, 0x800307f0},
    {"sim60_skip_in_half_way", &ServiceHooks::sim60_skip_in_half_way, 0x80061d8c},
    {"sim60_skip_in_half_way", &ServiceHooks::sim60_skip_in_half_way, 0x80062044},
    {"hook_widescreen_view_planes", &ServiceHooks::hook_widescreen_view_planes, 0x8007e63c},
    {"voice_hook_request_clip", &ServiceHooks::voice_hook_request_clip, 0x8002fc64},
    {"ingame_hook_menu_navigate", &ServiceHooks::ingame_hook_menu_navigate, 0x80015ba4},
    {"ingame_hook_menu_lines_draw", &ServiceHooks::ingame_hook_menu_lines_draw, 0x800156e0},
    {"ingame_enhancements_input", &ServiceHooks::ingame_enhancements_input, 0x80017364},
    {"hook_frontend_timing", &ServiceHooks::hook_frontend_timing, 0x800119c4},
};

struct VoidSite {
    const char* name;
    VoidHook hook;
};

const VoidSite void_sites[] = {
    {"death_tracker", &ServiceHooks::death_tracker},
    {"hook_progress_recorded", &ServiceHooks::hook_progress_recorded},
    {"sim60_hook_player_update", &ServiceHooks::sim60_hook_player_update},
    {"sim60_hook_pose", &ServiceHooks::sim60_hook_pose},
    {"sim60_lobj_draw_hook", &ServiceHooks::sim60_lobj_draw_hook},
    {"hook_weapon_pickup", &ServiceHooks::hook_weapon_pickup},
    {"hook_one_hit_kill", &ServiceHooks::hook_one_hit_kill},
    {"voice_hook_play_clip", &ServiceHooks::voice_hook_play_clip},
    {"oneliner_hook_message_add", &ServiceHooks::oneliner_hook_message_add},
    {"ingame_hook_load_menu_setup", &ServiceHooks::ingame_hook_load_menu_setup},
    {"ingame_hook_menu_lines", &ServiceHooks::ingame_hook_menu_lines},
    {"ingame_hook_menu_destroy", &ServiceHooks::ingame_hook_menu_destroy},
};

// A context and RAM with something in every word, to see that nothing moves.
CpuContext* patterned_machine() {
    CpuContext* ctx = test_machine_reset();
    u32* words = reinterpret_cast<u32*>(ctx);
    for (u32 i = 0; i < sizeof(CpuContext) / 4; i++) words[i] = 0x9E3779B9u * (i + 1);
    ctx->r[0] = 0;
    for (u32 i = 0; i < ram_size; i += 4) ram_write32(i, i * 2654435761u);
    return ctx;
}

struct Snapshot {
    CpuContext ctx;
    std::vector<u8> ram{::ram, ::ram + ram_size};
    explicit Snapshot(const CpuContext* c) : ctx(*c) {}
    bool same_as(const CpuContext* c) const {
        return std::memcmp(&ctx, c, sizeof ctx) == 0 && std::memcmp(ram.data(), ::ram, ram_size) == 0;
    }
};

TEST(HookTables, HooksInTheGameDeclineAndLeaveTheMachineAlone) {
    CpuContext* ctx = patterned_machine();
    const Snapshot before(ctx);
    for (const ReplaceSite& s : replace_sites) {
        EXPECT_EQ((service_hooks.*s.hook)(ctx), 0) << s.name;
        EXPECT_TRUE(before.same_as(ctx)) << s.name;
    }
    for (const VoidSite& s : void_sites) {
        (service_hooks.*s.hook)(ctx);
        EXPECT_TRUE(before.same_as(ctx)) << s.name;
    }
    for (u32 mode = 0; mode < 3; mode++) service_hooks.sim60_hook_object_byte(ctx, mode);
    service_hooks.sim60_hook_list_pass(0);
    service_hooks.sim60_hook_list_pass(1);
    service_hooks.hook_clear_voice_state();
    EXPECT_TRUE(before.same_as(ctx));
}

// The light-object draw pass's renderer hooks: inert, and back to inert at
// the next machine reset after a test filled one.
TEST(HookTables, DrawPassRenderHooksLeaveTheMachineAlone) {
    CpuContext* ctx = patterned_machine();
    const Snapshot before(ctx);
    render_hooks.precise_lobj_hook_1(ctx);
    render_hooks.precise_lobj_hook_2(ctx);
    render_hooks.precise_lobj_hook_3(ctx);
    render_hooks.precise_lobj_hook_4(ctx);
    render_hooks.precise_lobj_hook_5(ctx);
    render_hooks.precise_lobj_hook_6(ctx, 0);
    render_hooks.precise_lobj_hook_6(ctx, 1);
    render_hooks.precise_lobj_hook_7(ctx);
    render_hooks.precise_lobj_hook_8(ctx);
    EXPECT_TRUE(before.same_as(ctx));

    render_hooks.precise_lobj_hook_7 = [](CpuContext* c) { c->r[2] = 1; };
    ctx = test_machine_reset();
    ctx->r[2] = 0;
    render_hooks.precise_lobj_hook_7(ctx);
    EXPECT_EQ(ctx->r[2], 0u);
}

// How a routine's test drives its hook before the routine is translated: a
// native at the routine's address calls the hook first, as the routine will.
TEST(HookTables, ReplaceStyleHooksLetTheRoutineRunUntilFilled) {
    for (const ReplaceSite& s : replace_sites) {
        CpuContext* ctx = test_machine_reset();
        u32 bodies = 0;
        seam_replace(s.site, [&bodies, hook = s.hook](CpuContext* c) {
            if ((service_hooks.*hook)(c)) return;
            bodies++;
        });
        call_mips(ctx, s.site);
        EXPECT_EQ(bodies, 1u) << s.name;

        service_hooks.*s.hook = [](CpuContext*) -> s32 { return 1; };
        call_mips(ctx, s.site);
        EXPECT_EQ(bodies, 1u) << s.name << ": the hook did the work";

        // The next test starts from the inert entry again.
        test_machine_reset();
        EXPECT_EQ((service_hooks.*s.hook)(ctx), 0) << s.name;
    }
}

TEST(HookTables, QueriesAnswerOff) {
    test_machine_reset();
    EXPECT_EQ(service_hooks.subtitle_tilt(0), 0.0f);
    EXPECT_EQ(service_hooks.subtitle_tilt(0x800a0000), 0.0f);
    for (u32 action = 0; action < 4; action++) EXPECT_EQ(service_hooks.ingame_control_of_action(action), 0) << action;
    for (s32 n : {0, 1, 98, 999, 1000}) {
        EXPECT_FALSE(service_hooks.state_slot_exists(n)) << n;
        EXPECT_EQ(service_hooks.state_file_date_text(n), "empty") << n;
    }
    EXPECT_TRUE(service_hooks.chapter_list().empty());
    EXPECT_EQ(menu_text_records, nullptr);

    const std::vector<u16> vram(1024 * 512, 0x1234);
    const TextureWindow window{0, 0, 0, 0};
    for (s32 mode = 0; mode < 3; mode++) {
        EXPECT_EQ(replacement_hooks.texrepl_update(512, 0, mode, 0, 480, 0.0f, 0.0f, 64.0f, 64.0f, &window,
                                                   vram.data()),
                  0)
            << mode;
    }
    for (s32 y : {0, 256}) EXPECT_FALSE(replacement_hooks.screens_title_picture(y)) << y;
    EXPECT_FALSE(texdump_enabled);
}

}  // namespace
