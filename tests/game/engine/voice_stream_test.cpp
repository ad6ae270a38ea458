// The voice-stream service on a scripted CD-ROM library: following the
// drive's position, stopping a clip at its end or on a drive error, the
// hold-off after a clip and the reverb-depth delay.
#include <gtest/gtest.h>

#include "game/engine/voice_stream.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace doubles;
using namespace voice;

constexpr u32 seq_tick = 0x8008cffc;
constexpr u32 reverb_depth_set = 0x8006a4a0;
constexpr u32 block = 0x801fff00 - 32 + 16;  // the seek location in the service's frame

struct VoiceMachine {
    CdScript cd;
    CpuContext* ctx = startup_reset();
    VoiceMachine() {
        cd_script_install(cd);
        quiet({seq_tick, reverb_depth_set});
        ram_write32(xa_base_sector, 15704);
    }
    // A clip playing from `from` to `to`.
    void clip(u32 from, u32 to) {
        ram_write32(active, 1);
        ram_write32(done, 0);
        ram_write32(sector, from);
        ram_write32(end_sector, to);
    }
    void service() { run(ctx, voice_stream_service_addr); }
};

CallTrace service_trace(std::initializer_list<TracedCall> calls) {
    CallTrace t = {traced_call_by_address(voice_stream_service_addr, test_return), traced_call(seq_tick, 0x800662b4)};
    t.insert(t.end(), calls);
    return t;
}

}  // namespace

TEST(VoiceStreamService, AClipAtItsEndIsStoppedAndTheDriveSeeksBack) {
    // A clip whose start sector is its end sector stops at the first
    // completed command.
    VoiceMachine m;
    m.clip(16000, 16000);
    ram_write32(holdoff, 0);
    call_trace_start();
    m.service();
    EXPECT_EQ(call_trace(), service_trace({
                                traced_call(cd_sync_wait_public, 0x800662d0, {1, cd_result}),
                                traced_call(cd_command_alt, 0x80066398, {0x0b, 0}),
                                traced_call(cd_sector_to_pos, 0x800663a4, {15704, block}),
                                traced_call(cd_command_alt, 0x800663b0, {0x16, block}),
                            }));
    EXPECT_EQ(ram_read32(active), 0u);
    EXPECT_EQ(ram_read32(done), 1u);
    EXPECT_EQ(ram_read32(holdoff), 30u);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(VoiceStreamService, ADriveErrorStopsTheClipAtOnce) {
    VoiceMachine m;
    m.clip(16000, 16100);
    ram_write32(holdoff, 7);
    m.cd.syncs = {5};
    call_trace_start();
    m.service();
    EXPECT_EQ(call_trace(), service_trace({
                                traced_call(cd_sync_wait_public, 0x800662d0, {1, cd_result}),
                                traced_call(cd_command_alt, 0x800662f4, {0x0b, 0}),
                            }));
    EXPECT_EQ(ram_read32(active), 0u);
    EXPECT_EQ(ram_read32(done), 1u);
    EXPECT_EQ(ram_read32(holdoff), 7u);  // no hold-off, no seek back
}

TEST(VoiceStreamService, ACommandStillRunningIsLeftAlone) {
    for (u32 s : {0u, 1u, 3u, 4u}) {
        VoiceMachine m;
        m.clip(16000, 16100);
        m.cd.syncs = {s};
        call_trace_start();
        m.service();
        EXPECT_EQ(call_trace(), service_trace({traced_call(cd_sync_wait_public, 0x800662d0, {1, cd_result})})) << s;
        EXPECT_EQ(ram_read32(active), 1u);
        EXPECT_EQ(ram_read32(sector), 16000u);
    }
}

TEST(VoiceStreamService, APositionReplyMovesTheClipOn) {
    VoiceMachine m;
    m.clip(16000, 16100);
    m.cd.last_command = 0x11;
    m.cd.sectors = {16042};
    call_trace_start();
    m.service();
    EXPECT_EQ(call_trace(), service_trace({
                                traced_call(cd_sync_wait_public, 0x800662d0, {1, cd_result}),
                                traced_call(cd_last_command_get, 0x80066320),
                                traced_call(cd_pos_to_sector, 0x80066334, {cd_result + 5}),
                                traced_call(cd_command, 0x80066350, {0x01, 0, cd_result}),
                                traced_call(cd_command_alt, 0x80066370, {0x11, 0}),
                            }));
    EXPECT_EQ(ram_read32(sector), 16042u);
    EXPECT_EQ(ram_read32(active), 1u);
}

TEST(VoiceStreamService, PositionsThatDoNotCountLeaveTheSector) {
    struct Case {
        const char* what;
        u32 last_command;
        u32 position;
        u8 status;
        bool status_read;
    };
    const Case cases[] = {
        {"the last command was no position query", 0x16, 16042, 0x02, false},
        {"a position of 0", 0x11, 0, 0x02, false},
        {"a negative position", 0x11, 0xfffffffb, 0x02, false},
        {"taken while the drive seeks", 0x11, 16042, 0x42, true},
    };
    for (const Case& c : cases) {
        VoiceMachine m;
        m.clip(16000, 16100);
        m.cd.last_command = c.last_command;
        m.cd.sectors = {c.position};
        m.cd.statuses = {c.status};
        call_trace_start();
        m.service();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ram_read32(sector), 16000u);
        bool status_read = false;
        for (const TracedCall& t : call_trace()) status_read |= t.target == cd_command;
        EXPECT_EQ(status_read, c.status_read);
        EXPECT_EQ(call_trace().back(), traced_call(cd_command_alt, 0x80066370, {0x11, 0}));  // asked again
    }
}

TEST(VoiceStreamService, TheHoldOffCountsDownToZeroWithoutAClip) {
    VoiceMachine m;
    ram_write32(active, 0);
    ram_write32(holdoff, 3);
    std::vector<u32> seen;
    call_trace_start();
    for (int i = 0; i < 4; i++) {
        m.service();
        seen.push_back(ram_read32(holdoff));
    }
    EXPECT_EQ(seen, (std::vector<u32>{2, 1, 0, 0}));
    for (auto [target, ra] : call_trace_returns())
        EXPECT_TRUE(target == voice_stream_service_addr || target == seq_tick) << std::hex << target;
}

TEST(VoiceStreamService, TheReverbDepthIsSetOnceItsDelayRunsOut) {
    VoiceMachine m;
    ram_write32(reverb_delay, 1);
    call_trace_start();
    m.service();
    m.service();
    int depth_sets = 0;
    for (const TracedCall& t : call_trace())
        if (t.target == reverb_depth_set) {
            depth_sets++;
            EXPECT_EQ(t, traced_call(reverb_depth_set, 0x800663e8, {32, 32}));
        }
    EXPECT_EQ(depth_sets, 1);
    EXPECT_EQ(ram_read32(reverb_delay), 0u);
}
