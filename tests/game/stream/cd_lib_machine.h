// A machine for the game's CD-ROM library: the interrupt library started, the
// library's game data laid out as the executable brings it (the per-command
// tables after the drive's commands, the register addresses, the names and
// the texts), and the real drive over a disc image that xorriso made, with
// DMA and the SPU behind it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"
#include "devices/dma.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_intr.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_library.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend_state.h"
#include "game/stream/cd_sync.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/spu_fresh.h"
#include "tests/support/test_disc.h"

namespace cd_test {

using namespace cdlib;

// A command of the table: its name and what the library is told of it.
struct CommandRow {
    u32 number;
    const char* name;
    s32 params;         // parameter bytes
    bool needs_pos;     // a set location goes first
    bool has_complete;  // a complete interrupt follows the acknowledge
    bool clears_ready;
    bool ack_status = true;  // the acknowledge begins with a status byte
};

inline const std::vector<CommandRow>& command_rows() {
    static const std::vector<CommandRow> rows = {
        {1, "get status", 0, false, false, false},    {2, "set location", 3, false, false, false},
        {6, "read", 0, false, false, true},           {9, "pause", 0, false, true, true},
        {10, "init", 0, false, true, true},           {11, "mute", 0, false, false, false},
        {12, "demute", 0, false, false, false},       {13, "set filter", 2, false, false, false},
        {14, "set mode", 1, false, false, false},     {17, "get location", 0, false, false, false, false},
        {19, "get tracks", 0, false, false, false},   {22, "seek", 0, true, true, true},
        {25, "test", 0, false, false, false},         {27, "read stream", 0, true, false, true},
    };
    return rows;
}

constexpr u32 names_area = 0x80180000;  // the command and status names
constexpr u32 command_name_at(u32 n) { return names_area + 32 * n; }
constexpr u32 status_name_at(u32 n) { return names_area + 0x400 + 16 * n; }

// The case labels of causes 1-5, as the handler's jump table holds them.
constexpr u32 case_labels[5] = {0x80098784, 0x80098738, 0x80098638, 0x80098804, 0x80098884};

// The texts as the test writes them (the game's own come with its data).
inline void library_texts() {
    put_text(text_start_failed, "CD start failed\n");
    put_text(text_unknown_name, "?");
    put_text(text_timeout_line, "CD timeout");
    put_text(text_timeout_format, "%s:(%s) sync=%s ready=%s\n");
    put_text(text_error_line, "CD error\n");
    put_text(text_error_format, "%s %02x %02x\n");
    put_text(text_cause_line, "CD cause?");
    put_text(text_cause_format, "cause %d\n");
    put_text(name_sync_wait, "sync");
    put_text(name_ready_wait, "ready");
    put_text(text_command_trace, "> %s\n");
    put_text(text_no_params, "%s: no param\n");
    put_text(name_command_issue, "issue");
    put_text(text_banner_line, "CD start");
    put_text(text_banner_format, "lib %s\n");
    put_text(banner_argument, "1.0");
    put_text(name_dma_wait, "dma");
    // The file search's and the reads'.
    put_text(text_path_too_deep, "path %s: %d levels\n");
    put_text(text_dir_not_found, "dir of %s not found\n");
    put_text(text_dir_unreadable, "dir unreadable\n");
    put_text(text_search_trace, "search %s\n");
    put_text(text_found_trace, "found %s\n");
    put_text(text_file_not_found, "%s not found\n");
    put_text(text_volume_unreadable, "volume unreadable\n");
    put_text(standard_identifier, "CD001");
    put_text(text_not_iso, "not ISO 9660\n");
    put_text(text_path_table_unreadable, "path table at %d unreadable\n");
    put_text(text_path_table_trace, "path table\n");
    put_text(text_path_entry_trace, "%d:%d<%d %s\n");
    put_text(text_path_count_trace, "%d dirs\n");
    put_text(text_dir_read_failed, "dir read failed\n");
    put_text(text_dir_read_trace, "dir read\n");
    put_text(name_self, ".");
    put_text(name_parent, "..");
    put_text(text_dir_entry_trace, "%02x:%02x:%02x %d %s\n");
    put_text(text_dir_count_trace, "%d files\n");
    put_text(text_wrong_sector, "wrong sector");
    put_text(text_shell_open, "shell open");
    put_text(text_read_retry, "read retry");
}

inline void library_game_data() {
    for (u32 n = 0; n < 32; n++) {
        put_text(command_name_at(n), "command " + std::to_string(n));
        ram_write32(command_names + 4 * n, command_name_at(n));
        for (u32 table : {needs_pos, has_complete, clears_ready, param_count}) ram_write32(table + 4 * n, 0);
        ram_write32(ack_has_status + 4 * n, 1);
    }
    for (const CommandRow& r : command_rows()) {
        put_text(command_name_at(r.number), r.name);
        ram_write32(needs_pos + 4 * r.number, r.needs_pos);
        ram_write32(has_complete + 4 * r.number, r.has_complete);
        ram_write32(clears_ready + 4 * r.number, r.clears_ready);
        ram_write32(ack_has_status + 4 * r.number, r.ack_status);
        ram_write32(param_count + 4 * r.number, u32(r.params));
    }
    const char* statuses[8] = {"none", "data", "complete", "acknowledged", "end", "error", "six", "seven"};
    for (u32 n = 0; n < 8; n++) {
        put_text(status_name_at(n), statuses[n]);
        ram_write32(status_names + 4 * n, status_name_at(n));
    }
    ram_write32(index_reg_ptr, 0x1f801800);
    ram_write32(reg1_ptr, 0x1f801801);
    ram_write32(reg2_ptr, 0x1f801802);
    ram_write32(reg3_ptr, 0x1f801803);
    ram_write32(com_delay_ptr, 0x1f801020);
    ram_write32(spu_regs_ptr, 0x1f801c00);
    ram_write32(delay_reg_ptr, 0x1f801018);
    ram_write32(dma_control_ptr, 0x1f8010f0);
    ram_write32(dma3_addr_ptr, 0x1f8010b0);
    ram_write32(dma3_block_ptr, 0x1f8010b4);
    ram_write32(dma3_channel_ptr, 0x1f8010b8);
    for (u32 i = 0; i < 5; i++) ram_write32(cause_table + 4 * i, case_labels[i]);
    ram_write32(volume_stamp, 0xffffffffu);  // no volume loaded yet
    library_texts();
}

// The test disc: a file of known bytes beside the README; made once.
struct LibDisc {
    std::string cue;
    std::vector<u8> iso;
    std::vector<u8> file;
    u32 file_lba = 0;
};

inline const LibDisc& lib_disc() {
    static const LibDisc disc = [] {
        LibDisc d;
        const std::string dir = test_temp_dir("cd_lib_disc");
        d.file.resize(2048 * 12);
        for (size_t i = 0; i < d.file.size(); i++) d.file[i] = u8(i * 7 + i / 2048 * 31 + 3);
        d.cue = dir + "/disc.cue";
        make_test_disc(dir, d.file, d.cue);
        d.iso = read_file_bytes(dir + "/disc.iso");
        for (size_t at = 0; at + 2048 <= d.iso.size(); at += 2048) {
            if (std::equal(d.file.begin(), d.file.begin() + 2048, d.iso.begin() + long(at))) {
                d.file_lba = u32(at / 2048);
                break;
            }
        }
        EXPECT_NE(d.file_lba, 0u);
        return d;
    }();
    return disc;
}

// On a reset machine: the interrupt library started and the library's game
// data laid out, the vertical blanks not paced to real time.
inline void library_ready(CpuContext* ctx) {
    turbo = 1;
    fast_forward = 1;
    intr_library_start(ctx);
    library_game_data();
}

// The machine before the library's start-up, the disc in the drive.
inline CpuContext* machine() {
    const LibDisc& disc = lib_disc();
    CpuContext* ctx = startup_reset();
    spu_fresh();
    disc_image_open(disc.cue);
    library_ready(ctx);
    return ctx;
}

// The machine after a successful cd_library_start.
inline CpuContext* started() {
    CpuContext* ctx = machine();
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);
    game_texts_seen.clear();
    return ctx;
}

inline std::vector<std::string> printed() { return {game_texts_seen.begin(), game_texts_seen.end()}; }

// Lets emulated time pass with every due event taken.
inline void time_passes(CpuContext* ctx, u64 cycles) {
    u64 end = ctx->cycles + cycles;
    while (ctx->cycles < end) {
        ctx->cycles = std::min(end, std::max(ctx->cycles + 1, ctx->deadline));
        check_events(ctx);
    }
}

inline u32 status_byte(u32 addr) { return ram_read8(addr); }
inline std::vector<u8> bytes_at(u32 addr, u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; i++) v[i] = ram_read8(addr + i);
    return v;
}

// A position in BCD for logical sector `lba`, written at `at`.
inline void put_position(u32 at, u32 lba) {
    u32 a = lba + 150;
    auto bcd = [](u32 v) { return u8(v / 10 * 16 + v % 10); };
    ram_write8(at, bcd(a / 4500));
    ram_write8(at + 1, bcd(a / 75 % 60));
    ram_write8(at + 2, bcd(a % 75));
    ram_write8(at + 3, 0);
}

}  // namespace cd_test
