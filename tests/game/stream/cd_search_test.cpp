// The file search on the real drive over disc images that xorriso made:
// nested folders to seven levels, identifiers of 12 and more characters, a
// folder of 70 files (more than its first sector holds), more than 128
// folders; and crafted images whose names and records do not fit the
// search's fields and sector.
#include <gtest/gtest.h>

#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "tests/game/stream/cd_lib_machine.h"
#include "tests/game/stream/stream_disc.h"

using namespace cd_test;

namespace {

constexpr u32 path_at = 0x80100000;
constexpr u32 record = 0x80100100;

std::string ram_string(u32 at) {
    std::string s;
    for (u8 c; (c = ram_read8(at)) != 0; at++) s += char(c);
    return s;
}

std::vector<u8> text_bytes(const std::string& s) { return {s.begin(), s.end()}; }

const StreamDisc& tree_disc() {
    static const StreamDisc disc = [] {
        StreamDiscSpec spec;
        spec.files["README.TXT"] = text_bytes("a test disc\n");
        spec.files["ABCDEFGH.TXT"] = text_bytes("twelve characters");
        spec.files["VERYLONGFILENAME_X.DAT"] = std::vector<u8>(3000, 0x4c);
        spec.files["L1/L2/L3/L4/L5/L6/DEEP6.TXT"] = text_bytes("six folders down");
        spec.files["L1/L2/L3/L4/L5/L6/L7/DEEP7.TXT"] = text_bytes("seven folders down");
        for (int i = 0; i < 70; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "BIG/F%02d.TXT", i);
            spec.files[name] = std::vector<u8>(size_t(i + 1), u8(i));
        }
        return stream_disc_make("cd_search_tree", spec);
    }();
    return disc;
}

CpuContext* search_machine(const StreamDisc& disc, s32 level) {
    CpuContext* ctx = startup_reset();
    spu_fresh();
    disc_image_open(disc.cue);
    library_ready(ctx);
    EXPECT_EQ(run(ctx, cd_library_start_addr), 1u);
    ram_write32(debug_level, u32(level));
    game_texts_seen.clear();
    return ctx;
}

u32 search(CpuContext* ctx, const std::string& path) {
    put_text(path_at, path);
    return run(ctx, cd_file_search_addr, record, path_at);
}

std::string all_printed() {
    std::string s;
    for (const std::string& line : printed()) s += line;
    return s;
}

size_t reads_traced() {
    size_t n = 0;
    for (const std::string& line : printed()) n += line == "> read\n";
    return n;
}

void expect_found(CpuContext* ctx, const StreamDisc& disc, const std::string& path, const std::string& file,
                  const std::string& stored_name) {
    SCOPED_TRACE(path);
    ram_write8(record + 3, 0x5a);
    const u32 found = search(ctx, path);
    ASSERT_NE(found, 0u);
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, record), disc.files.at(file).lsn);
    EXPECT_EQ(ram_read32(record + 4), disc.files.at(file).size);
    EXPECT_EQ(ram_string(record + 8), stored_name);
    EXPECT_EQ(bytes_at(record, 24), bytes_at(found, 24));  // byte +3 included
    EXPECT_EQ(disc.files.at(file).size, u32(disc.contents.at(file).size()));
}

}  // namespace

TEST(CdFileSearch, FindsFilesWherePositionsAndSizesAreTheListingsOwn) {
    const StreamDisc& disc = tree_disc();
    CpuContext* ctx = search_machine(disc, 1);
    expect_found(ctx, disc, "\\README.TXT;1", "README.TXT", "README.TXT;1");
    expect_found(ctx, disc, "\\L1\\L2\\L3\\L4\\L5\\L6\\DEEP6.TXT;1", "L1/L2/L3/L4/L5/L6/DEEP6.TXT", "DEEP6.TXT;1");
    // Twelve characters decide, whatever follows them.
    expect_found(ctx, disc, "\\ABCDEFGH.TXT;1", "ABCDEFGH.TXT", "ABCDEFGH.TXT;1");
    expect_found(ctx, disc, "\\ABCDEFGH.TXTXYZ", "ABCDEFGH.TXT", "ABCDEFGH.TXT;1");
    // An identifier longer than the record's name is cut to 15 characters.
    expect_found(ctx, disc, "\\VERYLONGFILENAME_X.DAT;1", "VERYLONGFILENAME_X.DAT", "VERYLONGFILENAM");
    expect_found(ctx, disc, "\\BIG\\F00.TXT;1", "BIG/F00.TXT", "F00.TXT;1");
    EXPECT_EQ(all_printed(), "");
    // The file the search returned is also the one read back.
    const DiscFile deep = disc.files.at("L1/L2/L3/L4/L5/L6/DEEP6.TXT");
    put_position(path_at, deep.lsn);
    ASSERT_EQ(run(ctx, cd_command_addr, 2, path_at, 0), 1u);
    ASSERT_EQ(run(ctx, cd_read_addr, 1, 0x80110000, 0x80), 1u);
    EXPECT_EQ(run(ctx, cd_read_sync_addr, 0, 0), 0u);
    EXPECT_EQ(bytes_at(0x80110000, deep.size), disc.contents.at("L1/L2/L3/L4/L5/L6/DEEP6.TXT"));
}

TEST(CdFileSearch, PathsThatFailSayWhyByLevel) {
    const StreamDisc& disc = tree_disc();
    struct Case {
        const char* path;
        std::string message;  // at level 1; "" none
    };
    const std::string long_name = "\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\README.TXT;1";
    const Case cases[] = {
        {"README.TXT;1", ""},
        {"\\", "dir of \\ not found\n"},
        {"\\L1\\", " not found\n"},
        {"\\NOPE\\README.TXT;1", "dir of \\NOPE\\README.TXT;1 not found\n"},
        {"\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\DEEP7.TXT;1", "path \\L1\\L2\\L3\\L4\\L5\\L6\\L7\\DEEP7.TXT;1: 8 levels\n"},
        {"\\README.TXT", "README.TXT not found\n"},  // the stored identifier keeps its ";1"
        {"\\ABCDEFGH.TX", "ABCDEFGH.TX not found\n"},
        {"\\BIG\\F69.TXT;1", "F69.TXT;1 not found\n"},  // past the folder's first sector
        {long_name.c_str(), "dir of " + long_name + " not found\n"},
    };
    for (s32 level : {0, 1}) {
        CpuContext* ctx = search_machine(disc, level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.path << " level " << level);
            game_texts_seen.clear();
            ram_write32(record, 0x11223344);
            EXPECT_EQ(search(ctx, c.path), 0u);
            EXPECT_EQ(ram_read32(record), 0x11223344u);
            EXPECT_EQ(all_printed(), level > 0 ? c.message : "");
        }
    }
}

TEST(CdFileSearch, TheTablesAreKeptUntilTheShellOpens) {
    const StreamDisc& disc = tree_disc();
    CpuContext* ctx = search_machine(disc, 2);
    ASSERT_NE(search(ctx, "\\BIG\\F01.TXT;1"), 0u);
    EXPECT_EQ(reads_traced(), 3u);  // volume descriptor, path table, folder
    game_texts_seen.clear();
    ASSERT_NE(search(ctx, "\\BIG\\F02.TXT;1"), 0u);
    EXPECT_EQ(reads_traced(), 0u);
    EXPECT_EQ(all_printed(), "search F02.TXT;1\nfound F02.TXT;1\n");
    game_texts_seen.clear();
    ASSERT_NE(search(ctx, "\\README.TXT;1"), 0u);
    EXPECT_EQ(reads_traced(), 1u);  // the root folder only
    // The shell opened and closed: everything read again.
    ram_write32(shell_open_count, ram_read32(shell_open_count) + 1);
    game_texts_seen.clear();
    ASSERT_NE(search(ctx, "\\README.TXT;1"), 0u);
    EXPECT_EQ(reads_traced(), 3u);
    EXPECT_EQ(ram_read32(volume_stamp), ram_read32(shell_open_count));
    // The path table as the disc has it: the root first, its own parent.
    EXPECT_EQ(ram_read32(path_table), 1u);
    EXPECT_EQ(ram_read32(path_table + path_parent), 1u);
    EXPECT_EQ(ram_string(path_table + path_name), "");
}

TEST(CdFileSearch, OnlyTheFirst128FoldersAreKnown) {
    static const StreamDisc disc = [] {
        StreamDiscSpec spec;
        for (int i = 0; i < 130; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "D%03d/X.TXT", i);
            spec.files[name] = text_bytes(name);
        }
        return stream_disc_make("cd_search_many", spec);
    }();
    CpuContext* ctx = search_machine(disc, 1);
    expect_found(ctx, disc, "\\D000\\X.TXT;1", "D000/X.TXT", "X.TXT;1");
    expect_found(ctx, disc, "\\D126\\X.TXT;1", "D126/X.TXT", "X.TXT;1");  // the root and 127 more
    game_texts_seen.clear();
    EXPECT_EQ(search(ctx, "\\D127\\X.TXT;1"), 0u);
    EXPECT_EQ(all_printed(), "dir of \\D127\\X.TXT;1 not found\n");
    EXPECT_EQ(ram_read32(path_table + 127 * path_record_bytes), 128u);
}

namespace {

void put_le32(std::vector<u8>& v, size_t at, u32 x) {
    for (int i = 0; i < 4; i++) v[at + i] = u8(x >> (8 * i));
}

// A path record at p: identifier length, first sector, parent, identifier.
size_t path_record(std::vector<u8>& s, size_t p, const std::string& id, u32 sector, u8 parent) {
    s[p] = u8(id.size());
    put_le32(s, p + 2, sector);
    s[p + 6] = parent;
    for (size_t i = 0; i < id.size() && p + 8 + i < s.size(); i++) s[p + 8 + i] = u8(id[i]);
    return p + 8 + id.size() + (id.size() & 1);
}

// A directory record of length r at p: first sector, size, identifier.
size_t dir_record(std::vector<u8>& s, size_t p, size_t r, const std::string& id, u32 sector, u32 size) {
    s[p] = u8(r);
    put_le32(s, p + 2, sector);
    put_le32(s, p + 10, size);
    if (p + 32 < s.size()) s[p + 32] = u8(id.size());
    for (size_t i = 0; i < id.size() && p + 33 + i < s.size(); i++) s[p + 33 + i] = u8(id[i]);
    return p + r;
}

const std::string long_folder = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";  // 40 characters

// The volume's path table replaced by PT.BIN: the root, CRAFT and CRAFT2
// (their first sectors DIR.BIN and DIR2.BIN), 50 fillers, a folder of 40
// characters (the root's sector again) and a record that runs past the
// sector's end. DIR.BIN: a file identifier of 22 characters and then 62
// records of 31 bytes; DIR2.BIN: a file, records of 254 bytes and a last one
// that runs past the sector's end.
const StreamDisc& crafted_disc() {
    static const StreamDisc disc = [] {
        StreamDiscSpec spec;
        spec.files["README.TXT"] = text_bytes("crafted\n");
        for (const char* f : {"PT.BIN", "DIR.BIN", "DIR2.BIN"}) spec.files[f] = std::vector<u8>(2048, 0);
        spec.patch = [](std::vector<u8>& iso, const std::map<std::string, DiscFile>& files) {
            const u32 root = u32(iso[16 * 2048 + 158] | iso[16 * 2048 + 159] << 8 | iso[16 * 2048 + 160] << 16);
            const u32 readme = files.at("README.TXT").lsn;
            std::vector<u8> pt(2048, 0), d1(2048, 0), d2(2048, 0);
            size_t p = path_record(pt, 0, std::string(1, '\0'), root, 1);
            p = path_record(pt, p, "CRAFT", files.at("DIR.BIN").lsn, 1);
            p = path_record(pt, p, "CRAFT2", files.at("DIR2.BIN").lsn, 1);
            for (int i = 0; i < 50; i++) p = path_record(pt, p, "FILLER" + std::string(22, 'X') + char('A' + i % 26) + char('A' + i / 26), root, 1);
            p = path_record(pt, p, long_folder, root, 1);
            path_record(pt, p, std::string(100, 'Q'), root, 1);

            p = dir_record(d1, 0, 34, std::string(1, '\0'), files.at("DIR.BIN").lsn, 2048);
            p = dir_record(d1, p, 34, std::string(1, '\1'), root, 2048);
            p = dir_record(d1, p, 56, "ABCDEFGHIJKLMNOPQRST;1", readme, 8);
            for (int i = 0; i < 62; i++) p = dir_record(d1, p, 31, "", readme, u32(i));

            p = dir_record(d2, 0, 34, std::string(1, '\0'), files.at("DIR2.BIN").lsn, 2048);
            p = dir_record(d2, p, 34, std::string(1, '\1'), root, 2048);
            p = dir_record(d2, p, 40, "A.TXT;1", readme, 8);
            while (p + 254 < 2048 - 40) p = dir_record(d2, p, 254, "PADDING;1", readme, 1);
            dir_record(d2, p, 200, "LAST.TXT;1", readme, 8);

            std::copy(pt.begin(), pt.end(), iso.begin() + long(files.at("PT.BIN").lsn) * 2048);
            std::copy(d1.begin(), d1.end(), iso.begin() + long(files.at("DIR.BIN").lsn) * 2048);
            std::copy(d2.begin(), d2.end(), iso.begin() + long(files.at("DIR2.BIN").lsn) * 2048);
            put_le32(iso, 16 * 2048 + 140, files.at("PT.BIN").lsn);
        };
        return stream_disc_make("cd_search_crafted", spec);
    }();
    return disc;
}

}  // namespace

TEST(CdFileSearch, APathTableRecordThatDoesNotFitIsCutOrEndsTheTable) {
    const StreamDisc& disc = crafted_disc();
    CpuContext* ctx = search_machine(disc, 1);
    for (u32 a = path_table; a < search_buffer; a += 4) ram_write32(a, 0xeeeeeeee);
    // A folder name longer than the buffer is not searched for.
    EXPECT_EQ(search(ctx, "\\" + long_folder + "\\README.TXT;1"), 0u);
    EXPECT_EQ(all_printed(), "dir of \\" + long_folder + "\\README.TXT;1 not found\n");
    // The folder's stored name is its first 31 characters, found as such.
    expect_found(ctx, disc, "\\" + long_folder.substr(0, 31) + "\\README.TXT;1", "README.TXT", "README.TXT;1");
    const u32 last = path_table + 53 * path_record_bytes;
    EXPECT_EQ(ram_read32(last), 54u);
    EXPECT_EQ(ram_string(last + path_name), long_folder.substr(0, 31));
    // The record past the sector's end is not taken; the entry after the last
    // holds the end mark and nothing else was written there.
    const u32 after = last + path_record_bytes;
    EXPECT_EQ(ram_read32(after), 0xeeeeeeeeu);
    EXPECT_EQ(ram_read32(after + path_parent), 0u);
    EXPECT_EQ(ram_read32(after + path_sector), 0xeeeeeeeeu);
    EXPECT_EQ(ram_read32(after + path_name), 0xeeeeeeeeu);
}

TEST(CdFileSearch, DirectoryRecordsBeyondSixtyFourOrPastTheSectorAreNotTaken) {
    const StreamDisc& disc = crafted_disc();
    CpuContext* ctx = search_machine(disc, 1);
    ram_write32(search_buffer + 2048, 0x12345678);
    // A file identifier of 22 characters, cut to 15, matched on 12.
    const u32 found = search(ctx, "\\CRAFT\\ABCDEFGHIJKL");
    ASSERT_NE(found, 0u);
    EXPECT_EQ(ram_string(record + 8), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, record), disc.files.at("README.TXT").lsn);
    // 65 records, 64 entries: the path table right after the entries intact.
    EXPECT_EQ(ram_read32(dir_table + 63 * file_record_bytes + file_size), 60u);
    EXPECT_EQ(ram_read32(path_table), 1u);
    EXPECT_EQ(ram_read32(path_table + path_parent), 1u);
    EXPECT_EQ(ram_read32(path_table + 4 * path_record_bytes), 5u);  // the first filler
    // A record running past the sector's end ends the folder.
    expect_found(ctx, disc, "\\CRAFT2\\A.TXT;1", "README.TXT", "A.TXT;1");
    game_texts_seen.clear();
    EXPECT_EQ(search(ctx, "\\CRAFT2\\LAST.TXT;1"), 0u);
    EXPECT_EQ(all_printed(), "LAST.TXT;1 not found\n");
    EXPECT_EQ(ram_read32(search_buffer + 2048), 0x12345678u);
}
