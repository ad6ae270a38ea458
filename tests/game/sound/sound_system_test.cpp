// The game's sound start-up, its music and the pause of all sound on the
// sequencer machine with the real SPU, files served by the test's disc;
// the tick mode, the record table, the inputs and the tick drivers.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gpu_lib/gpu_lib_words.h"
#include "game/sound/music_load.h"
#include "game/sound/root_counter.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_setup.h"
#include "game/sound/seq_tick.h"
#include "game/sound/seq_tick_drivers.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/sound_system.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_voice_setup.h"
#include "game/startup/intr_callbacks.h"
#include "game/stream/cd_commands.h"
#include "tests/game/sound/seq_machine.h"
#include "tests/support/call_trace.h"

using namespace seq_test;
namespace st = seq::status;

namespace {

constexpr u32 mode_table = 0x800a42e4;
constexpr u32 mode_labels[6] = {0x8008f410, 0x8008f434, 0x8008f454, 0x8008f464, 0x8008f474, 0x8008f48c};

std::vector<TracedCall> calls_of(u32 target) {
    std::vector<TracedCall> out;
    for (const TracedCall& c : call_trace())
        if (c.target == target) out.push_back(c);
    return out;
}

std::vector<SpuWrite> writes_to(u32 offset) {
    std::vector<SpuWrite> out;
    for (const SpuWrite& w : spu_writes)
        if (w.offset == offset) out.push_back(w);
    return out;
}

std::vector<u8> tune() {
    return {0x70, 'Q', 'S', 'E', 'Q', 0, 0, 1, 0x01, 0xE0, 0x07, 0xA1, 0x20, 4, 4,
            0x00, 0x90, 60, 100, 32, 60, 0, 32, 0xFF, 0x2F};
}

struct Game : Sequencer {
    Game() {
        for (u32 m = 0; m < 6; m++) ram_write32(mode_table + 4 * m, mode_labels[4]);
        ram_write32(gpulib::video_mode, 0);
        disc.files["SOUNDFX.VAB"] = bank_file(music_bank());
        disc.files["TUNE.VAB"] = bank_file(music_bank());
        disc.files["TUNE.SEQ"] = tune();
        ram_write32(sq::open_mask, 0);
        ram_write32(sq::tick_routine, seq_tick_addr);
        ram_write8(sq::tick_irq, 127);
        ram_write16(sq::music_level, 90);
        for (u32 w : {sq::music_handle, sq::music_bank_id}) ram_write32(w, 0xFFFFFFFF);
        ram_write32(sq::music_data_block, 0);
        // The drive's commands are recorded, not sent: no CD library runs here.
        seam_replace(cd_command_alt_addr, [](CpuContext* c) { c->r[2] = 1; });
        EXPECT_EQ(run(ctx, sound_start_addr, name("SOUNDFX.VAB")), 1u);
    }
    u32 status() { return ram_read32(record0 + rec::status); }
};

}  // namespace

TEST(SoundStart, LeavesOneHandleTheHandlersAndTheMusicStopped) {
    Game g;
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFEu);
    EXPECT_EQ(ram_read16(sq::handle_count), 1u);
    EXPECT_EQ(ram_read16(sq::sub_count), 1u);
    EXPECT_EQ(ram_read32(sq::record_blocks), record0);
    EXPECT_EQ(ram_read32(record0 + rec::status), 0u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 127u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_r), 127u);
    EXPECT_EQ(ram_read8(record0 + rec::chain_handle), 0xFFu);
    const u32 handlers[] = {0x8008cdfc, 0x8008cedc, 0x8008cb1c, 0, 0x8008cbcc, 0, 0, 0x8008c8cc, 0x8008c99c, 0, 0x8008ca6c};
    for (u32 w = 0; w < seq::slot::words; w++)
        EXPECT_EQ(ram_read32(sq::event_table + 4 * w), w < 11 ? handlers[w] : 0u) << w;
    EXPECT_EQ(ram_read8(sq::voice_count), 24u);
    EXPECT_EQ(ram_read32(sq::no_tick_flag), 1u);
    EXPECT_EQ(ram_read32(sq::tick_mode), 0u);
    EXPECT_EQ(ram_read32(sq::tick_rate), 60u);
    EXPECT_EQ(ram_read8(sq::tick_irq), 127u);  // mode 0: no driver
    EXPECT_LE(s32(ram_read32(sq::effects_bank_id)), 15);
    EXPECT_GE(s32(ram_read32(sq::effects_bank_id)), 0);
    EXPECT_EQ(ram_read32(sq::music_stopped), 1u);
    EXPECT_EQ(ram_read32(sq::music_suspended), 0u);
}

TEST(SoundInit, OpensTheCdInputAtFullVolume) {
    Game g;
    spu_writes_record();
    run(g.ctx, sound_init_addr);
    EXPECT_EQ(writes_to(reg::cd_volume_l).back().value, 0x7FFEu);
    EXPECT_EQ(writes_to(reg::cd_volume_r).back().value, 0x7FFEu);
    EXPECT_EQ(writes_to(reg::control).back().value & 0x5, 0x5u);  // heard and fed to the reverb
}

TEST(SeqInputVolumeSet, ScalesAndClampsEachSide) {
    struct Case {
        u32 input, left, right, reg_l, reg_r, want_l, want_r;
    };
    const Case cases[] = {{0, 200, 127, reg::cd_volume_l, reg::cd_volume_r, 0x7FFE, 0x7FFE},
                          {0, 64, 0, reg::cd_volume_l, reg::cd_volume_r, 0x4080, 0},
                          {1, 127, 127, reg::ext_volume_l, reg::ext_volume_r, 0x7FFE, 0x7FFE}};
    for (const Case& c : cases) {
        Game g;
        spu_writes_record();
        run(g.ctx, seq_input_volume_set_addr, c.input, c.left, c.right);
        ASSERT_EQ(writes_to(c.reg_l).size(), 1u);
        EXPECT_EQ(writes_to(c.reg_l)[0].value, c.want_l);
        EXPECT_EQ(writes_to(c.reg_r)[0].value, c.want_r);
        EXPECT_EQ(spu_writes.size(), 2u);  // the other input untouched
    }
}

TEST(SeqTickModeSet, FlagModeAndRate) {
    struct Case {
        u32 arg, flag, mode, rate;
    };
    const Case cases[] = {{0x1007, 1, 7, 7}, {7, 0, 7, 7}, {0xFFFFFFFF, 1, 0xFFF, 4095}, {0x80000000, 0, 0x80000000, 60}};
    for (const Case& c : cases) {
        Game g;
        run(g.ctx, seq_tick_mode_set_addr, c.arg);
        EXPECT_EQ(ram_read32(sq::no_tick_flag), c.flag) << std::hex << c.arg;
        EXPECT_EQ(ram_read32(sq::tick_mode), c.mode) << std::hex << c.arg;
        EXPECT_EQ(ram_read32(sq::tick_rate), c.rate) << std::hex << c.arg;
    }
    // Modes 0-5 through the case the table names, for both video standards.
    struct Mode {
        u32 arg, label, standard, mode, rate;
    };
    const Mode modes[] = {{0, 0, 0, 50, 50},  {0, 0, 1, 5, 50},   {0, 1, 0, 5, 60},  {0, 1, 1, 60, 60},
                          {1, 1, 0, 5, 60},   {2, 2, 0, 2, 120},  {3, 3, 1, 3, 240}, {4, 4, 0, 4, 60},
                          {4, 4, 1, 4, 50},   {5, 5, 0, 5, 60},   {5, 5, 1, 5, 50},  {0, 4, 0, 0, 60}};
    for (const Mode& m : modes) {
        Game g;
        ram_write32(gpulib::video_mode, m.standard);
        ram_write32(mode_table + 4 * m.arg, mode_labels[m.label]);
        const u32 sp = g.ctx->r[29];
        run(g.ctx, seq_tick_mode_set_addr, m.arg);
        EXPECT_EQ(g.ctx->r[29], sp);
        EXPECT_EQ(ram_read32(sq::tick_rate), m.rate) << m.arg << " " << m.label << " " << m.standard;
        EXPECT_EQ(ram_read32(sq::tick_mode), m.mode) << m.arg << " " << m.label << " " << m.standard;
    }
}

// An entry copy entered on its own closes the setter's frame.
TEST(SeqTickModeSet, EntryCopiesCloseTheSettersFrame) {
    for (u32 label : mode_labels) {
        Game g;
        const u32 sp = g.ctx->r[29];
        g.ctx->r[29] = sp - 24;
        ram_write32(sp - 24 + 20, 0x80010000);  // the setter's saved ra
        ram_write32(sp - 24 + 16, 0x1234);      // and s0
        g.ctx->r[4] = 1;
        ram_write32(sq::tick_rate, 0);
        call_mips(g.ctx, label);
        EXPECT_EQ(g.ctx->r[29], sp) << std::hex << label;
        EXPECT_EQ(g.ctx->r[31], 0x80010000u);
        EXPECT_EQ(g.ctx->r[16], 0x1234u);
        EXPECT_NE(ram_read32(sq::tick_rate), 0u);
    }
}

TEST(SeqVoiceCountSet, TakesOneToTwentyFour) {
    const u32 cases[][3] = {{0, 0xFFFFFFFF, 24}, {25, 0xFFFFFFFF, 24}, {24, 24, 24}, {0x118, 24, 24}, {3, 3, 3}};
    for (const auto& c : cases) {
        Game g;
        EXPECT_EQ(run(g.ctx, seq_voice_count_set_addr, c[0]), c[1]) << c[0];
        EXPECT_EQ(ram_read8(sq::voice_count), c[2]) << c[0];
    }
}

TEST(SeqTableSetup, LaysOutBlocksMasksAndResetsRecords) {
    Game g;
    const u32 area = 0x80110000;
    for (u32 i = 0; i < 6 * rec::bytes; i += 4) ram_write32(area + i, 0x5A5A5A5A);
    ram_write32(sq::open_mask, 0x1);
    run(g.ctx, seq_table_setup_addr, area, 3, 2);
    EXPECT_EQ(ram_read32(sq::record_blocks), area);
    EXPECT_EQ(ram_read32(sq::record_blocks + 4), area + 352);
    EXPECT_EQ(ram_read32(sq::record_blocks + 8), area + 704);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFF9u);
    for (u32 k = 0; k < 6; k++) {
        u32 r = area + rec::bytes * k;
        EXPECT_EQ(ram_read32(r + rec::status), 0u) << k;
        EXPECT_EQ(ram_read8(r + rec::chain_handle), 0xFFu);
        EXPECT_EQ(ram_read16(r + rec::saved_r), 127u);
        EXPECT_EQ(ram_read32(r + rec::tempo_target), 0u);
        EXPECT_EQ(ram_read32(r + rec::read), 0x5A5A5A5Au);  // other fields kept
    }
}

// ---- Music ---------------------------------------------------------------------------

TEST(Music, LoadResumeSuspendStopRelease) {
    Game g;
    run(g.ctx, music_load_addr, name("TUNE"));
    EXPECT_EQ(g.disc.asked.back(), "TUNE.SEQ");
    EXPECT_EQ(ram_read32(sq::music_handle), 0u);
    EXPECT_NE(ram_read32(sq::music_data_block), 0u);
    EXPECT_GE(s32(ram_read32(sq::music_bank_id)), 0);
    EXPECT_EQ(ram_read32(sq::music_stopped), 1u);  // flags untouched

    call_trace_start();
    run(g.ctx, music_resume_addr);  // stopped: played from the start, endless, at the level
    ASSERT_EQ(calls_of(seq_play_addr).size(), 1u);
    EXPECT_EQ(calls_of(seq_play_addr)[0].a[1], 1u);
    EXPECT_EQ(calls_of(seq_play_addr)[0].a[2], 0u);
    EXPECT_EQ(g.status(), st::playing);
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 90u);
    EXPECT_EQ(ram_read32(sq::music_stopped), 0u);

    call_trace_start();
    run(g.ctx, music_resume_addr);  // playing: only the volume
    EXPECT_TRUE(calls_of(seq_play_addr).empty());
    EXPECT_TRUE(calls_of(seq_replay_addr).empty());
    EXPECT_EQ(calls_of(seq_set_volume_addr).size(), 1u);

    run(g.ctx, music_suspend_addr);
    EXPECT_EQ(g.status(), st::pause_pending);
    EXPECT_EQ(ram_read32(sq::music_suspended), 1u);
    run(g.ctx, seq_tick_addr);
    call_trace_start();
    run(g.ctx, music_resume_addr);
    EXPECT_EQ(calls_of(seq_replay_addr).size(), 1u);
    EXPECT_EQ(g.status(), st::playing | st::resume_pending);

    run(g.ctx, music_suspend_addr);
    run(g.ctx, music_stop_rewind_addr);  // suspended then stopped: stopped
    EXPECT_EQ(ram_read32(sq::music_suspended), 0u);
    EXPECT_EQ(ram_read32(sq::music_stopped), 1u);
    run(g.ctx, seq_tick_addr);
    call_trace_start();
    run(g.ctx, music_resume_addr);
    EXPECT_EQ(calls_of(seq_play_addr).size(), 1u);

    const u32 data = ram_read32(sq::music_data_block);
    run(g.ctx, music_release_addr);
    EXPECT_EQ(ram_read32(sq::music_handle), 0xFFFFFFFFu);
    EXPECT_EQ(ram_read32(sq::music_data_block), 0u);
    EXPECT_EQ(ram_read32(sq::music_bank_id), 0xFFFFFFFFu);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFEu);
    EXPECT_NE(std::find(g.heap.frees.begin(), g.heap.frees.end(), data), g.heap.frees.end());
    call_trace_start();
    run(g.ctx, music_release_addr);  // nothing loaded: nothing done
    EXPECT_EQ(call_trace().size(), 1u);
}

TEST(Music, RefusesALongNameAndAMissingSequence) {
    Game g;
    run(g.ctx, music_load_addr, name("ABCDEFGHIJKLMNOPQRST"));  // 20 characters
    EXPECT_EQ(ram_read32(sq::music_handle), 0xFFFFFFFFu);
    EXPECT_TRUE(std::none_of(g.disc.asked.begin(), g.disc.asked.end(),
                             [](const std::string& n) { return n.rfind("ABCD", 0) == 0; }));
    g.disc.files["LONELY.VAB"] = bank_file(music_bank());
    run(g.ctx, music_load_addr, name("LONELY"));
    EXPECT_EQ(g.disc.asked.back(), "LONELY.SEQ");
    EXPECT_EQ(ram_read32(sq::music_handle), 0xFFFFFFFFu);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFEu);
    // With no handle the control routines only set their flags.
    call_trace_start();
    run(g.ctx, music_resume_addr);
    run(g.ctx, music_suspend_addr);
    EXPECT_TRUE(calls_of(seq_set_volume_addr).empty());
    EXPECT_TRUE(calls_of(seq_pause_addr).empty());
    EXPECT_EQ(ram_read32(sq::music_suspended), 1u);
    // A nineteen-character name fits.
    g.disc.files["ABCDEFGHIJKLMNOPQRS.VAB"] = bank_file(music_bank());
    g.disc.files["ABCDEFGHIJKLMNOPQRS.SEQ"] = tune();
    run(g.ctx, music_load_addr, name("ABCDEFGHIJKLMNOPQRS"));
    EXPECT_EQ(ram_read32(sq::music_handle), 0u);
}

// ---- Pause of all sound and reverb ------------------------------------------------------------

TEST(SoundPause, SilencesAndRestoresVoicesMusicAndCd) {
    Game g;
    run(g.ctx, music_load_addr, name("TUNE"));
    run(g.ctx, music_resume_addr);
    run(g.ctx, seq_tick_addr);
    run(g.ctx, seq_tick_addr);  // the note sounds
    for (u32 v = 0; v < 24; v++) spu_write(g.ctx, spu_io + reg::voice(v) + reg::voice_volume_l, 0);
    spu_write(g.ctx, spu_io + reg::voice(5) + reg::voice_volume_l, 0);
    spu_write(g.ctx, spu_io + reg::voice(5) + reg::voice_volume_r, 0x1000);
    call_trace_start();
    run(g.ctx, sound_pause_all_addr);
    EXPECT_EQ(ram_read32(sq::sound_paused), 1u);
    EXPECT_EQ(ram_read32(sq::music_suspended), 1u);
    EXPECT_EQ(ram_read32(sq::music_resume_skip), 0u);
    EXPECT_EQ(calls_of(spu_voice_attr_queue_addr).size(), 24u);
    ASSERT_EQ(calls_of(cd_command_alt_addr).size(), 1u);
    EXPECT_EQ(calls_of(cd_command_alt_addr)[0].a[0], 11u);
    EXPECT_EQ(ram_read16(sq::voice_saved_right + 10), 0x1000u);
    EXPECT_EQ(staged(5, sq::staging::volume_r), 0u);
    call_trace_start();
    run(g.ctx, sound_pause_all_addr);  // twice is once
    EXPECT_EQ(call_trace().size(), 1u);

    call_trace_start();
    run(g.ctx, sound_resume_all_addr);
    EXPECT_EQ(ram_read32(sq::sound_paused), 0u);
    std::vector<TracedCall> restored = calls_of(spu_voice_attr_queue_addr);
    EXPECT_TRUE(std::any_of(restored.begin(), restored.end(), [](const TracedCall& c) { return c.a[0] == 5; }));
    EXPECT_EQ(staged(5, sq::staging::volume_r), 0x1000u);
    EXPECT_EQ(staged(5, sq::staging::volume_l), 0u);
    EXPECT_EQ(calls_of(music_resume_addr).size(), 1u);
    EXPECT_EQ(calls_of(seq_replay_addr).size(), 1u);
    EXPECT_EQ(calls_of(cd_command_alt_addr)[0].a[0], 12u);
    call_trace_start();
    run(g.ctx, sound_resume_all_addr);  // not paused: nothing, not even the drive
    EXPECT_EQ(call_trace().size(), 1u);
}

TEST(SoundPause, LeavesMusicHaltedBeforeThePauseAlone) {
    Game g;
    ram_write32(sq::music_suspended, 1);
    call_trace_start();
    run(g.ctx, sound_pause_all_addr);
    EXPECT_TRUE(calls_of(music_suspend_addr).empty());
    EXPECT_EQ(ram_read32(sq::music_resume_skip), 1u);
    call_trace_start();
    run(g.ctx, sound_resume_all_addr);
    EXPECT_TRUE(calls_of(music_resume_addr).empty());
    EXPECT_EQ(calls_of(cd_command_alt_addr).size(), 1u);
}

TEST(Reverb, TypeDelayDepthAndScriptWord) {
    Game g;
    call_trace_start();
    run(g.ctx, reverb_set_addr, 0x103);
    EXPECT_EQ(calls_of(seq_reverb_type_set_addr)[0].a[0], 3u);
    EXPECT_EQ(calls_of(seq_reverb_on_addr).size(), 1u);
    EXPECT_EQ(ram_read32(sq::reverb_depth_delay), 240u);
    call_trace_start();
    run(g.ctx, reverb_set_addr, 0x100);
    EXPECT_EQ(calls_of(seq_reverb_type_set_addr)[0].a[0], 0u);
    EXPECT_TRUE(calls_of(seq_reverb_on_addr).empty());
    EXPECT_EQ(ram_read32(sq::reverb_depth_delay), 0u);
    call_trace_start();
    run(g.ctx, reverb_depth_set_addr, 0x120, 0x7F);
    EXPECT_EQ(calls_of(seq_reverb_depth_set_addr)[0].a[0], 0x20u);
    EXPECT_EQ(calls_of(seq_reverb_depth_set_addr)[0].a[1], 0x7Fu);
    run(g.ctx, sound_script_word_set_addr, 0x12345);
    EXPECT_EQ(ram_read32(sq::sound_script_word), 0x2345u);
    run(g.ctx, sound_resume_music_skip_addr);
    EXPECT_EQ(ram_read32(sq::music_resume_skip), 1u);
}

// ---- Tick drivers ----------------------------------------------------------------------

TEST(SeqTickInstall, CounterTargetsAndHandlersByRate) {
    struct Case {
        u32 mode, target, handler;
    };
    const Case cases[] = {{60, 35280, seq_tick_half_rate_handler_addr},
                          {69, 30678, seq_tick_half_rate_handler_addr},
                          {70, 60480, seq_tick_addr},
                          {2, 17640, seq_tick_addr},
                          {3, 35280, seq_tick_addr},
                          {32, 66150 & 0xFFFF, seq_tick_half_rate_handler_addr}};
    for (const Case& c : cases) {
        Game g;
        ram_write32(sq::tick_mode, c.mode);
        ram_write32(sq::no_tick_flag, 0);
        call_trace_start();
        run(g.ctx, seq_tick_install_addr, 0);
        ASSERT_EQ(calls_of(root_counter_set_addr).size(), 1u) << c.mode;
        EXPECT_EQ(calls_of(root_counter_set_addr)[0].a[0], 0xF2000002u);
        EXPECT_EQ(calls_of(root_counter_set_addr)[0].a[1], c.target) << c.mode;
        EXPECT_EQ(calls_of(root_counter_set_addr)[0].a[2], 0x1000u);
        ASSERT_EQ(calls_of(intr_handler_set_addr).size(), 1u);
        EXPECT_EQ(calls_of(intr_handler_set_addr)[0].a[0], 6u);
        EXPECT_EQ(calls_of(intr_handler_set_addr)[0].a[1], c.handler) << c.mode;
        EXPECT_EQ(ram_read8(sq::tick_irq), 6u);

        call_trace_start();
        run(g.ctx, seq_tick_remove_addr);
        ASSERT_EQ(calls_of(intr_handler_set_addr).size(), 1u);
        EXPECT_EQ(calls_of(intr_handler_set_addr)[0].a[1], 0u);
        EXPECT_EQ(ram_read8(sq::tick_irq), 127u);
        call_trace_start();
        run(g.ctx, seq_tick_remove_addr);  // none installed: nothing
        EXPECT_TRUE(calls_of(intr_handler_set_addr).empty());
    }
}

TEST(SeqTickInstall, ModeZeroAndTheFlag) {
    Game g;
    ram_write32(sq::tick_mode, 0);
    call_trace_start();
    run(g.ctx, seq_tick_install_addr, 1);
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(ram_read8(sq::tick_irq), 127u);
    ram_write32(sq::tick_mode, 60);
    ram_write32(sq::no_tick_flag, 1);
    call_trace_start();
    run(g.ctx, seq_tick_install_addr, 0);  // a rate under the flag: none
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(ram_read8(sq::tick_irq), 6u);
    ram_write32(sq::tick_mode, 3);  // a fixed mode installs all the same
    call_trace_start();
    run(g.ctx, seq_tick_install_addr, 0);
    EXPECT_EQ(calls_of(intr_handler_set_addr).size(), 1u);
    call_trace_start();
    run(g.ctx, seq_tick_remove_addr);  // the flag: left installed
    EXPECT_EQ(call_trace().size(), 1u);
}

TEST(SeqTickInstall, VerticalBlankChainedOrAsTheCallback) {
    {
        Game g;
        ram_write32(sq::tick_mode, 5);
        ram_write32(sq::no_tick_flag, 0);
        seam_replace(intr_handler_set_addr, [](CpuContext* c) { c->r[2] = c->r[5] == 0 ? 0x80012340 : 0; });
        call_trace_start();
        run(g.ctx, seq_tick_install_irq_addr);
        EXPECT_EQ(calls_of(root_counter_set_addr)[0].a[0], 0xF2000003u);
        std::vector<TracedCall> sets = calls_of(intr_handler_set_addr);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[1].a[1], seq_tick_vblank_handler_addr);
        EXPECT_EQ(ram_read32(sq::saved_vblank_handler), 0x80012340u);
        EXPECT_EQ(ram_read8(sq::tick_irq), 0u);
        call_trace_start();
        run(g.ctx, seq_tick_remove_addr);
        EXPECT_EQ(calls_of(intr_handler_set_addr)[0].a[0], 0u);
        EXPECT_EQ(calls_of(intr_handler_set_addr)[0].a[1], 0x80012340u);
        EXPECT_EQ(ram_read32(sq::saved_vblank_handler), 0u);
    }
    {
        Game g;
        ram_write32(sq::tick_mode, 5);
        call_trace_start();
        run(g.ctx, seq_tick_start_addr);
        ASSERT_EQ(calls_of(vsync_callback_set_addr).size(), 1u);
        EXPECT_EQ(calls_of(vsync_callback_set_addr)[0].a[0], seq_tick_addr);
        EXPECT_TRUE(calls_of(root_counter_set_addr).empty());
        EXPECT_EQ(ram_read8(sq::tick_by_callback), 1u);
        ram_write32(sq::no_tick_flag, 0);
        call_trace_start();
        run(g.ctx, seq_tick_remove_addr);
        EXPECT_EQ(calls_of(vsync_callback_set_addr)[0].a[0], 0u);
        EXPECT_EQ(ram_read8(sq::tick_by_callback), 0u);
    }
}

TEST(SeqTickHandlers, HalfRateTicksEverySecondCallAndChainedCallsBoth) {
    Game g;
    ram_write32(sq::tick_half_phase, 0);
    call_trace_start();
    for (int i = 0; i < 6; i++) run(g.ctx, seq_tick_half_rate_handler_addr);
    EXPECT_EQ(calls_of(seq_tick_addr).size(), 3u);
    ram_write32(sq::saved_vblank_handler, seq_voices_tick_addr);
    call_trace_start();
    run(g.ctx, seq_tick_vblank_handler_addr);
    std::vector<std::pair<u32, u32>> r = call_trace_returns();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1].first, seq_voices_tick_addr);  // the saved handler first
    EXPECT_EQ(calls_of(seq_tick_addr).size(), 1u);
}
