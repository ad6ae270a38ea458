// Opening the disc archive and finding its files by name.
#include <string>

#include "game/engine/cd_error_fill.h"
#include "game/engine/cd_file.h"
#include "game/startup/bios_stubs.h"
#include "game/startup/vsync_wait.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_library.h"
#include "game/stream/cd_reads.h"
#include "runtime/log.h"

using namespace kit;
using namespace cd_archive;

u32 archive_directory_end;

// The file record of the CD-ROM library lives in the frame at sp+16: the
// position (BCD minute, second, sector and a byte) and the size at +4.
FRAME_CHOSEN(cd_archive_open, 48, ra, 44, s0, 40);
// The error rectangle's copy at sp+16.
FRAME_CHOSEN(cd_file_find, 40, ra, 32, s1, 28, s0, 24);

namespace {

constexpr u32 record = 16;             // from sp
constexpr u32 record_size = 20;
constexpr u32 sector_bytes = 2048;
constexpr u32 blank_pause = 100;       // vertical blanks between tries
constexpr u32 read_mode_directory = 0x80;
constexpr u32 end_marker = 0xff;
constexpr u32 entry_words = 8;         // offset and size after the name
constexpr u32 ram_end = 0x80200000;
constexpr u32 log_name_room = 64;

// The letters A-Z as their lower-case forms; every other byte as it is.
u32 fold(u32 c) { return c - 'A' < 26 ? c + 32 : c; }

// The first byte past the directory: the walk stops there.
u32 directory_end() {
    u32 end = archive_directory_end;
    return end < directory || end > ram_end ? ram_end : end;
}

// The walk over the directory for the name at s0, entry by entry from s1:
// true with t1 at the found entry's offset word; false at the 0xFF marker or
// when an entry would reach past the directory's end.
bool directory_walk(CpuContext* ctx) {
    const u32 end = directory_end();
    set(ctx, s1, directory);
    charge(ctx, 2);
    for (;;) {
        // The names up to their first difference or their common end.
        set(ctx, t0, 0);
        charge(ctx, 1);
        for (;;) {
            if (ctx->r[s1] + ctx->r[t0] >= end) return false;
            set(ctx, v0, fold(lbu(ctx, ctx->r[s0] + ctx->r[t0])));
            set(ctx, v1, fold(lbu(ctx, ctx->r[s1] + ctx->r[t0])));
            charge(ctx, 11);
            if (ctx->r[v0] != ctx->r[v1] || ctx->r[v0] == 0) break;
            set(ctx, t0, ctx->r[t0] + 1);
            charge(ctx, 1);
            loop_edge(ctx);
        }
        const bool matched = ctx->r[v0] == ctx->r[v1];
        if (!matched) {
            // On to the entry name's end.
            for (;;) {
                if (ctx->r[s1] + ctx->r[t0] >= end) return false;
                charge(ctx, 4);
                if (lbu(ctx, ctx->r[s1] + ctx->r[t0]) == 0) break;
                set(ctx, t0, ctx->r[t0] + 1);
                loop_edge(ctx);
            }
        }
        // t0 = the terminator's position; the two words follow the padding.
        set(ctx, t1, ctx->r[s1] + ((ctx->r[t0] + 4) & ~3u));
        charge(ctx, 3);
        if (ctx->r[t1] > end || end - ctx->r[t1] < entry_words) return false;
        if (matched) return true;
        set(ctx, s1, ctx->r[t1] + entry_words);
        charge(ctx, 6);
        if (ctx->r[s1] >= end || lbu(ctx, ctx->r[s1]) == end_marker) return false;
        loop_edge(ctx);
    }
}

// A hundred vertical blanks, vsync_wait(0) each, counted down in s0; the
// waits return to `ret`.
void blanks_pause(CpuContext* ctx, u32 ret) {
    set(ctx, s0, blank_pause);
    charge(ctx, 1);
    for (;;) {
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(vsync_wait, ret);
        set(ctx, s0, ctx->r[s0] - 1);
        charge(ctx, 3);
        if (ctx->r[s0] == 0) return;
        loop_edge(ctx);
    }
}

// A zero-terminated text of the game's, for a log line.
std::string text_at(CpuContext* ctx, u32 addr) {
    std::string s;
    for (u32 c; s.size() < log_name_room && (c = lbu(ctx, addr + u32(s.size()))) != 0;) s += char(c);
    return s;
}

}  // namespace

// a0 = a value kept in a word that nothing reads.
void cd_setting_store(CpuContext* ctx) {
    sw(ctx, setting, ctx->r[a0]);
    charge(ctx, 3);
}

// Brings the CD-ROM library up, reads the whole directory file into its
// buffer and notes the data file's first sector. It tries for ever, pausing
// 100 vertical blanks between tries: without the library or the two files
// the game cannot go on.
void cd_archive_open(CpuContext* ctx) {
    prologue(ctx, cd_archive_open_frame);
    sw(ctx, read_state, 0);
    set(ctx, a0, 0);
    charge(ctx, 6);
    CALL(cd_debug_level_set, CHOSEN(0x8006aefc));
    for (;;) {
        charge(ctx, 2);
        CALL(cd_library_start, CHOSEN(0x8006af04));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) break;
        set(ctx, a0, text_no_library);
        charge(ctx, 3);
        CALL(bios_printf, CHOSEN(0x8006af18));
        blanks_pause(ctx, CHOSEN_CALL(vsync_wait, 0x8006af24));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    // The directory file, with the library started again after each miss.
    for (;;) {
        set(ctx, a0, ctx->r[sp] + record);
        set(ctx, a1, text_hed_name);
        charge(ctx, 4);
        CALL(cd_file_search, CHOSEN(0x8006af48));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) break;
        for (;;) {
            charge(ctx, 2);
            CALL(cd_library_start, CHOSEN(0x8006af58));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) break;
            blanks_pause(ctx, CHOSEN_CALL(vsync_wait, 0x8006af6c));
            charge(ctx, 2);
            loop_edge(ctx);
        }
        blanks_pause(ctx, CHOSEN_CALL(vsync_wait, 0x8006af8c));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    set(ctx, a0, 2);  // set location
    set(ctx, a1, ctx->r[sp] + record);
    set(ctx, a2, 0);
    charge(ctx, 4);
    CALL(cd_command, CHOSEN(0x8006afb0));
    set(ctx, a0, (lw(ctx, ctx->r[sp] + record_size) + sector_bytes - 1) >> 11);
    set(ctx, a1, directory);
    set(ctx, a2, read_mode_directory);
    charge(ctx, 8);
    CALL(cd_read, CHOSEN(0x8006afd0));
    // The outcome of the read is not looked at.
    for (;;) {
        set(ctx, a0, 1);
        set(ctx, a1, 0);
        charge(ctx, 3);
        CALL(cd_read_sync, CHOSEN(0x8006afdc));
        charge(ctx, 2);
        if (s32(ctx->r[v0]) <= 0) break;
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(vsync_wait, CHOSEN(0x8006afec));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    // Where the directory ends, for the lookup's walk (the game keeps no note of it).
    const u32 directory_size = lw(ctx, ctx->r[sp] + record_size);
    archive_directory_end = directory_size < ram_end - directory ? directory + directory_size : ram_end;
    for (;;) {
        set(ctx, a0, ctx->r[sp] + record);
        set(ctx, a1, text_wad_name);
        charge(ctx, 4);
        CALL(cd_file_search, CHOSEN(0x8006b004));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) break;
        blanks_pause(ctx, CHOSEN_CALL(vsync_wait, 0x8006b018));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    set(ctx, a0, ctx->r[sp] + record);
    charge(ctx, 2);
    CALL(cd_pos_to_sector, CHOSEN(0x8006b034));
    sw(ctx, wad_sector, ctx->r[v0]);
    sw(ctx, read_failures, 0);
    epilogue(ctx, cd_archive_open_frame);
    charge(ctx, 6);
}

// a0 = a file name. Finds it in the directory, comparing the letters A-Z
// without regard to case and every other byte exactly, and records where the
// file lies for the read. v0 = its size rounded up to whole sectors: the
// buffer the read needs. A name that is not there fills the CD error
// rectangle with blue in both display buffers and gives 0, with lengths of 0,
// so a read that follows writes nothing. The walk ends at the directory's
// 0xFF marker and never passes the directory's end.
void cd_file_find(CpuContext* ctx) {
    prologue(ctx, cd_file_find_frame);
    move(ctx, s0, a0);
    sw(ctx, bytes_done, 0);
    set(ctx, a0, name_format);
    move(ctx, a1, s0);
    charge(ctx, 9);
    CALL(bios_printf, CHOSEN(0x8006b070));
    if (directory_walk(ctx)) {
        sw(ctx, file_offset, lw(ctx, ctx->r[t1]));
        set(ctx, v0, u32(s32(lw(ctx, ctx->r[t1] + 4) + sector_bytes - 1) / s32(sector_bytes)));
        sw(ctx, file_sectors, ctx->r[v0]);
        set(ctx, v0, ctx->r[v0] << 11);
        sw(ctx, file_rounded, ctx->r[v0]);
        sw(ctx, found_flag, 1);
        charge(ctx, 16);
        epilogue(ctx, cd_file_find_frame);
        charge(ctx, 5);
        return;
    }
    log_line(log_cd, "\"%s\" is not in the disc archive", text_at(ctx, ctx->r[s0]).c_str());
    cd_error_fill(ctx, 16, 0, 0, 255, CHOSEN_CALL(vram_fill_rect, 0x8006b1e8),
                  CHOSEN_CALL(vram_fill_rect, 0x8006b208));
    sw(ctx, file_sectors, 0);
    sw(ctx, file_rounded, 0);
    set(ctx, v0, 0);
    epilogue(ctx, cd_file_find_frame);
    charge(ctx, 8);
}
