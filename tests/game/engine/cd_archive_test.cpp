// Opening the disc archive over a scripted CD-ROM library, and finding files
// in a directory the test lays out: name folding, sizes, the end marker, names
// that are not there and directories that end without their marker.
#include <gtest/gtest.h>

#include "game/engine/cd_file.h"
#include "tests/game/engine/archive_fixture.h"
#include "tests/game/engine/engine_doubles.h"

namespace {

using namespace archive;
using namespace doubles;

constexpr u32 record = 0x801fff00 - 48 + 16;  // in cd_archive_open's frame

struct ArchiveMachine {
    CdScript cd;
    std::vector<Fill> fills;
    CpuContext* ctx = startup_reset();
    ArchiveMachine() {
        game_data();
        cd_script_install(cd);
        fills_record(vram_fill_rect, fills);
        quiet({vsync_wait, bios_printf});
    }
};

// The targets of the calls recorded, in order.
std::vector<u32> targets() {
    std::vector<u32> t;
    for (auto [target, ra] : call_trace_returns()) t.push_back(target);
    return t;
}

std::vector<u32> repeat(u32 target, int n) { return std::vector<u32>(size_t(n), target); }

std::vector<u32> operator+(std::vector<u32> a, const std::vector<u32>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(CdArchiveOpen, ReadsTheDirectoryAndNotesTheDataFilesSector) {
    ArchiveMachine m;
    m.cd.found_size = 4097;  // three sectors
    m.cd.sectors = {21};
    ram_write32(read_state, 2);
    ram_write32(read_failures, 3);
    call_trace_start();
    run(m.ctx, cd_archive_open_addr);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(cd_archive_open_addr, test_return),
                                traced_call(cd_debug_level_set, 0x8006aefc, {0}),
                                traced_call(cd_library_start, 0x8006af04),
                                traced_call(cd_file_search, 0x8006af48, {record, text_hed_name}),
                                traced_call(cd_command, 0x8006afb0, {2, record, 0}),
                                traced_call(cd_read, 0x8006afd0, {3, directory, 0x80}),
                                traced_call(cd_read_sync, 0x8006afdc, {1, 0}),
                                traced_call(cd_file_search, 0x8006b004, {record, text_wad_name}),
                                traced_call(cd_pos_to_sector, 0x8006b034, {record}),
                            }));
    EXPECT_EQ(ram_read32(wad_sector), 21u);
    EXPECT_EQ(ram_read32(read_state), 0u);
    EXPECT_EQ(ram_read32(read_failures), 0u);
    EXPECT_EQ(archive_directory_end, directory + 4097);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(CdArchiveOpen, EveryStepIsRetriedWithPausesOfAHundredBlanks) {
    ArchiveMachine m;
    // The library fails twice at first; the directory file is missed once,
    // after which the library fails once more; the read takes two more polls;
    // the data file is missed twice.
    m.cd.starts = {0, 0, 1, 0, 1};
    m.cd.searches = {0, 1, 0, 0, 1};
    m.cd.polls = {2, 1, 0};
    call_trace_start();
    run(m.ctx, cd_archive_open_addr);
    std::vector<u32> expected = std::vector<u32>{cd_archive_open_addr, cd_debug_level_set} +
                                std::vector<u32>{cd_library_start, bios_printf} + repeat(vsync_wait, 100) +
                                std::vector<u32>{cd_library_start, bios_printf} + repeat(vsync_wait, 100) +
                                std::vector<u32>{cd_library_start, cd_file_search, cd_library_start} +
                                repeat(vsync_wait, 100) + std::vector<u32>{cd_library_start} +
                                repeat(vsync_wait, 100) + std::vector<u32>{cd_file_search, cd_command, cd_read} +
                                std::vector<u32>{cd_read_sync, vsync_wait, cd_read_sync, vsync_wait, cd_read_sync} +
                                std::vector<u32>{cd_file_search} + repeat(vsync_wait, 100) +
                                std::vector<u32>{cd_file_search} + repeat(vsync_wait, 100) +
                                std::vector<u32>{cd_file_search, cd_pos_to_sector};
    EXPECT_EQ(targets(), expected);
    // Each pause returns to its own place.
    std::vector<u32> pause_returns;
    for (auto [target, ra] : call_trace_returns())
        if (target == vsync_wait && (pause_returns.empty() || pause_returns.back() != ra)) pause_returns.push_back(ra);
    EXPECT_EQ(pause_returns, (std::vector<u32>{0x8006af24, 0x8006af6c, 0x8006af8c, 0x8006afec, 0x8006b018}));
    // The message goes out only for the first loop's failures; every pause is
    // vsync_wait(0).
    for (const TracedCall& c : call_trace()) {
        if (c.target == bios_printf) {
            EXPECT_EQ(c.a[0], text_no_library);
        }
        if (c.target == vsync_wait) {
            EXPECT_EQ(c.a[0], 0u);
        }
    }
}

TEST(CdFileFind, NamesAreFoldedForTheLettersOnlyAndMatchWhole) {
    const std::vector<File> files = {
        {"ABC", 0x0000, std::vector<u8>(10)},     {"ABCDE", 0x0800, std::vector<u8>(20)},
        {"A_B.DAT", 0x1000, std::vector<u8>(30)}, {"\xc1Z", 0x1800, std::vector<u8>(40)},
        {"LAST.BIN", 0x2000, std::vector<u8>(50)},
    };
    struct Case {
        const char* name;
        u32 offset;  // of the entry found; 0xffffffff: none
    };
    const Case cases[] = {
        {"abc", 0x0000},      {"AbC", 0x0000},      {"ABCD", 0xffffffff}, {"ABCDE", 0x0800},
        {"abcdef", 0xffffffff}, {"AB", 0xffffffff}, {"a_b.dat", 0x1000},  {"a-b.dat", 0xffffffff},
        {"\xc1z", 0x1800},    {"\xe1z", 0xffffffff}, {"last.bin", 0x2000}, {"", 0xffffffff},
        {"GHOST", 0xffffffff},
    };
    for (const Case& c : cases) {
        ArchiveMachine m;
        std::vector<u8> dir = directory_bytes(files);
        // Past the marker: an entry that must never be looked at.
        std::vector<u8> ghost = directory_bytes({{"GHOST", 0x7000, std::vector<u8>(1)}});
        dir.insert(dir.end(), ghost.begin(), ghost.end());
        directory_put(dir);
        put_text(0x80100000, c.name);
        ram_write32(bytes_done, 77);
        u32 result = run(m.ctx, cd_file_find_addr, 0x80100000);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ram_read32(bytes_done), 0u);
        if (c.offset == 0xffffffff) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(m.fills.size(), 2u);
        } else {
            EXPECT_EQ(result, 2048u);
            EXPECT_EQ(ram_read32(file_offset), c.offset);
            EXPECT_EQ(ram_read32(found_flag), 1u);
            EXPECT_TRUE(m.fills.empty());
        }
    }
}

TEST(CdFileFind, SizesBecomeWholeSectors) {
    struct Case {
        u32 size, sectors;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2048, 1}, {2049, 2}, {0x7ffff800, 0xfffff}};
    for (const Case& c : cases) {
        ArchiveMachine m;
        std::vector<u8> dir = directory_bytes({{"F", 0x1234, {}}});
        for (int b = 0; b < 4; b++) dir[8 + b] = u8(c.size >> (8 * b));  // the size word after "F", padding, offset
        directory_put(dir);
        put_text(0x80100000, "f");
        EXPECT_EQ(run(m.ctx, cd_file_find_addr, 0x80100000), c.sectors * 2048) << c.size;
        EXPECT_EQ(ram_read32(file_sectors), c.sectors) << c.size;
        EXPECT_EQ(ram_read32(file_rounded), c.sectors * 2048) << c.size;
        EXPECT_EQ(ram_read32(file_offset), 0x1234u) << c.size;
    }
}

TEST(CdFileFind, EveryPaddingAndTheEntryBeforeTheMarker) {
    // Names of 1 to 12 characters: the offset and size words lie after 3, 2, 1
    // or 0 bytes of padding.
    std::vector<File> files;
    for (u32 n = 1; n <= 12; n++) files.push_back({std::string(n, char('A' + n)), n * 0x1000, std::vector<u8>(n)});
    for (const File& f : files) {
        ArchiveMachine m;
        std::vector<u8> dir = directory_bytes(files);
        directory_put(dir);
        put_text(0x80100000, f.name);
        call_trace_start();
        EXPECT_EQ(run(m.ctx, cd_file_find_addr, 0x80100000), 2048u) << f.name;
        EXPECT_EQ(ram_read32(file_offset), f.offset) << f.name;
        EXPECT_EQ(call_trace()[1], traced_call(bios_printf, 0x8006b070, {name_format, 0x80100000}));
    }
}

TEST(CdFileFind, ANameNotThereShowsBlueLogsItAndLeavesNothingToRead) {
    ArchiveMachine m;
    std::vector<u8> dir = directory_bytes({{"ONE", 0, std::vector<u8>(5000)}});
    directory_put(dir);
    put_text(0x80100000, "two.dat");
    ram_write32(file_sectors, 3);
    ram_write32(file_rounded, 6144);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(m.ctx, cd_file_find_addr, 0x80100000), 0u);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"two.dat\" is not in the disc archive"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(m.fills, (std::vector<Fill>{{8, 216, 16, 8, 0, 0, 255}, {8, 472, 16, 8, 0, 0, 255}}));
    EXPECT_EQ(ram_read32(file_sectors), 0u);
    EXPECT_EQ(ram_read32(file_rounded), 0u);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(CdFileFind, TheWalkNeverPassesTheDirectorysEnd) {
    // RAM holds a directory without its marker whose last entry is the one
    // asked for; the directory as read ends before that entry, inside its
    // name, or inside its words.
    const std::vector<u8> full = directory_bytes({{"ONE", 0, {}}, {"WANTED", 0x800, std::vector<u8>(9)}}, false);
    struct Case {
        const char* what;
        u32 size;
        u32 result;
    };
    const Case cases[] = {
        {"the whole directory", u32(full.size()), 2048},
        {"an empty directory", 0, 0},
        {"ending before the entry", 12, 0},
        {"ending inside its name", 12 + 4, 0},
        {"ending inside its words", u32(full.size()) - 4, 0},
    };
    for (const Case& c : cases) {
        ArchiveMachine m;
        directory_put(full, c.size);
        put_text(0x80100000, "wanted");
        EXPECT_EQ(run(m.ctx, cd_file_find_addr, 0x80100000), c.result) << c.what;
        EXPECT_EQ(m.fills.size(), c.result ? 0u : 2u) << c.what;
    }
}

TEST(CdFileFind, BeforeTheArchiveIsOpenTheWalkEndsAtTheEndOfRam) {
    // Zeros after a directory without its marker: empty entries all the way.
    ArchiveMachine m;
    directory_put(directory_bytes({{"ONE", 0, {}}}, false));
    archive_directory_end = 0;
    put_text(0x80100000, "two");
    EXPECT_EQ(run(m.ctx, cd_file_find_addr, 0x80100000), 0u);
    EXPECT_EQ(m.fills.size(), 2u);
}
