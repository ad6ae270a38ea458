#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/log.h"
#include "runtime/memory_card.h"
#include "tests/runtime/bios_test_machine.h"

namespace {

constexpr u32 name_addr = 0x80010000;
constexpr u32 buf = 0x80020000;
constexpr u32 refused = 0xFFFFFFFF;
constexpr u32 create_blocks(u32 n) { return (n << 16) | 0x200; }

struct CardFiles {
    std::string dir;
    std::string path(int port) const { return dir + (port ? "/card2.mcr" : "/card1.mcr"); }
};

CardFiles cards_on_disk(const std::string& name) {
    CardFiles f{test_temp_dir(name)};
    card_load(memory_card(0), f.path(0));
    card_load(memory_card(1), f.path(1));
    return f;
}

std::vector<u8> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

MemoryCard card_from_disk(const std::string& path) {
    MemoryCard card;
    card_load(card, path);
    return card;
}

u32 open_file(CpuContext* ctx, const std::string& name, u32 mode) {
    put_string(name_addr, name);
    return bios_call(ctx, 0xB0, 0x32, name_addr, mode);
}

u32 by_name(CpuContext* ctx, u32 function, const std::string& name, u32 a1 = 0) {
    put_string(name_addr, name);
    return bios_call(ctx, 0xB0, function, name_addr, a1);
}

}  // namespace

TEST(BiosFiles, CreateWriteSeekReadAndClose) {
    CpuContext* ctx = bios_test_reset();
    CardFiles files = cards_on_disk("bios_files_rw");

    EXPECT_EQ(open_file(ctx, "bu10:BASLUS-00000DREAD", create_blocks(3)), 2u);
    EXPECT_EQ(open_file(ctx, "bu10:BASLUS-00000DREAD", create_blocks(3)), refused);  // the name exists
    CardDirEntry e;
    ASSERT_TRUE(card_find_file(card_from_disk(files.path(1)), "BASLUS-00000DREAD", &e));  // on disk at once
    EXPECT_EQ(e.size, 0x6000u);
    EXPECT_FALSE(card_find_file(card_from_disk(files.path(0)), "BASLUS-00000DREAD", nullptr));

    put_string(buf, "HELLO");
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, 2, buf, 5), 5u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x33, 2, 0x2000, 0), 0x2000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, 2, buf, 3), 3u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x33, 2, 2, 1), 0x2005u);  // relative
    std::vector<u8> disk = file_bytes(files.path(1));
    EXPECT_EQ(std::string(disk.begin() + 8192, disk.begin() + 8197), "HELLO");
    EXPECT_EQ(std::string(disk.begin() + 2 * 8192, disk.begin() + 2 * 8192 + 3), "HEL");

    EXPECT_EQ(open_file(ctx, "bu10:BASLUS-00000DREAD", 1), 3u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x33, 3, 0x1FFE, 2), 0x1FFEu);  // any other "how" is absolute
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x34, 3, buf + 0x100, 5), 5u);
    EXPECT_EQ(ram_read8(buf + 0x102), 'H');  // read across the block boundary
    EXPECT_EQ(ram_read8(buf + 0x104), 'L');
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x33, 3, 0x6000, 0), 0x6000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x34, 3, buf, 10), 0u);  // nothing past the size

    EXPECT_EQ(bios_call(ctx, 0xB0, 0x36, 3), 3u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x36, 3), refused);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x36, 16), refused);
    EXPECT_TRUE(bios_card_busy());  // handle 2 is still open
    bios_call(ctx, 0xB0, 0x36, 2);
    EXPECT_FALSE(bios_card_busy());
}

TEST(BiosFiles, ReadsStopAtTheFileSize) {
    CpuContext* ctx = bios_test_reset();
    cards_on_disk("bios_files_size");
    u32 h = open_file(ctx, "bu00:ONE", create_blocks(1));
    ASSERT_EQ(h, 2u);
    bios_call(ctx, 0xB0, 0x33, h, 0x1000, 0);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x34, h, buf, 0x3000), 0x1000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, h, buf, 1), 0u);
}

TEST(BiosFiles, RefusedHandlesAndNames) {
    CpuContext* ctx = bios_test_reset();
    cards_on_disk("bios_files_refused");
    for (u32 h : {0u, 1u, 5u, 16u, 0xFFFFFFFFu}) {
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x34, h, buf, 4), refused) << h;
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x33, h, 4, 0), refused) << h;
        if (h != 1) {
            EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, h, buf, 4), refused) << h;
        }
    }
    EXPECT_EQ(open_file(ctx, "bu00:MISSING", 1), refused);
    EXPECT_EQ(open_file(ctx, "bu00:FULL", create_blocks(16)), refused);
    EXPECT_EQ(open_file(ctx, "bu00", create_blocks(1)), refused);

    u32 saved_mask = log_mask;
    log_mask |= 1u << log_bios;
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_file(ctx, "cdrom:\\KZRT_417.26;1", 1), refused);
    std::string log = testing::internal::GetCapturedStderr();
    log_mask = saved_mask;
    EXPECT_NE(log.find("open(cdrom:\\KZRT_417.26;1): only memory card files are supported"), std::string::npos)
        << log;
}

TEST(BiosFiles, FourteenHandlesAtMost) {
    CpuContext* ctx = bios_test_reset();
    cards_on_disk("bios_files_handles");
    ASSERT_EQ(open_file(ctx, "bu00:F", create_blocks(1)), 2u);
    for (u32 i = 3; i < 16; i++) EXPECT_EQ(open_file(ctx, "bu00:F", 1), i);
    EXPECT_EQ(open_file(ctx, "bu00:F", 1), refused);
    bios_call(ctx, 0xB0, 0x36, 7);
    EXPECT_EQ(open_file(ctx, "bu00:F", 1), 7u);
}

// Writing nothing still writes the card file, so that disk and card agree.
TEST(BiosFiles, EmptyWriteRewritesTheImage) {
    CpuContext* ctx = bios_test_reset();
    CardFiles files = cards_on_disk("bios_files_empty_write");
    u32 h = open_file(ctx, "bu00:F", create_blocks(1) | 0x8000);
    std::filesystem::resize_file(files.path(0), 10);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, h, buf, 0), 0u);
    EXPECT_EQ(file_bytes(files.path(0)).size(), card_image_size);
    ASSERT_EQ(bios.card_events.size(), 2u);  // an asynchronous handle reports the write
    EXPECT_EQ(bios.card_events[0], 0xF4000001 | 0x0004ull << 32);
}

TEST(BiosFiles, DirectorySearchWithWildcards) {
    CpuContext* ctx = bios_test_reset();
    cards_on_disk("bios_files_search");
    for (const char* name : {"ABCDEF", "AB", "XYZ", "ABCD"}) {
        u32 h = open_file(ctx, std::string("bu00:") + name, create_blocks(name[1] == 'Y' ? 2 : 1));
        bios_call(ctx, 0xB0, 0x36, h);
    }
    struct Case {
        const char* pattern;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"bu00:", {"ABCDEF", "AB", "XYZ", "ABCD"}},
        {"bu00:A?C*", {"ABCDEF", "ABCD"}},
        {"bu00:AB", {"AB"}},
        {"bu00:AB?", {}},
        {"bu00:*ZZZ", {"ABCDEF", "AB", "XYZ", "ABCD"}},  // '*' takes the rest, whatever follows it
        {"bu10:", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (u32 r = by_name(ctx, 0x42, c.pattern, buf); r; r = bios_call(ctx, 0xB0, 0x43, buf)) {
            EXPECT_EQ(r, buf);
            found.push_back(get_string(buf));
        }
        EXPECT_EQ(found, c.found) << c.pattern;
    }

    ASSERT_EQ(by_name(ctx, 0x42, "bu00:X*", buf), buf);
    const u32 words[] = {0x50, 0x4000, 0, 3, 0};
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(ram_read32(buf + 20 + 4 * i), words[i]) << i;
    for (u32 i = 3; i < 20; i++) EXPECT_EQ(ram_read8(buf + i), 0) << i;

    EXPECT_EQ(by_name(ctx, 0x42, "cdrom:", buf + 0x100), 0u);  // refused: the search goes on as it was
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x43, buf), 0u);
}

TEST(BiosFiles, DeleteAndFormatReachTheDisk) {
    CpuContext* ctx = bios_test_reset();
    CardFiles files = cards_on_disk("bios_files_delete");
    bios_call(ctx, 0xB0, 0x36, open_file(ctx, "bu00:KEEP", create_blocks(1)));
    bios_call(ctx, 0xB0, 0x36, open_file(ctx, "bu00:GONE", create_blocks(2)));
    EXPECT_EQ(by_name(ctx, 0x45, "bu00:GONE"), 1u);
    EXPECT_EQ(by_name(ctx, 0x45, "bu00:GONE"), 0u);
    EXPECT_EQ(by_name(ctx, 0x45, "GONE"), 0u);
    MemoryCard disk = card_from_disk(files.path(0));
    EXPECT_TRUE(card_find_file(disk, "KEEP", nullptr));
    EXPECT_FALSE(card_find_file(disk, "GONE", nullptr));

    EXPECT_EQ(by_name(ctx, 0x41, "bu0"), 0u);
    EXPECT_EQ(by_name(ctx, 0x41, "bu00:"), 1u);
    EXPECT_TRUE(card_list_directory(card_from_disk(files.path(0))).empty());
}

TEST(BiosFiles, RawFramesAndCardStatus) {
    CpuContext* ctx = bios_test_reset();
    CardFiles files = cards_on_disk("bios_files_frames");
    for (u32 i = 0; i < 128; i++) ram_write8(buf + i, u8(0x80 + i));
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x4E, 0x10, 700, buf), 1u);
    EXPECT_EQ(file_bytes(files.path(1))[700 * 128 + 1], 0x81);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x4F, 0xFFFFFF10, 700, buf + 0x200), 1u);  // only bit 4 names the port
    EXPECT_EQ(ram_read8(buf + 0x27F), 0xFF);

    ram_write32(buf + 0x400, 0x12345678);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x4F, 0x00, 1024, buf + 0x400), 1u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x4E, 0x00, 1024, buf), 1u);
    EXPECT_EQ(ram_read32(buf + 0x400), 0x12345678u);

    memory_card(1).path.clear();  // no card in port 1
    EXPECT_EQ(bios_call(ctx, 0xA0, 0xAB, 0x10), 1u);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0xAC, 0x00), 1u);

    const u32 specs[] = {0x0004, 0x0004, 0x8000, 0x8000, 0x0100, 0x0004};
    ASSERT_EQ(bios.card_events.size(), 12u);
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(bios.card_events[2 * i], 0xF4000001 | u64(specs[i]) << 32) << i;
        EXPECT_EQ(bios.card_events[2 * i + 1], 0xF0000011 | u64(specs[i]) << 32) << i;
    }
}
