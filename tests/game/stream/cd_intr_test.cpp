// The drive's interrupts as the library handles them: every cause through
// IRQ 2 on the started library and through each case's entry copy, the
// response reads, the status bytes and the callback order.
#include <gtest/gtest.h>

#include "tests/game/stream/cd_lib_machine.h"
#include "tests/support/call_trace.h"

using namespace cd_test;

extern Frame cd_intr_handler_frame;

namespace {

constexpr u32 ready_hook = 0x80050100;
constexpr u32 sync_hook = 0x80050200;

struct CallbackSeen {
    char which;
    u32 status, response;
};

// The started library with both callbacks recorded, the buffers marked.
struct Started {
    CpuContext* ctx;
    std::vector<CallbackSeen> seen;
    Started() : ctx(started()) {
        seam_replace(ready_hook, [this](CpuContext* c) { seen.push_back({'R', c->r[4], c->r[5]}); });
        seam_replace(sync_hook, [this](CpuContext* c) { seen.push_back({'S', c->r[4], c->r[5]}); });
        ram_write32(ready_callback, ready_hook);
        ram_write32(sync_callback, sync_hook);
        for (u32 a = sync_response; a < end_response + 8; a++) ram_write8(a, 0xee);
    }
};

// The drive shows an interrupt of `level` with these response bytes, as its
// register file would; IRQ 2 is taken at the next loop edge.
void drive_shows(CpuContext* ctx, u8 level, const std::vector<u8>& bytes) {
    cd_drive.irq_flag = level;
    cd_drive.response_size = u8(bytes.size());
    cd_drive.response_read = 0;
    std::copy(bytes.begin(), bytes.end(), cd_drive.response_fifo);
    raise_irq(ctx, irq_cdrom);
    ctx->deadline = 0;
    check_events(ctx);
}

std::vector<u8> padded(std::vector<u8> v) {
    v.resize(8, 0);
    return v;
}

}  // namespace

TEST(CdIntrHandler, EveryCauseThroughIrq2SetsItsStatusesAndCallsReadyBeforeSync) {
    struct Case {
        const char* what;
        u8 level;
        std::vector<u8> bytes;
        u32 last_command;
        u32 sync, ready, end;     // expected status bytes (0xff: unchanged from 0x7e)
        bool to_sync, to_ready, to_end;
        std::string callbacks;    // 'R' ready, 'S' sync, in order
    };
    const std::vector<Case> cases = {
        {"acknowledge", 3, {0x02, 0x11}, 1, 2, 0x7e, 0x7e, true, false, false, "S"},
        {"acknowledge, complete to come", 3, {0x02}, 9, 3, 0x7e, 0x7e, true, false, false, ""},
        {"acknowledge with error bits", 3, {0x03, 0x40}, 9, 5, 0x7e, 0x7e, true, false, false, "S"},
        {"acknowledge with a seek error", 3, {0x06}, 22, 5, 0x7e, 0x7e, true, false, false, "S"},
        {"complete", 2, {0x02}, 9, 2, 0x7e, 0x7e, true, false, false, "S"},
        {"complete with error bits", 2, {0x0a}, 9, 5, 0x7e, 0x7e, true, false, false, "S"},
        {"data ready", 1, {0x22}, 6, 0x7e, 1, 0x7e, false, true, false, "R"},
        {"data end", 4, {0x02}, 3, 0x7e, 4, 4, false, true, true, "R"},
        {"error", 5, {0x03, 0x80}, 14, 5, 5, 0x7e, true, true, false, "RS"},
    };
    for (const Case& c : cases) {
        Started s;
        ram_write8(sync_status, 0x7e);
        ram_write8(ready_status, 0x7e);
        ram_write8(end_status, 0x7e);
        ram_write8(last_command, u8(c.last_command));
        bus_write(s.ctx, 0x1f801800, 2, 1);  // the main flow's index
        drive_shows(s.ctx, c.level, c.bytes);
        EXPECT_EQ(status_byte(sync_status), c.sync) << c.what;
        EXPECT_EQ(status_byte(ready_status), c.ready) << c.what;
        EXPECT_EQ(status_byte(end_status), c.end) << c.what;
        const std::vector<u8> unread(8, 0xee);
        EXPECT_EQ(bytes_at(sync_response, 8), c.to_sync ? padded(c.bytes) : unread) << c.what;
        EXPECT_EQ(bytes_at(ready_response, 8), c.to_ready ? padded(c.bytes) : unread) << c.what;
        EXPECT_EQ(bytes_at(end_response, 8), c.to_end ? padded(c.bytes) : unread) << c.what;
        std::string order;
        for (const CallbackSeen& cb : s.seen) {
            order += cb.which;
            EXPECT_EQ(cb.status, cb.which == 'R' ? c.ready : c.sync) << c.what;
            EXPECT_EQ(cb.response, cb.which == 'R' ? ready_response : sync_response) << c.what;
        }
        EXPECT_EQ(order, c.callbacks) << c.what;
        EXPECT_EQ(ram_read32(last_status), c.bytes[0]) << c.what;
        EXPECT_EQ(cd_drive.irq_flag, 0u) << c.what;  // acknowledged
        EXPECT_EQ(cd_drive.irq_enable, 7u) << c.what;
        EXPECT_EQ(cd_drive.index, 2u) << c.what;      // put back
    }
}

TEST(CdIntrHandler, ReadsAtMostEightResponseBytesAndZeroFillsTheRest) {
    const std::vector<std::vector<u8>> responses = {
        {0x02, 0x11, 0x22},
        {0x02, 1, 2, 3, 4, 5, 6, 7},
        {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    };
    for (const std::vector<u8>& r : responses) {
        Started s;
        ram_write8(last_command, 1);
        drive_shows(s.ctx, 3, r);
        std::vector<u8> first(r.begin(), r.begin() + long(std::min<size_t>(8, r.size())));
        EXPECT_EQ(bytes_at(sync_response, 8), padded(first)) << r.size();
        EXPECT_EQ(ram_read32(last_response_byte1), r[1]) << r.size();
    }
}

TEST(CdIntrHandler, NoByteOfALongResponseIsReadPastTheEighth) {
    Started s;
    ram_write8(last_command, 1);
    cd_faults.cause_stuck = true;  // the acknowledge keeps the response in view
    cd_drive.irq_flag = 3;
    cd_drive.response_size = 12;
    EXPECT_EQ(run(s.ctx, cd_intr_handler_addr), 2u);
    EXPECT_EQ(cd_drive.response_read, 8u);
}

TEST(CdIntrHandler, AnAcknowledgeWithoutStatusRecordsNothingAndCannotFail) {
    Started s;
    ram_write32(last_status, 0x02);
    ram_write32(last_response_byte1, 0x33);
    ram_write32(shell_open_count, 4);
    ram_write8(last_command, 17);  // its acknowledge holds the location
    drive_shows(s.ctx, 3, {0x1d, 0x01, 0x00, 0x02, 0x00, 0x00, 0x02, 0x10});
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(ram_read32(last_status), 0x02u);
    EXPECT_EQ(ram_read32(last_response_byte1), 0x33u);
    EXPECT_EQ(ram_read32(shell_open_count), 4u);
    EXPECT_EQ(bytes_at(sync_response, 8), (std::vector<u8>{0x1d, 0x01, 0x00, 0x02, 0x00, 0x00, 0x02, 0x10}));
}

TEST(CdIntrHandler, ErrorBitsOfAOneByteDataReadyAreIgnored) {
    for (const std::vector<u8>& r : {std::vector<u8>{0x21}, std::vector<u8>{0x21, 0x04}}) {
        Started s;
        drive_shows(s.ctx, 1, r);
        EXPECT_EQ(status_byte(ready_status), r.size() == 1 ? 1u : 5u) << r.size();
    }
}

TEST(CdIntrHandler, TheShellOpenCountGrowsOncePerOpening) {
    Started s;
    ram_write8(last_command, 1);
    ram_write32(shell_open_count, 0);
    for (u8 status : {0x12, 0x12, 0x12, 0x02, 0x02, 0x12, 0x12}) drive_shows(s.ctx, 3, {status});
    EXPECT_EQ(ram_read32(shell_open_count), 2u);
}

TEST(CdIntrHandler, CausesSixAndSevenAreReportedAndIgnored) {
    for (u8 cause : {6, 7}) {
        Started s;
        ram_write8(sync_status, 0x7e);
        ram_write8(ready_status, 0x7e);
        ram_write8(last_command, 1);
        drive_shows(s.ctx, cause, {0x02});
        EXPECT_EQ(status_byte(sync_status), 0x7eu);
        EXPECT_EQ(status_byte(ready_status), 0x7eu);
        EXPECT_TRUE(s.seen.empty());
        EXPECT_EQ(cd_drive.irq_flag, 0u);
        EXPECT_EQ(printed(), (std::vector<std::string>{"CD cause?\n", "cause " + std::to_string(cause) + "\n"}));
    }
}

TEST(CdIntrHandler, ErrorTracesFollowTheDebugLevel) {
    for (u32 level : {0u, 1u}) {
        Started s;
        ram_write32(debug_level, level);
        ram_write8(last_command, 14);
        drive_shows(s.ctx, 5, {0x03, 0x80});
        if (level == 0) {
            EXPECT_TRUE(printed().empty());
        } else {
            EXPECT_EQ(printed(), (std::vector<std::string>{"CD error\n", "set mode 03 80\n"}));
        }
    }
}

TEST(CdIntrHandler, NothingPendingReturnsZeroWithoutAcknowledging) {
    Started s;
    cd_drive.irq_enable = 0x1f;
    EXPECT_EQ(run(s.ctx, cd_intr_handler_addr), 0u);
    EXPECT_EQ(cd_drive.irq_enable, 0x1fu);  // not written
    EXPECT_EQ(s.ctx->r[29], 0x801fff00u);
}

TEST(CdIntrHandler, EachEntryCopyRunsItsCaseOnTheFrameItFinds) {
    struct Case {
        u32 label;
        NativeFn copy;
        u32 errors, length;
        u32 flags, sync, ready, end;
    };
    const Case cases[] = {
        {0x80098638, cd_intr_handler_at_0x80098638, 0, 1, 2, 2, 0x7e, 0x7e},
        {0x80098638, cd_intr_handler_at_0x80098638, 1, 2, 2, 5, 0x7e, 0x7e},
        {0x80098738, cd_intr_handler_at_0x80098738, 0, 1, 2, 2, 0x7e, 0x7e},
        {0x80098784, cd_intr_handler_at_0x80098784, 1, 1, 4, 0x7e, 1, 0x7e},
        {0x80098784, cd_intr_handler_at_0x80098784, 1, 2, 4, 0x7e, 5, 0x7e},
        {0x80098804, cd_intr_handler_at_0x80098804, 0, 1, 4, 0x7e, 4, 4},
        {0x80098884, cd_intr_handler_at_0x80098884, 0, 2, 6, 5, 5, 0x7e},
    };
    for (const Case& c : cases) {
        Started s;
        CpuContext* ctx = s.ctx;
        ram_write8(sync_status, 0x7e);
        ram_write8(ready_status, 0x7e);
        ram_write8(end_status, 0x7e);
        ram_write8(last_command, 1);
        const u32 base = 0x801fff00;
        ctx->r[29] = base - cd_intr_handler_frame.size;
        for (u32 i = 0; i < 8; i++) ram_write8(ctx->r[29] + 16 + i, u8(0x40 + i));
        ram_write32(saved_slot(ctx, cd_intr_handler_frame, kit::ra), test_return);
        ram_write32(saved_slot(ctx, cd_intr_handler_frame, kit::s0), 0x5050);
        ctx->r[16] = c.errors;
        ctx->r[17] = c.length;
        ctx->r[31] = test_return;
        EXPECT_EQ(function_map_lookup(c.label), c.copy);
        call_mips(ctx, c.label);
        EXPECT_EQ(ctx->r[2], c.flags) << std::hex << c.label;
        EXPECT_EQ(status_byte(sync_status), c.sync) << std::hex << c.label;
        EXPECT_EQ(status_byte(ready_status), c.ready) << std::hex << c.label;
        EXPECT_EQ(status_byte(end_status), c.end) << std::hex << c.label;
        EXPECT_EQ(ctx->r[29], base) << std::hex << c.label;  // the frame closed
        EXPECT_EQ(ctx->r[16], 0x5050u) << std::hex << c.label;
        const u32 copied_to = c.label == 0x80098784 || c.label == 0x80098804 ? ready_response : sync_response;
        EXPECT_EQ(bytes_at(copied_to, 8), (std::vector<u8>{0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}));
    }
}

TEST(CdIntrHandler, AJumpTableTargetOutsideTheCasesIsFatal) {
    Started s;
    ram_write32(cause_table + 4 * 2, 0x80098700);
    ram_write8(last_command, 1);
    EXPECT_DEATH(drive_shows(s.ctx, 3, {0x02}), "jump table at 80098624: target 80098700 not in table");
}

TEST(CdInterfaceReset, AcknowledgesAndResetsTheStatuses) {
    Started s;
    ram_write8(sync_status, 0);
    ram_write8(ready_status, 1);
    ram_write8(end_status, 4);
    cd_drive.irq_flag = 3;
    cd_drive.data_size = 2048;
    EXPECT_EQ(run(s.ctx, cd_interface_reset_addr), 0x1325u);
    EXPECT_EQ(cd_drive.irq_flag, 0u);
    EXPECT_EQ(cd_drive.data_size, 0u);  // the data request dropped
    EXPECT_EQ(cd_drive.index, 0u);
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(status_byte(ready_status), 0u);
    EXPECT_EQ(status_byte(end_status), 0u);
    EXPECT_TRUE(printed().empty());
}

TEST(CdInterfaceReset, ACauseThatNeverClearsEndsWithTheTimeOutReport) {
    Started s;
    ram_write8(sync_status, 0);
    ram_write8(last_command, 6);
    ram_write32(wait_name, name_sync_wait);
    cd_faults.cause_stuck = true;
    cd_drive.irq_flag = 1;
    run(s.ctx, 0x80085e6c);  // critical_enter: IRQ 2 would never end either
    EXPECT_EQ(run(s.ctx, cd_interface_reset_addr), 0x1325u);
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "sync:(read) sync=none ready=none\n"}));
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(cd_drive.index, 0u);
}

TEST(CdAudioMixWrite, WritesAndAppliesTheFourVolumes) {
    CpuContext* ctx = started();
    const u32 mix = 0x80100000;
    ram_write32(mix, 0x44332211);
    EXPECT_EQ(run(ctx, cd_audio_mix_write_public_addr, mix), 1u);
    EXPECT_EQ(std::vector<u8>(cd_drive.volume, cd_drive.volume + 4), (std::vector<u8>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(run(ctx, cd_audio_mix_write_addr, mix), 0u);
}
