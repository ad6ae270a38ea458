#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/disc_image.h"
#include "replacements/texture_archive.h"
#include "tests/game/stream/stream_disc.h"

namespace {

void put32(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 4; i++) b.push_back(u8(v >> (8 * i)));
}

// A directory entry: the name, its 0 byte, zeros to a multiple of 4, offset, size.
void entry(std::vector<u8>& hed, const std::string& name, u32 offset, u32 size) {
    hed.insert(hed.end(), name.begin(), name.end());
    do hed.push_back(0);
    while (hed.size() % 4);
    put32(hed, offset);
    put32(hed, size);
}

std::vector<u8> pattern(u32 n) {
    std::vector<u8> b(n);
    for (u32 i = 0; i < n; i++) b[i] = u8(i * 7 + i / 251);
    return b;
}

constexpr u32 wad_size = 3 * 2048 + 500;

std::vector<u8> test_hed() {
    std::vector<u8> hed;
    entry(hed, "abc", 2000, 100);           // crosses from the first sector into the second
    entry(hed, "abcd", wad_size - 10, 10);  // ends at the archive's end
    entry(hed, "past", wad_size - 10, 11);  // one byte past it
    entry(hed, "wrap", 0xFFFFFF00u, 0x200); // offset + size wraps a 32-bit sum
    entry(hed, "Upper.PSX", 4096, 3);
    entry(hed, "empty", 5, 0);
    hed.push_back(0xFF);
    hed.insert(hed.end(), 3, 0);
    entry(hed, "after", 0, 4);  // behind the end mark
    return hed;
}

class TextureArchive : public testing::Test {
protected:
    static cd_test::StreamDisc& disc() {
        static cd_test::StreamDisc d = [] {
            cd_test::StreamDiscSpec spec;
            spec.files["CD.HED"] = test_hed();
            spec.files["CD.WAD"] = pattern(wad_size);
            return cd_test::stream_disc_make("texture_archive", spec);
        }();
        return d;
    }
    void SetUp() override { disc_image_open(disc().cue); }
};

TEST_F(TextureArchive, DirectoryFollowsTheReadingRule) {
    std::vector<u8> hed;
    entry(hed, "abcd", 1, 2);  // 4-byte name: offset at +8, next entry at +16
    EXPECT_EQ(hed.size(), 16u);
    entry(hed, "abc", 3, 4);  // 3-byte name: offset at +4, next entry at +12
    EXPECT_EQ(hed.size(), 28u);
    entry(hed, "ABC", 5, 6);  // the same name in another case: the later entry holds
    hed.push_back(0xFF);
    entry(hed, "gone", 7, 8);
    ArchiveDirectory dir = archive_directory_read(hed);
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(dir["abcd"].offset, 1u);
    EXPECT_EQ(dir["abcd"].size, 2u);
    EXPECT_EQ(dir["abc"].offset, 5u);
    EXPECT_EQ(dir["abc"].size, 6u);

    // Words cut off at the end read as 0; a name without its 0 byte ends the list.
    std::vector<u8> cut = {'x', 'y', 0, 0, 9, 0, 0, 0};
    dir = archive_directory_read(cut);
    ASSERT_EQ(dir.count("xy"), 1u);
    EXPECT_EQ(dir["xy"].offset, 9u);
    EXPECT_EQ(dir["xy"].size, 0u);
    std::vector<u8> open = {'x', 'y', 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'n', 'o'};
    dir = archive_directory_read(open);
    EXPECT_EQ(dir.size(), 1u);
    EXPECT_TRUE(archive_directory_read({}).empty());
}

TEST_F(TextureArchive, ReadsWholeDiscFiles) {
    std::vector<u8> out;
    ASSERT_TRUE(disc_read_file("CD.HED", out));
    EXPECT_EQ(out, test_hed());
    ASSERT_TRUE(disc_read_file("CD.WAD", out));
    EXPECT_EQ(out, pattern(wad_size));
    out = {1, 2, 3};
    EXPECT_FALSE(disc_read_file("CD.XXX", out));
    EXPECT_EQ(out, (std::vector<u8>{1, 2, 3}));
}

TEST_F(TextureArchive, ReadsMembersInsideTheArchiveOnly) {
    const std::vector<u8> wad = pattern(wad_size);
    auto slice = [&](u32 at, u32 n) { return std::vector<u8>(wad.begin() + at, wad.begin() + at + n); };
    struct Case {
        const char* name;
        bool found;
        u32 offset, size;
    } cases[] = {
        {"abc", true, 2000, 100},
        {"abcd", true, wad_size - 10, 10},
        {"past", false, 0, 0},
        {"wrap", false, 0, 0},
        {"upper.psx", true, 4096, 3},
        {"Upper.PSX", false, 0, 0},  // requests are lower case
        {"empty", true, 5, 0},
        {"after", false, 0, 0},
        {"none", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> out = {9};
        ASSERT_EQ(wad_read_member(c.name, out), c.found);
        if (c.found) {
            EXPECT_EQ(out, slice(c.offset, c.size));
        }
    }
}

TEST(TextureArchiveDisc, FileLargerThanTheImageIsRefusedBeforeItsBufferIsMade) {
    cd_test::StreamDiscSpec spec;
    spec.files["CD.HED"] = test_hed();
    spec.files["CD.WAD"] = pattern(wad_size);
    spec.patch = [](std::vector<u8>& iso, const std::map<std::string, cd_test::DiscFile>&) {
        // Every directory record naming CD.WAD (the ISO 9660 and the Joliet
        // tree) claims nearly 4 GiB.
        const char name[] = "CD.WAD";
        for (size_t i = 33; i + sizeof name < iso.size(); i++) {
            if (std::memcmp(iso.data() + i, name, sizeof name - 1) != 0) continue;
            const size_t record = i - 33;
            if (iso[record + 32] < sizeof name - 1) continue;
            const u32 size = 0xFFFFF000u;
            for (int k = 0; k < 4; k++) {
                iso[record + 10 + k] = u8(size >> (8 * k));
                iso[record + 17 - k] = u8(size >> (8 * k));
            }
        }
    };
    const cd_test::StreamDisc disc = cd_test::stream_disc_make("texture_archive_huge", spec);
    disc_image_open(disc.cue);
    u32 lba = 0, size = 0;
    ASSERT_TRUE(find_disc_file("CD.WAD", lba, size));
    ASSERT_EQ(size, 0xFFFFF000u);
    std::vector<u8> out;
    EXPECT_FALSE(disc_read_file("CD.WAD", out));
    EXPECT_LT(out.capacity(), size_t(1) << 20);
    EXPECT_FALSE(wad_read_member("abc", out));
}

}  // namespace
