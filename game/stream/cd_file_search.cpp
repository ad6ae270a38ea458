#include "game/stream/cd_file_search.h"

#include "game/startup/bios_stubs.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_reads.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 sector_bytes = 2048;
constexpr u32 buffer_end = search_buffer + sector_bytes;
constexpr u32 volume_sector = 16;
constexpr u32 identifier_bytes = 5;
constexpr u32 path_table_field = 140;  // location of the type-L path table
constexpr u32 name_compared = 12;
constexpr u32 deepest = 8;          // lookups that make a path too deep
constexpr u32 component_room = 31;  // characters of the 32-byte name buffer
constexpr u32 read_mode_double = 0x80;
constexpr u32 cmd_set_location = 2;

s32 level(CpuContext* ctx) { return s32(lw(ctx, debug_level)); }

u32 le32_at(CpuContext* ctx, u32 at) {
    return lbu(ctx, at) | lbu(ctx, at + 1) << 8 | lbu(ctx, at + 2) << 16 | lbu(ctx, at + 3) << 24;
}

}  // namespace

// The path's current name at sp + 16 (32 bytes); s0 the record, s1 the path,
// s2 the next path character, s3 the directory, s4 the lookups made.
FRAME_CHOSEN(cd_file_search, 80, s0, 48, s1, 52, s2, 56, s3, 60, s4, 64, ra, 72);

// a0 = file record to fill, a1 = path ("\DIR\NAME.EXT;1"). v0 = the matching
// entry of the directory table (the record filled from it), 0 when the file
// is not found. A path name of more than 31 characters is not found.
void cd_file_search(CpuContext* ctx) {
    prologue(ctx, cd_file_search_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 10);
    auto fail = [&] {
        set(ctx, v0, 0);
        epilogue(ctx, cd_file_search_frame);
        charge(ctx, 9);
    };
    if (lw(ctx, shell_open_count) != lw(ctx, volume_stamp)) {
        CALL(cd_volume_load, CHOSEN(0x80099b74));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) return fail();
        sw(ctx, volume_stamp, lw(ctx, shell_open_count));
        charge(ctx, 3);
    }
    charge(ctx, 4);
    if (lbu(ctx, ctx->r[s1]) != '\\') return fail();

    const u32 name = ctx->r[sp] + 16;
    set(ctx, s2, ctx->r[s1]);
    set(ctx, s3, 1);
    set(ctx, s4, 0);
    charge(ctx, 3);
    u32 copied = 0;
    for (;;) {
        copied = 0;
        u32 c = lbu(ctx, ctx->r[s2]);
        charge(ctx, 4);
        while (c != '\\' && c != 0 && copied < component_room) {
            sb(ctx, name + copied, c);
            copied++;
            set(ctx, s2, ctx->r[s2] + 1);
            c = lbu(ctx, ctx->r[s2]);
            charge(ctx, 6);
            loop_edge(ctx);
        }
        if (c != '\\' && c != 0) {
            // A name longer than the buffer: searched for as a directory not found.
            sb(ctx, name, 0);
            charge(ctx, 2);
            break;
        }
        if (c == 0) break;
        set(ctx, s2, ctx->r[s2] + 1);
        sb(ctx, name + copied, 0);
        move(ctx, a0, s3);
        set(ctx, a1, name);
        charge(ctx, 5);
        CALL(cd_dir_find, CHOSEN(0x80099c1c));
        move(ctx, s3, v0);
        charge(ctx, 3);
        if (ctx->r[v0] == 0xffffffffu) {
            sb(ctx, name, 0);
            charge(ctx, 2);
            break;
        }
        set(ctx, s4, ctx->r[s4] + 1);
        charge(ctx, 3);
        if (ctx->r[s4] == deepest) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
    if (ctx->r[s4] == deepest) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text_path_too_deep);
            move(ctx, a1, s1);
            move(ctx, a2, s4);
            charge(ctx, 3);
            CALL(bios_printf, CHOSEN(0x80099c8c));
        }
        return fail();
    }
    charge(ctx, 2);
    if (lbu(ctx, name) == 0) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text_dir_not_found);
            move(ctx, a1, s1);
            charge(ctx, 2);
            CALL(bios_printf, CHOSEN(0x80099cb8));
        }
        return fail();
    }
    sb(ctx, name + copied, 0);
    move(ctx, a0, s3);
    charge(ctx, 3);
    CALL(cd_dir_load, CHOSEN(0x80099cd8));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text_dir_unreadable);
            charge(ctx, 2);
            CALL(bios_printf, CHOSEN(0x80099cf4));
        }
        return fail();
    }
    charge(ctx, 3);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_search_trace);
        set(ctx, a1, ctx->r[sp] + 16);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x80099d14));
    }
    // s3 now walks the directory table, s4 counts its entries.
    set(ctx, s3, dir_table);
    set(ctx, s4, 0);
    charge(ctx, 2);
    bool found = false;
    for (;;) {
        charge(ctx, 3);
        if (lbu(ctx, ctx->r[s3] + file_name) == 0) break;
        set(ctx, a0, ctx->r[s3] + file_name);
        set(ctx, a1, ctx->r[sp] + 16);
        charge(ctx, 2);
        CALL(cd_name_match, CHOSEN(0x80099d48));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            found = true;
            break;
        }
        set(ctx, s3, ctx->r[s3] + file_record_bytes);
        set(ctx, s4, ctx->r[s4] + 1);
        charge(ctx, 4);
        if (ctx->r[s4] >= dir_entries) break;
        loop_edge(ctx);
    }
    if (!found) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text_file_not_found);
            set(ctx, a1, ctx->r[sp] + 16);
            charge(ctx, 2);
            CALL(bios_printf, CHOSEN(0x80099d88));
        }
        return fail();
    }
    charge(ctx, 3);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_found_trace);
        set(ctx, a1, ctx->r[sp] + 16);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x80099dac));
    }
    for (u32 k = 0; k < file_record_bytes; k += 4) sw(ctx, ctx->r[s0] + k, lw(ctx, ctx->r[s3] + k));
    move(ctx, v0, s3);
    epilogue(ctx, cd_file_search_frame);
    charge(ctx, 22);
}

FRAME_CHOSEN(cd_name_match, 24, ra, 16);

// a0, a1 = names: v0 = 1 when they agree in their first 12 characters.
void cd_name_match(CpuContext* ctx) {
    prologue(ctx, cd_name_match_frame);
    set(ctx, a2, name_compared);
    charge(ctx, 4);
    CALL(bios_strncmp, CHOSEN(0x80099e24));
    set(ctx, v0, ctx->r[v0] == 0 ? 1 : 0);
    epilogue(ctx, cd_name_match_frame);
    charge(ctx, 4);
}

// The fifth argument of a trace at sp + 16; s0 the record (first the path
// table's sector), s1 the directories read, s2 the entry filled.
FRAME_CHOSEN(cd_volume_load, 48, s0, 24, s1, 28, s2, 32, ra, 40);

// The primary volume descriptor (sector 16) and the first sector of the
// type-L path table read into the path table, at most 128 directories; a
// record that does not fit the sector ends it, a name of more than 31
// characters is cut. v0 = 1 loaded, 0 failed.
void cd_volume_load(CpuContext* ctx) {
    prologue(ctx, cd_volume_load_frame);
    auto fail = [&](u32 text, u32 ret) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text);
            charge(ctx, 2);
            kit::call(ctx, bios_printf_addr, bios_printf, ret);
        }
        set(ctx, v0, 0);
        epilogue(ctx, cd_volume_load_frame);
        charge(ctx, 6);
    };
    set(ctx, a0, 1);
    set(ctx, a1, volume_sector);
    set(ctx, a2, search_buffer);
    charge(ctx, 8);
    CALL(cd_search_read, CHOSEN(0x80099e58));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) return fail(text_volume_unreadable, CHOSEN_CALL(bios_printf, 0x80099e78));
    set(ctx, a0, search_buffer + 1);
    set(ctx, a1, standard_identifier);
    set(ctx, a2, identifier_bytes);
    charge(ctx, 4);
    CALL(bios_strncmp, CHOSEN(0x80099e98));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) return fail(text_not_iso, CHOSEN_CALL(bios_printf, 0x80099eb8));
    set(ctx, s0, le32_at(ctx, search_buffer + path_table_field));
    set(ctx, a0, 1);
    move(ctx, a1, s0);
    set(ctx, a2, search_buffer);
    charge(ctx, 10);
    CALL(cd_search_read, CHOSEN(0x80099ef0));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        move(ctx, a1, s0);
        return fail(text_path_table_unreadable, CHOSEN_CALL(bios_printf, 0x80099f10));
    }
    charge(ctx, 3);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_path_table_trace);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x80099f30));
    }
    set(ctx, s0, search_buffer);
    set(ctx, s1, 0);
    set(ctx, s2, path_table);
    charge(ctx, 3);
    for (;;) {
        const u32 p = ctx->r[s0];
        u32 length = lbu(ctx, p);
        charge(ctx, 3);
        // A record whose identifier runs past the sector ends the table.
        if (length == 0 || p + 8 + length > buffer_end) break;
        const u32 entry = ctx->r[s2];
        sw(ctx, entry, ctx->r[s1] + 1);
        sw(ctx, entry + path_parent, lbu(ctx, p + 6));
        sw(ctx, entry + path_sector, le32_at(ctx, p + 2));
        const u32 kept = length < path_name_room ? length : path_name_room - 1;
        set(ctx, a0, entry + path_name);
        set(ctx, a1, p + 8);
        set(ctx, a2, kept);
        charge(ctx, 20);
        CALL(bios_memcpy, CHOSEN(0x80099fb0));
        sb(ctx, ctx->r[s2] + path_name + kept, 0);
        charge(ctx, 5);
        if (level(ctx) >= 2) {
            set(ctx, a0, text_path_entry_trace);
            set(ctx, a1, lw(ctx, ctx->r[s2] + path_sector));
            set(ctx, a2, lw(ctx, ctx->r[s2]));
            set(ctx, a3, lw(ctx, ctx->r[s2] + path_parent));
            sw(ctx, ctx->r[sp] + 16, ctx->r[s2] + path_name);
            charge(ctx, 7);
            CALL(bios_printf, CHOSEN(0x80099ff0));
        }
        set(ctx, s0, ctx->r[s0] + 8 + length + (length & 1));
        set(ctx, s1, ctx->r[s1] + 1);
        set(ctx, s2, ctx->r[s2] + path_record_bytes);
        charge(ctx, 10);
        if (ctx->r[s1] >= path_entries || ctx->r[s0] >= buffer_end) break;
        loop_edge(ctx);
    }
    charge(ctx, 3);
    if (ctx->r[s1] < path_entries) sw(ctx, ctx->r[s2] + path_parent, 0);
    sw(ctx, cached_dir, 0);
    charge(ctx, 4);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_path_count_trace);
        move(ctx, a1, s1);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8009a0c8));
    }
    set(ctx, v0, 1);
    epilogue(ctx, cd_volume_load_frame);
    charge(ctx, 6);
}

// s0 the parent, s1 the name, s2 the position, s3 the entry.
FRAME_CHOSEN(cd_dir_find, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

// a0 = parent's index, a1 = name: v0 = the index of the directory of that
// name under that parent (whole names, case kept), -1 when there is none.
void cd_dir_find(CpuContext* ctx) {
    prologue(ctx, cd_dir_find_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, 0);
    set(ctx, s3, path_table);
    charge(ctx, 10);
    for (;;) {
        const u32 parent = lw(ctx, ctx->r[s3] + path_parent);
        charge(ctx, 3);
        if (parent == 0) break;
        charge(ctx, 2);
        if (parent == ctx->r[s0]) {
            move(ctx, a0, s1);
            set(ctx, a1, ctx->r[s3] + path_name);
            charge(ctx, 2);
            CALL(bios_strcmp, CHOSEN(0x8009a160));
            charge(ctx, 2);
            if (ctx->r[v0] == 0) {
                set(ctx, v0, ctx->r[s2] + 1);
                epilogue(ctx, cd_dir_find_frame);
                charge(ctx, 8);
                return;
            }
        }
        set(ctx, s2, ctx->r[s2] + 1);
        set(ctx, s3, ctx->r[s3] + path_record_bytes);
        charge(ctx, 4);
        if (ctx->r[s2] >= path_entries) break;
        loop_edge(ctx);
    }
    set(ctx, v0, 0xffffffffu);
    epilogue(ctx, cd_dir_find_frame);
    charge(ctx, 8);
}

// The fifth and sixth arguments of a trace at sp + 16 and sp + 20; s0 the
// directory, s1 the record, s2 the entries filled, s3 the entry.
FRAME_CHOSEN(cd_dir_load, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);

// a0 = directory index: the first sector of that directory read into the
// directory table, at most 64 entries; a record that does not fit the sector
// ends it, a name of more than 15 characters is cut. v0 = 1 when the table
// holds it, 0 when its sector could not be read.
void cd_dir_load(CpuContext* ctx) {
    prologue(ctx, cd_dir_load_frame);
    move(ctx, s0, a0);
    charge(ctx, 8);
    if (ctx->r[s0] == lw(ctx, cached_dir)) {
        set(ctx, v0, 1);
        epilogue(ctx, cd_dir_load_frame);
        charge(ctx, 7);
        return;
    }
    set(ctx, a0, 1);
    set(ctx, a1, lw(ctx, path_table + (ctx->r[s0] - 1) * path_record_bytes + path_sector));
    set(ctx, a2, search_buffer);
    charge(ctx, 9);
    CALL(cd_search_read, CHOSEN(0x8009a1f8));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        charge(ctx, 3);
        if (level(ctx) > 0) {
            set(ctx, a0, text_dir_read_failed);
            charge(ctx, 2);
            CALL(bios_printf, CHOSEN(0x8009a218));
        }
        set(ctx, v0, 0);
        epilogue(ctx, cd_dir_load_frame);
        charge(ctx, 7);
        return;
    }
    charge(ctx, 3);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_dir_read_trace);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8009a238));
    }
    set(ctx, s1, search_buffer);
    set(ctx, s2, 0);
    set(ctx, s3, dir_table);
    charge(ctx, 3);
    for (;;) {
        const u32 p = ctx->r[s1];
        const u32 length = lbu(ctx, p);
        charge(ctx, 3);
        if (length == 0) break;
        // A record that runs past the sector ends the directory.
        if (p + length > buffer_end || p + 33 > buffer_end) break;
        const u32 id_length = lbu(ctx, p + 32);
        charge(ctx, 4);
        if (p + 33 + id_length > buffer_end) break;
        sw(ctx, ctx->r[s3] + file_size, le32_at(ctx, p + 10));
        set(ctx, a0, le32_at(ctx, p + 2));
        move(ctx, a1, s3);
        charge(ctx, 16);
        CALL(cd_sector_to_pos, CHOSEN(0x8009a2a8));
        const u32 entry = ctx->r[s3];
        const u32 i = ctx->r[s2];
        charge(ctx, 3);
        if (i == 0) {
            sb(ctx, entry + file_name, lbu(ctx, name_self));
            sb(ctx, entry + file_name + 1, lbu(ctx, name_self + 1));
            charge(ctx, 5);
        } else if (i == 1) {
            for (u32 k = 0; k < 3; k++) sb(ctx, entry + file_name + k, lbu(ctx, name_parent + k));
            charge(ctx, 8);
        } else {
            const u32 kept = id_length < file_name_room ? id_length : file_name_room - 1;
            set(ctx, a0, entry + file_name);
            set(ctx, a1, ctx->r[s1] + 33);
            set(ctx, a2, kept);
            charge(ctx, 6);
            CALL(bios_memcpy, CHOSEN(0x8009a33c));
            sb(ctx, ctx->r[s3] + file_name + kept, 0);
            charge(ctx, 3);
        }
        charge(ctx, 3);
        if (level(ctx) >= 2) {
            const u32 e = ctx->r[s3];
            set(ctx, a0, text_dir_entry_trace);
            set(ctx, a1, lbu(ctx, e));
            set(ctx, a2, lbu(ctx, e + 1));
            set(ctx, a3, lbu(ctx, e + 2));
            sw(ctx, ctx->r[sp] + 16, lw(ctx, e + file_size));
            sw(ctx, ctx->r[sp] + 20, e + file_name);
            charge(ctx, 10);
            CALL(bios_printf, CHOSEN(0x8009a3a0));
        }
        set(ctx, s1, ctx->r[s1] + lbu(ctx, ctx->r[s1]));
        set(ctx, s2, ctx->r[s2] + 1);
        set(ctx, s3, ctx->r[s3] + file_record_bytes);
        charge(ctx, 8);
        if (ctx->r[s2] >= dir_entries || ctx->r[s1] >= buffer_end) break;
        loop_edge(ctx);
    }
    sw(ctx, cached_dir, ctx->r[s0]);
    charge(ctx, 4);
    if (ctx->r[s2] < dir_entries) sb(ctx, ctx->r[s3] + file_name, 0);
    charge(ctx, 3);
    if (level(ctx) >= 2) {
        set(ctx, a0, text_dir_count_trace);
        move(ctx, a1, s2);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8009a420));
    }
    set(ctx, v0, 1);
    epilogue(ctx, cd_dir_load_frame);
    charge(ctx, 7);
}

// The position at sp + 16; s0 the count, s1 the buffer.
FRAME_CHOSEN(cd_search_read, 40, s0, 24, s1, 28, ra, 32);

// a0 = sectors, a1 = first logical sector, a2 = buffer: read at double speed
// in 2,048-byte sectors and waited for. v0 = 1 read, 0 failed.
void cd_search_read(CpuContext* ctx) {
    prologue(ctx, cd_search_read_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    move(ctx, a0, a1);
    set(ctx, a1, ctx->r[sp] + 16);
    charge(ctx, 8);
    CALL(cd_sector_to_pos, CHOSEN(0x8009a460));
    set(ctx, a0, cmd_set_location);
    set(ctx, a1, ctx->r[sp] + 16);
    set(ctx, a2, 0);
    charge(ctx, 3);
    CALL(cd_command, CHOSEN(0x8009a474));
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    set(ctx, a2, read_mode_double);
    charge(ctx, 3);
    CALL(cd_read, CHOSEN(0x8009a488));
    set(ctx, a0, 0);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(cd_read_sync, CHOSEN(0x8009a498));
    set(ctx, v0, ctx->r[v0] == 0 ? 1 : 0);
    epilogue(ctx, cd_search_read_frame);
    charge(ctx, 6);
}
