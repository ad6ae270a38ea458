// The level run over real vertical blanks: catch-up calls by the length of a
// pass, the update that ticks on every second call, the ways out of the loop
// and what always follows them, the 60 Hz simulation's switch and hook, and
// the game update's calls with the world running, frozen or without
// streaming.
#include <gtest/gtest.h>

#include "runtime/game_call.h"
#include "runtime/service_hooks.h"
#include "runtime/sim60_switches.h"
#include "tests/game/engine/run_machine.h"

using namespace rm;

namespace {

constexpr u32 frame_end = 0x80030d74;
constexpr u32 update_end = 0x80030168;

std::vector<std::pair<u32, u32>> calls_from(u32 begin, u32 end) {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra >= begin && ra < end) out.push_back({target, ra});
    return out;
}

u32 count_of(u32 target) {
    u32 n = 0;
    for (const auto& [t, ra] : call_trace_returns()) n += t == target;
    return n;
}

}  // namespace

TEST(GameFrame, CatchUpCallsFollowTheLengthOfAPass) {
    struct Case {
        u32 draw_blanks;  // spent inside the drawing
        u32 pass_blanks;  // the pass's length
        u32 calls;        // update calls in the pass
    };
    const Case cases[] = {{0, 2, 2}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 5, 4}, {6, 7, 4}};
    for (const Case& c : cases) {
        CpuContext* ctx = reset();
        state.draw_blanks = {c.draw_blanks};
        run(ctx, game_frame);
        SCOPED_TRACE(c.draw_blanks);
        EXPECT_EQ(ram_read32(frame_counter), 1 + c.pass_blanks);  // the wait before the loop, then the pass
        EXPECT_EQ(ram_read32(update_calls), c.calls);
        EXPECT_EQ(ram_read32(update_calls_b), c.calls);
        EXPECT_EQ(ram_read32(tick_count), (c.calls + 1) / 2);
        EXPECT_EQ(ram_read32(run_exit), 2u);  // the player's removal ended it
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
        EXPECT_EQ(ctx->r[31], test_return);
    }
}

TEST(GameFrame, ThePassAfterOneCatchUpTicksOnItsSecondCall) {
    CpuContext* ctx = reset();
    state.draw_blanks = {2, 0};
    state.end_after = 2;
    run(ctx, game_frame);
    ASSERT_EQ(state.passes.size(), 2u);
    EXPECT_EQ(state.passes[0].calls_at_draw, 2u);
    EXPECT_EQ(state.passes[0].ticks_at_draw, 1u);
    // The catch-up call ticked; the next pass's first call only counts.
    EXPECT_EQ(state.passes[1].calls_at_draw, 5u);
    EXPECT_EQ(state.passes[1].ticks_at_draw, 3u);
    EXPECT_EQ(ram_read32(tick_count), 3u);
}

TEST(GameFrame, NoCatchUpWhileRecordingOrHoldingADemonstration) {
    for (u32 word : {demo_mode, demo_hold}) {
        CpuContext* ctx = reset();
        ram_write32(word, 1);
        state.draw_blanks = {4};
        run(ctx, game_frame);
        EXPECT_EQ(ram_read32(update_calls), 2u) << std::hex << word;
    }
}

TEST(GameFrame, OnePassMakesItsCallsWithTheirReturnAddresses) {
    CpuContext* ctx = reset();
    state.gpu_busy = 1;
    for (u32 w : {run_exit, tick_count, update_calls, update_calls_b, 0x800ff7bcu, 0x800ff7c0u, 0x800ff390u})
        ram_write32(w, 0x99);
    ram_write8(catch_up_off, 1);
    call_trace_start();
    run(ctx, game_frame);
    const std::vector<std::pair<u32, u32>> expected = {
        {player_pose_save, 0x80030af0}, {port_records_reset, 0x80030b10}, {random_seed, 0x80030b30},
        {frame_wait_addr, 0x80030b3c},       {frame_begin, 0x80030b50},        {prim_limit_set, 0x80030b58},
        {game_update, 0x80030b60},      {game_update, 0x80030b88},        {frame_draw, 0x80030b98},
        {movie_screen_step, 0x80030ba0}, {frame_wait_addr, 0x80030bc4},        {frame_wait_addr, 0x80030bd4},
        {gpu_lib_op15, 0x80030be0},     {voice_stream_service, 0x80030bf0}, {frame_wait_addr, 0x80030bd4},
        {gpu_lib_op15, 0x80030be0},     {display_flip, 0x80030c00},       {voice_stream_service, 0x80030c14},
        {game_update, 0x80030c64},      {object_remove_pending, 0x80030ca4}, {model_set_load, 0x80030cc4}, {flame_texture_release, 0x80030cd4},
        {vram_fill_rect, 0x80030d0c},   {vram_fill_rect, 0x80030d38},
    };
    EXPECT_EQ(calls_from(game_frame, frame_end), expected);
    for (const TracedCall& t : call_trace()) {
        if (t.target == random_seed) {
            EXPECT_EQ(t.a[0], 0x12a6cc58u);
        }
        if (t.target == frame_wait_addr && t.ra >= game_frame && t.ra < frame_end) {
            EXPECT_EQ(t.a[0], 1u);
        }
        if (t.target == gpu_lib_op15) {
            EXPECT_EQ(t.a[0], 1u);
        }
    }
    // The busy GPU made the pass three blanks long: one catch-up call. The
    // counters and words cleared on entry count from 0; the voice stream is
    // handed back to the vertical blank after the flip.
    EXPECT_EQ(ram_read32(update_calls), 3u);
    EXPECT_EQ(ram_read32(tick_count), 2u);
    for (u32 w : {0x800ff7bcu, 0x800ff7c0u, 0x800ff390u}) EXPECT_EQ(ram_read32(w), 0u) << std::hex << w;
    EXPECT_EQ(ram_read32(stream_service_enable), 1u);
    EXPECT_EQ(ram_read16(draw_param_a), 1u);
    // The screen area and the same columns of line 511 cleared to black.
    EXPECT_EQ(state.fills, (std::vector<doubles::Fill>{{8, 240, 320, 16, 0, 0, 0}, {8, 511, 320, 1, 0, 0, 0}}));
}

TEST(GameFrame, AnExitInTheFirstUpdateSkipsTheDrawingButNotTheEnd) {
    for (u32 hold : {0u, 1u}) {
        CpuContext* ctx = reset();
        ram_write32(demo_hold, hold);
        seam_replace(controller_process, [](CpuContext*) { ram_write32(run_exit, 4); });
        call_trace_start();
        run(ctx, game_frame);
        SCOPED_TRACE(hold);
        EXPECT_TRUE(state.passes.empty());
        EXPECT_EQ(count_of(display_flip), 0u);
        EXPECT_EQ(count_of(game_update), 1u);
        EXPECT_EQ(count_of(model_set_load), 1u);
        EXPECT_EQ(count_of(flame_texture_release), 1u);
        EXPECT_EQ(count_of(demo_data_free), hold);
        EXPECT_EQ(state.fills.size(), 2u);
        EXPECT_EQ(ram_read32(run_exit), 4u);
    }
}

TEST(GameFrame, WithTheSimulationOnAPassIsOneCallAndOneBlank) {
    CpuContext* ctx = reset();
    state.end_after = 3;
    sim60_active = 1;
    call_trace_start();
    run(ctx, game_frame);
    sim60_active = 0;
    ASSERT_EQ(state.passes.size(), 3u);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(state.passes[i].counter_at_draw, 1 + i) << i;
    EXPECT_EQ(ram_read32(update_calls), 3u);
    EXPECT_EQ(ram_read32(tick_count), 2u);
    for (const auto& [target, ra] : calls_from(game_frame, frame_end)) {
        if (target == game_update) {
            EXPECT_EQ(ra, 0x80030b60u);
        }
        if (target == frame_wait_addr) {
            EXPECT_NE(ra, 0x80030bc4u);
        }
    }
}

namespace {

bool rerun_guard = false;
// A filled hook as the 60 Hz simulation has it: the real update re-run
// through call_mips under its guard.
s32 rerun_update(CpuContext* ctx) {
    if (rerun_guard) return 0;
    rerun_guard = true;
    call_mips(ctx, game_update);
    rerun_guard = false;
    return 1;
}

}  // namespace

TEST(GameFrame, AHookReRunningTheUpdateCountsAsAPlainCall) {
    struct Seen {
        u32 calls, ticks, counter;
        std::vector<Pass> passes;
    };
    auto one_run = [](bool hooked) {
        CpuContext* ctx = reset();
        state.draw_blanks = {2, 3, 0};
        state.end_after = 3;
        if (hooked) service_hooks.sim60_update_hook = rerun_update;
        run(ctx, game_frame);
        service_hooks.sim60_update_hook = hook_inert::decline;
        return Seen{ram_read32(update_calls), ram_read32(tick_count), ram_read32(frame_counter), state.passes};
    };
    const Seen plain = one_run(false), hooked = one_run(true);
    EXPECT_EQ(hooked.calls, plain.calls);
    EXPECT_EQ(hooked.ticks, plain.ticks);
    EXPECT_EQ(hooked.counter, plain.counter);
    ASSERT_EQ(hooked.passes.size(), plain.passes.size());
    for (size_t i = 0; i < plain.passes.size(); i++) {
        EXPECT_EQ(hooked.passes[i].calls_at_draw, plain.passes[i].calls_at_draw) << i;
        EXPECT_EQ(hooked.passes[i].ticks_at_draw, plain.passes[i].ticks_at_draw) << i;
    }
}

TEST(GameUpdate, ATickingCallRunsTheWorldInItsOrder) {
    CpuContext* ctx = reset();
    ram_write32(update_calls, 6);
    ram_write32(tick_count, 3);
    ram_write32(enemy_list, 0x80183000);
    ram_write32(list_5dc, 0x80184000);
    call_trace_start();
    run(ctx, game_update);
    const std::vector<std::pair<u32, u32>> expected = {
        {fade_slots_step, 0x8002ffe8},
        {hud_text_reset, 0x8002fff0},
        {controller_process, 0x8002fff8},
        {screen_tint_step, 0x80030018},
        {area_damage_clear, 0x80030020},
        {object_list_clear_flags, 0x80030030},
        {object_list_clear_flags, 0x80030040},
        {script_records_begin_pass, 0x80030048},
        {object_list_run, 0x80030058},
        {script_records_end_pass, 0x80030060},
        {lobj_frame_pass, 0x80030068},
        {object_list_run, 0x80030078},
        {object_list_run, 0x80030088},
        {object_list_run, 0x80030098},
        {object_list_run, 0x800300a8},
        {object_list_run, 0x800300b8},
        {triggers_respawn_near, 0x800300c0},
        {dormant_list_run, 0x800300c8},
        {lobj_delete_marked, 0x800300d0},
        {break_sound_update, 0x800300f0},
        {info_overlay_draw, 0x800300f8},
        {pause_menu_run, 0x80030100},
        {screen_message_step, 0x80030108},
        {model_load_queue_run, 0x80030128},
        {cd_sectors_read, 0x80030130},
    };
    EXPECT_EQ(calls_from(game_update, update_end), expected);
    std::vector<u32> lists;
    for (const TracedCall& t : call_trace())
        if (t.target == object_list_run || t.target == object_list_clear_flags) lists.push_back(t.a[0]);
    EXPECT_EQ(lists, (std::vector<u32>{0x80183000, 0x80184000, player_list, list_204, list_220, list_5dc, script_list, enemy_list}));
    EXPECT_EQ(ram_read32(update_calls), 7u);
    EXPECT_EQ(ram_read32(tick_count), 4u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(GameUpdate, AFrozenWorldRunsOnlyTheCameraList) {
    for (u32 word : {update_flag, camera_flag}) {
        CpuContext* ctx = reset();
        ram_write32(word, 1);
        call_trace_start();
        run(ctx, game_update);
        const std::vector<std::pair<u32, u32>> expected = {
            {fade_slots_step, 0x8002ffe8},    {hud_text_reset, 0x8002fff0},      {controller_process, 0x8002fff8},
            {object_list_run, 0x800300e8},    {break_sound_update, 0x800300f0},  {info_overlay_draw, 0x800300f8},
            {pause_menu_run, 0x80030100},     {screen_message_step, 0x80030108}, {model_load_queue_run, 0x80030128},
            {cd_sectors_read, 0x80030130},
        };
        SCOPED_TRACE(word);
        EXPECT_EQ(calls_from(game_update, update_end), expected);
        for (const TracedCall& t : call_trace())
            if (t.target == object_list_run) {
                EXPECT_EQ(t.a[0], camera_list);
            }
        EXPECT_EQ(ram_read32(tick_count), 1u);
    }
}

TEST(GameUpdate, StreamingLoadsStopWhileTheOptionIsSet) {
    CpuContext* ctx = reset();
    ram_write32(streaming_off, 1);
    call_trace_start();
    run(ctx, game_update);
    EXPECT_EQ(count_of(model_load_queue_run), 0u);
    EXPECT_EQ(count_of(cd_sectors_read), 0u);
    EXPECT_EQ(count_of(screen_message_step), 1u);
}

TEST(GameUpdate, APassingCallOnlyCountsButStopsARecording) {
    struct Case {
        u32 mode;
        u8 button;
        u32 exit, mode_after;
    };
    const Case cases[] = {{0, 1, 0, 0}, {1, 0, 0, 1}, {1, 1, 7, 0}, {2, 1, 0, 2}};
    for (const Case& c : cases) {
        for (u32 calls : {4u, 5u}) {
            CpuContext* ctx = reset();
            ram_write32(update_calls, calls);
            ram_write32(update_calls_b, 100);
            ram_write32(demo_mode, c.mode);
            ram_write8(record_stop_button, c.button);
            call_trace_start();
            run(ctx, game_update);
            SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.button) << " " << calls);
            EXPECT_EQ(ram_read32(run_exit), c.exit);
            EXPECT_EQ(ram_read32(demo_mode), c.mode_after);
            EXPECT_EQ(ram_read32(update_calls), calls + 1);
            EXPECT_EQ(ram_read32(update_calls_b), 101u);
            EXPECT_EQ(ram_read32(tick_count), calls % 2 ? 0u : 1u);
            EXPECT_EQ(calls_from(game_update, update_end).empty(), calls % 2 == 1);
        }
    }
}

namespace {
u32 voice_clears = 0;
s32 update_taken(CpuContext*) { return 1; }
}  // namespace

TEST(GameFrame, ClearsTheHostsVoiceStateOnEntryAndHonoursATakenUpdate) {
    CpuContext* ctx = reset();
    voice_clears = 0;
    service_hooks.hook_clear_voice_state = [] { voice_clears++; };
    service_hooks.sim60_update_hook = update_taken;
    state.end_after = 2;
    call_trace_start();
    run(ctx, game_frame);
    service_hooks.hook_clear_voice_state = [] {};
    service_hooks.sim60_update_hook = hook_inert::decline;
    EXPECT_EQ(voice_clears, 1u);
    // Every update was the hook's: the counters stand where the entry left them.
    EXPECT_EQ(ram_read32(update_calls), 0u);
    EXPECT_EQ(ram_read32(tick_count), 0u);
    EXPECT_EQ(count_of(game_update), 4u);
    EXPECT_TRUE(calls_from(game_update, update_end).empty());
}

TEST(GameFrame, WithTheSimulationOnASlowPassStillCatchesUp) {
    CpuContext* ctx = reset();
    state.draw_blanks = {2};
    sim60_active = 1;
    run(ctx, game_frame);
    sim60_active = 0;
    // One call, the drawing's two blanks and one more after it: one catch-up.
    EXPECT_EQ(ram_read32(frame_counter), 4u);
    EXPECT_EQ(ram_read32(update_calls), 2u);
}
