// The per-frame services as the game's vertical-blank wait runs them, frame by
// frame on a laid-out game: requested saves and loads, rewind capture and what
// blocks it, the auto-save load, boss checkpoints, checkpoints with their
// chapters and auto-saves, the card's set-up, and the CD library's polls.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "devices/gpu_state.h"
#include "frontend/frontend.h"
#include "frontend/screens/settings_screen.h"
#include "frontend/toast.h"
#include "game/startup/vsync_wait.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/speculative_run.h"
#include "runtime/memory_card.h"
#include "runtime/nonlocal.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"
#include "runtime/test_seam.h"
#include "services/autosave.h"
#include "services/chapters.h"
#include "services/cheats.h"
#include "services/cheats_state.h"
#include "services/deaths.h"
#include "services/frame_services.h"
#include "services/frame_services_state.h"
#include "services/game_words.h"
#include "services/level_detect.h"
#include "services/per_frame_standins.h"
#include "services/rewind.h"
#include "services/save_state.h"
#include "services/sim60.h"
#include "services/state_files.h"
#include "services/state_resume.h"
#include "services/voice_clips_standin.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"
#include "tests/runtime/bios_test_machine.h"
#include "tests/support/saves_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 player = 0x80100000;
constexpr u32 boss = 0x80101000;
constexpr u32 record_progress = 0x800189EC;
constexpr u32 game_frame = 0x80030AD4;

ProgressRecord record_of(const std::string& level, const std::string& checkpoint, u32 seed = 1) {
    ProgressRecord r{};
    for (u32 i = 40; i < progress_record_size; i++) r[i] = u8(seed * 5 + i);
    progress_put_text(r, progress_level_at, progress_level_size, level);
    progress_put_text(r, progress_checkpoint_at, progress_checkpoint_size, checkpoint);
    progress_seal(r);
    return r;
}

void health(u32 actor, s16 h) { ram_write16(actor + actor_health_at, u16(h)); }

// A level being played in a folder of its own, with no memory card, rewind
// and the auto-save on, and the game drawing every frame.
struct Heartbeat {
    InTempFolder folder;
    CpuContext* ctx;
    s32 rewind_setting = settings.rewind;
    s32 autosave_setting = settings.autosave;
    bool drawing = true;

    explicit Heartbeat(const std::string& name) : folder(name), ctx(bios_test_reset()) {
        progress_write(ctx, record_of("prsn_t", "Yard"));
        ram_write32(player_list_word, player);
        health(player, 100);
        settings.rewind = 1;
        settings.autosave = 1;
        seam_replace(save_header_routine, [](CpuContext*) {
            for (u32 i = 0; i < save_header_size; i++) ram_write8(save_header_address + i, u8(i));
        });
    }
    ~Heartbeat() {
        settings.rewind = rewind_setting;
        settings.autosave = autosave_setting;
        rewind_reset();
        replacement_hooks = replacement_hooks_inert();
        settings_screen_open = 0;
        sim60_drawing = 0;
    }
    // One call of the wait in frame f.
    void frame(u64 f) {
        emulated_frames.store(f);
        if (drawing) last_draw_frame = f;
        frame_services_hook(ctx, frame_services_site);
    }
    void frames(u64 from, u64 to) {
        for (u64 f = from; f <= to; f++) frame(f);
    }
    // The game records progress at frame f.
    void progress(u64 f, const ProgressRecord& r) {
        progress_write(ctx, r);
        emulated_frames.store(f);
        hook_progress_recorded(ctx);
    }
};

std::vector<u8> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

u32 open_card_file(CpuContext* ctx) {
    put_string(0x80010000, "bu00:OTHERFILE");
    return bios_call(ctx, 0xB0, 0x32, 0x80010000, (1u << 16) | 0x200);
}

}  // namespace

TEST(FrameServices, ASlotSavedThenLoadedResumesAtTheWaitWithTheLoadsFlagsCleared) {
    Heartbeat h("services_slot");
    h.frame(100);
    request_state_save(3);
    h.frame(100);  // a request is served at any call
    EXPECT_EQ(toast_text, "State 3 saved");
    const std::vector<u8> bytes = file_bytes("saves/slot3.state");
    StateStream s = state_reader(std::vector<u8>(bytes));
    u32 resume = 0;
    ram_write32(0x80150000, 0xDEAD);
    save_state_serialize(s, h.ctx, resume);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(resume, frame_services_site);
    EXPECT_EQ(frame_services_site, vsync_wait_addr) << "the wait's own address";

    checkpoint_pending = demo_loading = 1;
    request_state_load(3);
    bool loaded = false;
    try {
        h.frame(101);
    } catch (const StateLoaded&) {
        loaded = true;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(resume_address, frame_services_site);
    EXPECT_EQ(pending_load, -1);
    EXPECT_EQ(checkpoint_pending, 0);
    EXPECT_EQ(demo_loading, 0);
    EXPECT_EQ(autosave_level, "prsn_t");
    EXPECT_EQ(autosave_checkpoint, "Yard");
    const u64 steps = per_frame_standins.steps;
    h.frame(101);  // the resumed wait calls again at once
    EXPECT_EQ(per_frame_standins.steps, steps);

    request_state_save(0);  // the auto-save's number is no state file
    pending_save = 5;
    fs::create_directories("saves/slot5.state.tmp");
    h.frame(102);
    EXPECT_EQ(toast_text, "Saving failed");
}

TEST(FrameServices, OnTheTitleNothingIsCapturedAndTheAutosaveLoadOnlyToasts) {
    Heartbeat h("services_title");
    h.drawing = false;
    last_draw_frame = 40;
    h.frames(43, 60);
    EXPECT_TRUE(rewind_base.empty());
    EXPECT_TRUE(rewind_ring.empty());
    const ProgressRecord r = record_of("city_t", "Bridge");
    fs::create_directories("saves");
    std::ofstream("saves/autosave.sav", std::ios::binary).write(reinterpret_cast<const char*>(r.data()), r.size());
    request_state_load(0);
    h.frame(70);
    EXPECT_EQ(toast_text, "Load the auto-save from Load Game");
    EXPECT_EQ(progress_read(h.ctx), record_of("prsn_t", "Yard"));
    EXPECT_EQ(autosave_load_requested, 0);

    // In a level the record goes into the game, which ends the level run.
    h.drawing = true;
    request_state_load(0);
    h.frame(71);
    EXPECT_EQ(toast_text, "Auto-save loaded");
    EXPECT_EQ(progress_read(h.ctx), r);
    EXPECT_EQ(ram_read32(run_exit_word), 3u);
    EXPECT_EQ(autosave_level, "city_t");
    fs::remove("saves/autosave.sav");
    request_state_load(0);
    h.frame(72);
    EXPECT_EQ(toast_text, "Could not load the auto-save");
}

TEST(FrameServices, EachCaptureConditionAloneBlocksTheCapture) {
    struct Case {
        const char* what;
        std::function<void(Heartbeat&)> block;
    } cases[] = {
        {"nothing blocks", [](Heartbeat&) {}},
        {"no level drawn lately", [](Heartbeat& h) { h.drawing = false; }},
        {"boss lives pending", [](Heartbeat&) { pending_boss_lives = 2; }},
        {"the card busy", [](Heartbeat& h) { ASSERT_NE(open_card_file(h.ctx), 0xFFFFFFFFu); }},
        {"a movie on the GPU",
         [](Heartbeat&) {
             gpu.mdec_seen = 1;
             gpu.mdec_frame = gpu.frame_counter;
             gpu.display.mode |= 0x10;
         }},
        {"a replacement movie", [](Heartbeat&) { replacement_hooks.movie_playing = [] { return true; }; }},
        {"the settings screen", [](Heartbeat&) { settings_screen_open = 1; }},
        {"the 60 Hz frame hook drawing", [](Heartbeat&) { sim60_drawing = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heartbeat h("services_capture");
        memory_card(0).path = "saves/card1.mcr";
        card_format(memory_card(0));
        h.frame(99);  // the card's set-up
        last_draw_frame = 0;
        c.block(h);
        if (!h.drawing) last_draw_frame = 50;
        h.frames(100, 104);
        EXPECT_EQ(rewind_base.empty(), std::string(c.what) != "nothing blocks");
    }
}

TEST(FrameServices, BossCheckpointAtHalfHealthOncePerFightRetriedEvery300FramesAfterAFailure) {
    Heartbeat h("services_boss");
    settings.rewind = 0;
    ram_write32(current_boss_word, boss);
    health(boss, 100);
    h.frames(100, 101);
    EXPECT_EQ(tracked_boss, boss);
    EXPECT_EQ(boss_start_health, 100);
    health(boss, 51);
    h.frame(102);
    EXPECT_FALSE(fs::exists("saves/slot98.state"));
    health(boss, 50);
    health(player, 0);
    h.frame(103);
    EXPECT_FALSE(fs::exists("saves/slot98.state")) << "not while the player is dead";
    health(player, 100);
    testing::internal::CaptureStderr();
    h.frame(104);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists("saves/slot98.state"));
    EXPECT_EQ(count(log, "boss checkpoint: boss 80101000 at 50 of 100 health"), 1u) << log;
    EXPECT_EQ(per_frame_standins.notices, 1u);
    EXPECT_EQ(per_frame_standins.last_notice, "Checkpoint");
    fs::remove("saves/slot98.state");
    health(boss, 30);
    h.frames(105, 110);
    EXPECT_FALSE(fs::exists("saves/slot98.state")) << "once per fight";

    // A refill starts the tracking again; this time the save fails.
    health(boss, 100);
    h.frame(111);
    EXPECT_EQ(boss_checkpoint_taken, 0);
    fs::create_directories("saves/slot98.state.tmp");
    health(boss, 40);
    testing::internal::CaptureStderr();
    h.frames(112, 120);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "could not save state"), 1u) << log;
    fs::remove_all("saves/slot98.state.tmp");
    testing::internal::CaptureStderr();
    h.frames(121, 411);
    log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists("saves/slot98.state")) << "299 frames later";
    h.frame(412);
    EXPECT_TRUE(fs::exists("saves/slot98.state")) << "300 frames later";
    EXPECT_EQ(count(log, "boss checkpoint:"), 0u) << "one line per fight";
    EXPECT_EQ(per_frame_standins.notices, 2u);
}

TEST(FrameServices, CheckpointsTheirWaitChaptersAndAutosaves) {
    struct Case {
        const char* what;
        std::function<void(Heartbeat&)> arrange;
        u64 taken_at;  // 0: no checkpoint
        bool autosave;
    } cases[] = {
        {"90 frames after the progress", [](Heartbeat&) {}, 190, true},
        {"90 frames after a later print",
         [](Heartbeat&) {
             emulated_frames.store(150);
             level_from_game_printf("loading\n");
         },
         240, true},
        {"during a demo",
         [](Heartbeat&) {
             level_from_game_printf("DEMO2.DEM\n");
         },
         0, false},
        {"a demo, then a level file",
         [](Heartbeat&) {
             level_from_game_printf("DEMO2.DEM\n");
             level_from_game_printf("\\DATA\\PRSN_T.TRG\n");
         },
         190, true},
        {"with the auto-save off", [](Heartbeat&) { settings.autosave = 0; }, 190, false},
        {"while the player is dead", [](Heartbeat&) { health(player, 0); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heartbeat h("services_checkpoint");
        h.frame(99);
        c.arrange(h);
        h.progress(100, record_of("prsn_t", "Yard"));
        h.frames(101, c.taken_at ? c.taken_at - 1 : 300);
        EXPECT_EQ(chapter_files().size(), 0u);
        if (c.taken_at == 0) {
            EXPECT_FALSE(fs::exists("saves/autosave.sav"));
            continue;
        }
        h.frame(c.taken_at);
        EXPECT_EQ(checkpoint_pending, 0);
        EXPECT_EQ(chapter_files().size(), 1u);
        EXPECT_EQ(last_checkpoint_level, "prsn_t");
        EXPECT_EQ(gameover_source, record_of("prsn_t", "Yard"));
        EXPECT_EQ(fs::exists("saves/autosave.sav"), c.autosave);
        EXPECT_EQ(per_frame_standins.notices, c.autosave ? 1u : 0u);
        if (c.autosave) EXPECT_EQ(per_frame_standins.last_notice, "Auto Saved");
    }
}

TEST(FrameServices, TheSameCheckpointTwiceGivesOneChapterAndOneAutosave) {
    Heartbeat h("services_same_twice");
    h.progress(100, record_of("sewr_t", "Pipes"));
    testing::internal::CaptureStderr();
    h.frames(101, 190);
    h.progress(200, record_of("sewr_t", "Pipes"));
    h.frames(201, 300);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "checkpoint: sewr_t Pipes"), 2u) << log;
    EXPECT_EQ(count(log, "auto-save: sewr_t Pipes"), 1u) << log;
    EXPECT_EQ(chapter_files().size(), 1u);
    EXPECT_EQ(per_frame_standins.notices, 1u);

    // The first checkpoint of a run keeps an auto-save that exists.
    const std::vector<u8> kept = file_bytes("saves/autosave.sav");
    autosave_level.clear();
    autosave_checkpoint.clear();
    h.progress(400, record_of("sewr_t", "Gate"));
    h.frames(401, 490);
    EXPECT_EQ(file_bytes("saves/autosave.sav"), kept);
    EXPECT_EQ(autosave_checkpoint, "Gate");
    h.progress(500, record_of("sewr_t", "Exit"));
    h.frames(501, 590);
    EXPECT_NE(file_bytes("saves/autosave.sav"), kept);
}

TEST(FrameServices, TheCardSetUpCopiesTheFilesRecordOntoACardWithoutOneOnce) {
    Heartbeat h("services_card_setup");
    fs::create_directories("saves");
    const ProgressRecord r = record_of("grav_t", "Crypt");
    std::ofstream("saves/autosave.sav", std::ios::binary).write(reinterpret_cast<const char*>(r.data()), r.size());
    ASSERT_TRUE(card_load(memory_card(0), "saves/card1.mcr"));
    const u32 handle = open_card_file(h.ctx);
    h.frame(100);
    ProgressRecord out;
    EXPECT_FALSE(autosave_read_card(out)) << "a busy card waits";
    bios_call(h.ctx, 0xB0, 0x36, handle);
    h.frame(101);
    ASSERT_TRUE(autosave_read_card(out));
    EXPECT_EQ(out, r);
    EXPECT_EQ(card_setup_done, 1);

    card_delete_file(memory_card(0), game_save_file_name);
    h.frame(102);
    EXPECT_FALSE(card_find_file(memory_card(0), game_save_file_name, nullptr)) << "once per run";
}

TEST(FrameServices, ABusyCardDelaysTheCheckpointsAutosaveWithoutLosingIt) {
    Heartbeat h("services_busy_autosave");
    ASSERT_TRUE(card_load(memory_card(0), "saves/card1.mcr"));
    h.frame(99);
    const u32 handle = open_card_file(h.ctx);
    h.progress(100, record_of("roof_t", "Edge"));
    h.frames(101, 250);
    EXPECT_EQ(chapter_files().size(), 1u);
    EXPECT_EQ(per_frame_standins.notices, 0u);
    EXPECT_FALSE(fs::exists("saves/autosave.sav"));
    bios_call(h.ctx, 0xB0, 0x36, handle);
    testing::internal::CaptureStderr();
    h.frame(251);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(log, "auto-save: roof_t Edge"), 1u) << log;
    ProgressRecord out;
    ASSERT_TRUE(autosave_read_card(out));
    EXPECT_EQ(out, record_of("roof_t", "Edge"));
    EXPECT_EQ(per_frame_standins.last_notice, "Auto Saved");
    EXPECT_FALSE(fs::exists("saves/autosave.sav"));
}

TEST(FrameServices, PerFrameStepsRunInOrderOncePerFrame) {
    Heartbeat h("services_steps");
    cheats_state = CheatsState{};
    cheat_set(0, 1);
    h.frame(100);
    EXPECT_EQ(per_frame_standins.subtitles_at, 1u);
    EXPECT_EQ(per_frame_standins.voice_at, 2u);
    EXPECT_EQ(ram_read32(invulnerability_word), 1u);  // the cheats ran
    ram_write32(invulnerability_word, 0);
    h.frame(100);
    EXPECT_EQ(per_frame_standins.steps, 2u);
    EXPECT_EQ(ram_read32(invulnerability_word), 0u);
    h.frame(101);
    EXPECT_EQ(per_frame_standins.steps, 4u);
    EXPECT_EQ(ram_read32(invulnerability_word), 1u);
    cheats_state = CheatsState{};
}

TEST(FrameServices, TenThousandPollsInOneFrameDoTheFramesWorkOnce) {
    Heartbeat h("services_polls");
    h.frame(98);
    h.frame(99);
    ram_write32(current_boss_word, boss);
    health(boss, 100);
    h.frame(100);
    h.progress(100, record_of("tube_t", "Hall"));
    health(boss, 20);
    emulated_frames.store(200);
    last_draw_frame = 200;
    rewind_reset();
    last_capture_frame = rewind_no_frame;
    for (u32 i = 0; i < 32; i++) h.ctx->r[i] = i ? 0x100 * i : 0;
    h.ctx->r[4] = 0xFFFFFFFF;  // the CD library's poll
    const u64 steps = per_frame_standins.steps;
    const CpuContext before = *h.ctx;
    std::vector<u8> ram_before(ram, ram + 0x200000);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 10000; i++) frame_services_hook(h.ctx, frame_services_site);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rewind_base.empty());
    EXPECT_TRUE(rewind_ring.empty()) << "one capture";
    EXPECT_EQ(count(log, "checkpoint: tube_t Hall"), 1u) << log;
    EXPECT_EQ(count(log, "boss checkpoint:"), 1u) << log;
    EXPECT_EQ(count(log, "auto-save:"), 1u) << log;
    EXPECT_EQ(per_frame_standins.notices, 2u);
    EXPECT_EQ(per_frame_standins.steps, steps + 2) << "the per-frame steps once";
    EXPECT_EQ(std::memcmp(&before, h.ctx, sizeof before), 0) << "the registers as they were";
    EXPECT_TRUE(std::equal(ram_before.begin(), ram_before.end(), ram)) << "RAM as it was";
}

TEST(FrameServices, ProgressAndLevelRunHooksFromTheGamesRoutines) {
    Heartbeat h("services_hooks");
    // Natives standing for record_progress and game_frame call their hooks
    // at their entries.
    seam_replace(record_progress, [](CpuContext* c) { service_hooks.hook_progress_recorded(c); });
    seam_replace(game_frame, [](CpuContext*) { service_hooks.hook_clear_voice_state(); });
    emulated_frames.store(77);
    h.ctx->r[31] = 0x80018A40;
    const u32 mask = log_mask;
    log_mask = 1u << log_core;
    testing::internal::CaptureStderr();
    call_mips(h.ctx, record_progress);
    const std::string log = testing::internal::GetCapturedStderr();
    log_mask = mask;
    EXPECT_NE(log.find("game records progress (ra=80018A40)"), std::string::npos) << log;
    EXPECT_EQ(checkpoint_pending, 1);
    EXPECT_EQ(last_progress_frame, 77u);
    call_mips(h.ctx, game_frame);
    EXPECT_EQ(voice_clips_standin.resets, 1u);
    EXPECT_EQ(voice_clips_standin.last_reset_full, 0);

    spec_run.active = 1;
    checkpoint_pending = 0;
    call_mips(h.ctx, record_progress);
    spec_run.active = 0;
    EXPECT_EQ(checkpoint_pending, 0) << "not during a speculative run";
}

TEST(LevelDetection, PrintedLinesMarkDemosLevelsAndTheLastPrint) {
    struct Case {
        const char* line;
        u8 demo_before;
        u8 demo;
        const char* log;  // "" none
    } cases[] = {
        {"  \\DATA\\SEWR_T.TRG \r\n", 1, 0, "level loading: \\DATA\\SEWR_T.TRG\n"},
        {"city_t.trg\n", 1, 0, "level loading: city_t.trg\n"},
        {"DEMO1.DEM\n", 0, 1, ""},
        {"demo2.dem", 0, 1, ""},
        {".DE", 0, 0, ""},
        {"_t.trg", 1, 0, "level loading: _t.trg\n"},
        {"a_t.tr", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test_machine_reset();
        emulated_frames.store(500);
        demo_loading = c.demo_before;
        testing::internal::CaptureStderr();
        level_from_game_printf(c.line);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(demo_loading, c.demo);
        EXPECT_EQ(last_print_frame, 500u);
        if (*c.log) EXPECT_NE(log.find(c.log), std::string::npos) << log;
        else EXPECT_EQ(log.find("level loading"), std::string::npos) << log;
    }
    // The 60 Hz switch hears the same lines.
    level_from_game_printf("GRAV_T.TRG\n");
    EXPECT_EQ(sim60_level, "grav");
    sim60_level.clear();
    sim60_update_level();
}
