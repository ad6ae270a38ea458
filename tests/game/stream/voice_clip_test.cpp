// XA stream control and voice clips on the real drive over a disc whose voice
// file holds interleaved XA-ADPCM sectors (file 1, channels 0-15): the voice
// file located, clips started by bank and clip with the drive's filter, mode
// and mix, the refusals, the positional volume and the host's hooks.
#include <gtest/gtest.h>

#include "devices/cdrom.h"
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "game/stream/xa_stream.h"
#include "runtime/service_hooks.h"
#include "tests/game/stream/cd_lib_machine.h"
#include "tests/game/stream/stream_disc.h"

using namespace cd_test;

namespace {

constexpr u32 rows = 16;
constexpr u32 position = 0x80100200;
constexpr u32 sound_attenuation = 0x80067e9c;

const StreamDisc& voice_disc() {
    static const StreamDisc disc = [] {
        StreamDiscSpec spec;
        spec.files["README.TXT"] = {'h', 'i', '\n'};
        spec.files["VOICE/SPEECH.XA"] = std::vector<u8>(rows * 16 * 2048, 0);
        spec.voice_path = "VOICE/SPEECH.XA";
        return stream_disc_make("voice_clips", spec);
    }();
    return disc;
}

u32 base() { return voice_disc().files.at("VOICE/SPEECH.XA").lsn; }

// Banks: 3 at row 10, 21 at row 2, the others at 0; every clip 2 rows long
// but bank 21's clip 7, which does not exist.
void voice_game_data() {
    put_text(xa::voice_file_name, "\\VOICE\\SPEECH.XA;1");
    for (u32 b = 0; b < xa::banks; b++) {
        ram_write32(xa::bank_rows + 4 * b, b == 3 ? 10 : b == 21 ? 2 : 0);
        for (u32 c = 0; c < 16; c++) ram_write32(xa::clip_rows + 64 * b + 4 * c, 2);
    }
    ram_write32(xa::clip_rows + 64 * 21 + 4 * 7, 0xffffffffu);
    ram_write16(xa::voice_level, 128);
    ram_write32(xa::voice_ready, 1);
    ram_write32(xa::enable, 1);
}

CpuContext* voice_machine(const StreamDisc& disc = voice_disc()) {
    CpuContext* ctx = startup_reset();
    spu_fresh();
    disc_image_open(disc.cue);
    library_ready(ctx);
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);
    voice_game_data();
    run(ctx, xa_file_locate_addr);
    ram_write32(debug_level, 2);  // the library traces each command
    game_texts_seen.clear();
    return ctx;
}

std::vector<std::string> commands_traced() {
    std::vector<std::string> v;
    for (const std::string& line : printed())
        if (line.rfind("> ", 0) == 0) v.push_back(line.substr(2, line.size() - 3));
    return v;
}

std::vector<u32> state_words() {
    std::vector<u32> v;
    for (u32 a = xa::base_sector; a < xa::result + 8; a += 4) v.push_back(ram_read32(a));
    return v;
}

std::vector<u8> drive_volume() { return {cd_drive.volume, cd_drive.volume + 4}; }

std::vector<s16>* recorded = nullptr;
void record(const s16* frames, s32 count, u32) { recorded->insert(recorded->end(), frames, frames + 2 * count); }

std::vector<s16> ffmpeg_mono(const std::string& dir, const std::vector<u8>& sectors) {
    write_file_bytes(dir + "/xa.raw", sectors);
    std::string log;
    EXPECT_EQ(run_command("ffmpeg -v error -y -f psxstr -i " + dir + "/xa.raw -map 0:a:0 -f s16le -acodec pcm_s16le " +
                              dir + "/ffmpeg.raw",
                          &log),
              0)
        << log;
    std::vector<u8> bytes = read_file_bytes(dir + "/ffmpeg.raw");
    std::vector<s16> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = s16(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

}  // namespace

TEST(XaFileLocate, KeepsTheVoiceFilesFirstSector) {
    voice_machine();
    EXPECT_EQ(ram_read32(xa::base_sector), base());
}

TEST(XaFileLocate, AMissingVoiceFileLeavesZero) {
    static const StreamDisc without = [] {
        StreamDiscSpec spec;
        spec.files["README.TXT"] = {'n', 'o', '\n'};
        return stream_disc_make("voice_clips_none", spec);
    }();
    CpuContext* ctx = voice_machine(without);
    EXPECT_EQ(ram_read32(xa::base_sector), 0u);
    ram_write32(xa::base_sector, 0x1234);  // what a stack record might have held
    run(ctx, xa_file_locate_addr);
    EXPECT_EQ(ram_read32(xa::base_sector), 0u);
}

TEST(VoiceClipPlay, ClipFiveOfTheBankAtRowTenPlaysItsChannelAlone) {
    CpuContext* ctx = voice_machine();
    const StreamDisc& disc = voice_disc();
    std::vector<s16> heard;
    recorded = &heard;
    const CdAudioSink saved = cd_audio_sink[cd_target_cd_input];
    cd_audio_sink[cd_target_cd_input] = record;

    EXPECT_EQ(run(ctx, voice_clip_play_addr, 3, 5), 1u);
    EXPECT_EQ(commands_traced(),
              (std::vector<std::string>{"set mode", "set filter", "demute", "set location", "read stream"}));
    EXPECT_EQ(cd_drive.mode, 0xc8);
    EXPECT_EQ(cd_drive.filter_file, 1);
    EXPECT_EQ(cd_drive.filter_channel, 5);
    EXPECT_EQ(ram_read32(xa::voice_sector), base() + 160);
    EXPECT_EQ(ram_read32(xa::voice_end_sector), base() + 160 + 32);
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, last_pos), base() + 160);
    EXPECT_EQ(drive_volume(), (std::vector<u8>{128, 128, 0, 0}));
    EXPECT_EQ(ram_read32(xa::voice_streaming), 1u);
    EXPECT_EQ(ram_read32(xa::voice_ready), 0u);
    EXPECT_EQ(ram_read32(xa::mode_ok), 1u);

    time_passes(ctx, 16 * frame_cycles);
    cd_audio_sink[cd_target_cd_input] = saved;
    // FFmpeg's decoding of the clip's two sectors on channel 5.
    const std::vector<u8> clip = [&] {
        std::vector<u8> v;
        for (u32 row : {10u, 11u}) v.insert(v.end(), disc.voice[16 * row + 5].begin(), disc.voice[16 * row + 5].end());
        return v;
    }();
    const std::vector<s16> theirs = ffmpeg_mono(test_temp_dir("voice_clip_five"), clip);
    ASSERT_EQ(theirs.size(), 2u * 4032);
    ASSERT_GE(heard.size(), 2 * theirs.size());
    for (size_t i = 0; i < theirs.size(); i++) {
        ASSERT_EQ(heard[2 * i], theirs[i]) << i;
        ASSERT_EQ(heard[2 * i + 1], theirs[i]) << i;
    }
}

TEST(VoiceClipPlay, RefusalsLeaveTheDriveAndTheWordsAlone) {
    struct Case {
        const char* what;
        u32 bank, clip;
        u32 word, value;  // a word set before the call, 0 none
    };
    const Case cases[] = {
        {"bank 22", 22, 0, 0, 0},
        {"no such clip", 21, 7, 0, 0},
        {"cool-down 1", 21, 0, xa::voice_cooldown, 1},
        {"not ready", 21, 0, xa::voice_ready, 0},
        {"file read", 21, 0, xa::file_read_busy, 1},
        {"model set pending", 21, 0, xa::load_queue + 16 * 2 + 13, 0x100},
        {"movie", 21, 0, xa::movie_busy, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = voice_machine();
        ram_write32(xa::load_queue_index, 2);
        if (c.word) ram_write32(c.word & ~3u, c.value);
        const std::vector<u32> before = state_words();
        u32 hooked = 0;
        service_hooks.voice_hook_play_clip = [](CpuContext* cc) { ram_write32(0x80100300, cc->r[4] << 8 | cc->r[5]); };
        ram_write32(0x80100300, 0);
        run(ctx, voice_clip_play_addr, c.bank, c.clip);
        hooked = ram_read32(0x80100300);
        EXPECT_EQ(hooked, c.bank << 8 | c.clip);  // the hook is told first, always
        EXPECT_EQ(commands_traced(), std::vector<std::string>{});
        EXPECT_EQ(state_words(), before);
    }
    // Bank 21 plays once nothing holds it back.
    CpuContext* ctx = voice_machine();
    EXPECT_EQ(run(ctx, voice_clip_play_addr, 21, 0), 1u);
    EXPECT_EQ(ram_read32(xa::voice_sector), base() + 32);
}

TEST(VoiceClipPlay, ACoolDownOfOneEndsAfterOneServiceRun) {
    CpuContext* ctx = voice_machine();
    for (u32 quiet : {0x8008cffcu, 0x8006a4a0u}) seam_replace(quiet, [](CpuContext*) {});  // sound tick, reverb
    ram_write32(xa::voice_cooldown, 1);
    run(ctx, voice_clip_play_addr, 21, 0);
    EXPECT_EQ(ram_read32(xa::voice_streaming), 0u);
    run(ctx, 0x800662a0);  // the game's voice-stream service
    EXPECT_EQ(ram_read32(xa::voice_cooldown), 0u);
    EXPECT_EQ(run(ctx, voice_clip_play_addr, 21, 0), 1u);
    EXPECT_EQ(ram_read32(xa::voice_streaming), 1u);
}

TEST(VoiceClipPlay, TheModeIsSetOnceAndAgainAfterTheDriveWasTakenOver) {
    CpuContext* ctx = voice_machine();
    run(ctx, voice_clip_play_addr, 0, 1);
    EXPECT_EQ(commands_traced().front(), "set mode");
    // The clip ended (as the voice-stream service leaves it).
    ram_write32(xa::voice_streaming, 0);
    ram_write32(xa::voice_ready, 1);
    game_texts_seen.clear();
    run(ctx, voice_clip_play_addr, 0, 2);
    EXPECT_EQ(commands_traced().front(), "set filter");
    EXPECT_EQ(cd_drive.filter_channel, 2);
    // A file read started since: the mode is set again.
    ram_write32(xa::voice_streaming, 0);
    ram_write32(xa::voice_ready, 1);
    ram_write32(xa::mode_ok, 0);
    game_texts_seen.clear();
    run(ctx, voice_clip_play_addr, 0, 3);
    EXPECT_EQ(commands_traced().front(), "set mode");
}

TEST(VoiceVolumeAt, TheLevelScalesBothVolumesUpToFull) {
    struct Case {
        u16 level;
        u32 volumes;  // as the attenuation answers: bits 0-11 and 16-27
        std::vector<u8> mix;
    };
    const Case cases[] = {
        {0, 0x0fff0fff, {0, 0, 0, 0}},       {128, 0x0fff0fff, {127, 127, 0, 0}},
        {257, 0x0fff0fff, {255, 255, 0, 0}}, {128, 0x08000200, {16, 64, 0, 0}},
        {0xffff, 0x00010001, {255, 255, 0, 0}},  // a negative level gives full volume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CpuContext* ctx = voice_machine();
        u32 asked[3] = {};
        seam_replace(sound_attenuation, [&](CpuContext* cc) {
            asked[0] = cc->r[4], asked[1] = cc->r[5], asked[2] = cc->r[6];
            cc->r[2] = c.volumes;
        });
        ram_write16(xa::voice_level, c.level);
        run(ctx, voice_volume_at_addr, position);
        EXPECT_EQ(drive_volume(), c.mix);
        EXPECT_EQ(asked[0], position);
        EXPECT_EQ(asked[1], 1024u);
        EXPECT_EQ(asked[2], 0x4000u);
    }
}

TEST(VoiceClipRequest, PlaysSetsTheVolumeAndRecordsTheRequest) {
    CpuContext* ctx = voice_machine();
    seam_replace(sound_attenuation, [](CpuContext* cc) { cc->r[2] = 0x04000800; });
    ram_write32(0x800ff64c, 777);
    run(ctx, voice_clip_request_addr, 21, 4, position, 0);
    EXPECT_EQ(cd_drive.filter_channel, 4);
    EXPECT_EQ(ram_read32(xa::voice_streaming), 1u);
    EXPECT_EQ(drive_volume(), (std::vector<u8>{64, 32, 0, 0}));  // the positional mix last
    EXPECT_EQ(ram_read32(xa::request_bank), 21u);
    EXPECT_EQ(ram_read32(xa::request_clip), 4u);
    EXPECT_EQ(ram_read32(xa::request_frame), 777u);
    // A clip that does not exist is recorded and its volume set all the same.
    ram_write32(xa::voice_streaming, 0);
    ram_write32(xa::voice_ready, 1);
    run(ctx, voice_clip_request_addr, 21, 7, position, 0);
    EXPECT_EQ(ram_read32(xa::request_clip), 7u);
    EXPECT_EQ(ram_read32(xa::voice_ready), 1u);
    // While a clip plays, a request does nothing.
    run(ctx, voice_clip_request_addr, 21, 5, position, 0);
    ram_write32(xa::request_clip, 0);
    ram_write32(xa::voice_ready, 0);
    run(ctx, voice_clip_request_addr, 21, 6, position, 0);
    EXPECT_EQ(ram_read32(xa::request_clip), 0u);
}

TEST(VoiceClipRequest, ARequestTheHookTakesChangesNothing) {
    CpuContext* ctx = voice_machine();
    service_hooks.voice_hook_request_clip = [](CpuContext* cc) -> s32 { return cc->r[4] == 21 && cc->r[31] == test_return; };
    const std::vector<u32> before = state_words();
    const std::vector<u8> volume = drive_volume();
    run(ctx, voice_clip_request_addr, 21, 4, position, 0);
    EXPECT_EQ(state_words(), before);
    EXPECT_EQ(drive_volume(), volume);
    EXPECT_EQ(commands_traced(), std::vector<std::string>{});
}

TEST(XaStreamStart, SendsTheDriveToTheBankOnlyWhileEnabled) {
    CpuContext* ctx = voice_machine();
    run(ctx, xa_state_set_addr, 0);
    EXPECT_EQ(ram_read32(xa::enable), 0u);
    run(ctx, xa_stream_start_addr, 3);
    EXPECT_EQ(commands_traced(), std::vector<std::string>{});
    run(ctx, xa_state_set_addr, 1);
    run(ctx, xa_stream_start_addr, 3);
    EXPECT_EQ(commands_traced(), (std::vector<std::string>{"set mode", "set location", "seek"}));
    EXPECT_EQ(cd_drive.mode, 0xc8);
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, last_pos), base() + 160);
    EXPECT_EQ(ram_read32(xa::mode_ok), 0u);  // not changed
}

TEST(XaSmallRoutines, LevelSetAndDelay) {
    CpuContext* ctx = voice_machine();
    run(ctx, voice_level_set_addr, 0x1234);
    EXPECT_EQ(ram_read16(xa::voice_level), 0x34u);
    run(ctx, xa_delay_addr);
    EXPECT_EQ(ctx->r[kit::v0], 0xfffffffeu);
    EXPECT_EQ(ctx->r[kit::v1], 0xffffffffu);
}
