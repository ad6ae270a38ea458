// The CD-ROM library's start-up against the emulated drive: the attempts, the
// commands of the initialisation, CD audio, the handler for IRQ 2 and the
// default callbacks that deliver BIOS events.
#include <gtest/gtest.h>

#include "devices/spu_state.h"
#include "tests/game/stream/cd_lib_machine.h"
#include "tests/support/call_trace.h"

using namespace cd_test;

namespace {

// The command numbers cd_command_issue was called with, in order.
std::vector<u32> issued_commands() {
    std::vector<u32> out;
    for (const TracedCall& t : call_trace())
        if (t.target == cd_command_issue_addr) out.push_back(t.a[0]);
    return out;
}

size_t count_of(const std::vector<std::string>& texts, const std::string& s) {
    return size_t(std::count(texts.begin(), texts.end(), s));
}

}  // namespace

TEST(CdLibraryStart, OneAttemptOnAWorkingDriveInstallsTheDefaults) {
    CpuContext* ctx = machine();
    ram_write32(read_flags, 1);
    ram_write32(read_end_callback, 0x80123456);
    ram_write8(sync_status, 0);
    ram_write8(ready_status, 1);
    ram_write8(end_status, 4);
    cd_drive.volume[1] = cd_drive.staged_volume[1] = 0x40;
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);

    EXPECT_EQ(issued_commands(), (std::vector<u32>{1, 10, 12}));
    EXPECT_EQ(count_of(printed(), "CD start\n"), 1u);
    EXPECT_EQ(count_of(printed(), "lib 1.0\n"), 1u);
    EXPECT_EQ(ram_read32(sync_callback), 0x80097bd0u);
    EXPECT_EQ(ram_read32(ready_callback), 0x80097bf8u);
    EXPECT_EQ(ram_read32(read_end_callback), 0x80097c20u);
    EXPECT_EQ(ram_read32(read_flags), 0u);
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(status_byte(ready_status), 0u);
    EXPECT_EQ(status_byte(end_status), 0u);
    EXPECT_EQ(ram_read8(last_command), 12u);
    EXPECT_EQ(ram_read32(last_status) & 0x1d, 0u);
    // CD audio: the SPU's CD input at full volume and on, the drive's mix applied.
    EXPECT_EQ(spu.regs[0x1b0 >> 1], 0x3fff);
    EXPECT_EQ(spu.regs[0x1b2 >> 1], 0x3fff);
    EXPECT_EQ(spu.regs[0x1aa >> 1], 0xc001);
    EXPECT_EQ(spu.regs[0x180 >> 1], 0x3fff);
    EXPECT_EQ(spu.regs[0x182 >> 1], 0x3fff);
    EXPECT_EQ(std::vector<u8>(cd_drive.volume, cd_drive.volume + 4), (std::vector<u8>{0x80, 0, 0x80, 0}));
    EXPECT_EQ(cd_drive.index, 3u);

    // IRQ 2 is served: a command's answer reaches the default sync callback,
    // which delivers the library's BIOS event.
    recent_events_clear();
    EXPECT_EQ(run(ctx, cd_command_addr, 1, 0, 0), 1u);
    bool delivered = false;
    for (const BiosCallSeen& c : bios_calls_seen())
        delivered |= c.vector == 'B' && c.function == 0x07 && c.a0 == 0xf0000003 && c.a1 == 0x20;
    EXPECT_TRUE(delivered);
}

TEST(CdLibraryStart, WithTheShellOpenGetStatusIsIssuedTwice) {
    CpuContext* ctx = machine();
    cd_drive.status |= cd_stat_shell_open;
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);
    EXPECT_EQ(issued_commands(), (std::vector<u32>{1, 1, 10, 12}));
    EXPECT_EQ(ram_read32(shell_open_count), 1u);
}

TEST(CdLibraryStart, InitAlwaysRefusedGivesFiveAttemptsAndOneFailureText) {
    CpuContext* ctx = machine();
    ram_write32(read_flags, 1);
    cd_faults.command[10] = cd_fault_error;
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_library_start_addr), 0u);
    EXPECT_EQ(count_of(printed(), "CD start\n"), 5u);
    EXPECT_EQ(count_of(printed(), "CD start failed\n"), 1u);
    EXPECT_EQ(issued_commands(), (std::vector<u32>{1, 10, 1, 10, 1, 10, 1, 10, 1, 10}));
    EXPECT_EQ(ram_read32(sync_callback), 0u);
    EXPECT_EQ(ram_read32(ready_callback), 0u);
    EXPECT_EQ(ram_read32(read_flags), 1u);  // never reached
}

TEST(CdLibraryStart, MainVolumeAlreadySetIsLeftAlone) {
    CpuContext* ctx = machine();
    spu.main_level_l = 0x1234;
    spu.regs[0x180 >> 1] = 0x1234;
    spu.regs[0x182 >> 1] = 0x0222;
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);
    EXPECT_EQ(spu.regs[0x180 >> 1], 0x1234);
    EXPECT_EQ(spu.regs[0x182 >> 1], 0x0222);
    EXPECT_EQ(spu.regs[0x1b0 >> 1], 0x3fff);
    EXPECT_EQ(spu.regs[0x1aa >> 1], 0xc001);
}
