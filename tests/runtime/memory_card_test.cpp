#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/memory_card.h"
#include "runtime/memory_card_file.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

std::vector<u8> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

void write_file(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<u8> image_of(const MemoryCard& card) { return {card.image.begin(), card.image.end()}; }

// A freshly formatted card, byte by byte as the console's format has it.
std::vector<u8> hand_made_fresh_card() {
    std::vector<u8> img(card_image_size, 0);
    auto frame = [&](u32 f) { return img.data() + f * 128; };
    frame(0)[0] = 'M';
    frame(0)[1] = 'C';
    frame(0)[127] = 0x0E;
    for (u32 f = 1; f <= 15; f++) {
        frame(f)[0] = 0xA0;
        frame(f)[8] = frame(f)[9] = 0xFF;
        frame(f)[127] = 0xA0;
    }
    for (u32 f = 16; f <= 35; f++) {
        for (u32 i = 0; i < 4; i++) frame(f)[i] = 0xFF;
        frame(f)[8] = frame(f)[9] = 0xFF;
        frame(f)[127] = 0x00;
    }
    std::copy(frame(0), frame(0) + 128, frame(63));
    return img;
}

u32 state_of(const MemoryCard& card, u32 frame) {
    const u8* f = card.image.data() + frame * 128;
    return u32(f[0]) | u32(f[1]) << 8 | u32(f[2]) << 16 | u32(f[3]) << 24;
}
u32 size_of(const MemoryCard& card, u32 frame) {
    const u8* f = card.image.data() + frame * 128 + 4;
    return u32(f[0]) | u32(f[1]) << 8 | u32(f[2]) << 16 | u32(f[3]) << 24;
}
u16 next_of(const MemoryCard& card, u32 frame) {
    const u8* f = card.image.data() + frame * 128 + 8;
    return u16(f[0] | f[1] << 8);
}
bool checksum_ok(const MemoryCard& card, u32 frame) {
    u8 x = 0;
    for (u32 i = 0; i < 128; i++) x ^= card.image[frame * 128 + i];
    return x == 0;
}

MemoryCard fresh_card() {
    MemoryCard card;
    card_format(card);
    return card;
}

}  // namespace

TEST(MemoryCardImage, FormatMatchesAHandMadeCard) {
    MemoryCard card;
    card.image.fill(0x5A);
    card_format(card);
    EXPECT_TRUE(image_of(card) == hand_made_fresh_card());
    EXPECT_TRUE(card.dirty);
}

// The file the program writes carries the directory frames and checksums of
// the console's format, checked against a card made by hand.
TEST(MemoryCardImage, WrittenFileMatchesAHandMadeCardWithAFile) {
    std::string dir = test_temp_dir("mcr_handmade");
    MemoryCard& card = memory_card(0);
    card = MemoryCard{};
    ASSERT_TRUE(card_load(card, dir + "/card1.mcr"));
    ASSERT_TRUE(card_create_file(card, "SAVE", 2, nullptr));
    card.image[2 * 8192 + 5] = 0x99;  // file data: second block, offset 5
    card.dirty = true;
    card_write_image(card);
    EXPECT_FALSE(card.dirty);

    std::vector<u8> expected = hand_made_fresh_card();
    u8* f1 = expected.data() + 1 * 128;
    std::fill(f1, f1 + 128, 0);
    const u8 first[] = {0x51, 0, 0, 0, 0x00, 0x40, 0, 0, 0x01, 0x00, 'S', 'A', 'V', 'E'};
    std::copy(std::begin(first), std::end(first), f1);
    f1[127] = 0x11;  // 51 ^ 40 ^ 01 ^ 53 ^ 41 ^ 56 ^ 45
    u8* f2 = expected.data() + 2 * 128;
    std::fill(f2, f2 + 128, 0);
    const u8 last[] = {0x53, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    std::copy(std::begin(last), std::end(last), f2);
    f2[127] = 0x53;
    expected[2 * 8192 + 5] = 0x99;
    EXPECT_TRUE(file_bytes(dir + "/card1.mcr") == expected);
    card = MemoryCard{};
}

TEST(MemoryCardImage, CreateDeleteAndReuseBlocks) {
    MemoryCard card = fresh_card();
    CardDirEntry e;
    ASSERT_TRUE(card_create_file(card, "BASLUS-00000DREAD", 3, &e));
    EXPECT_EQ(e.name, "BASLUS-00000DREAD");
    EXPECT_EQ(e.first_block, 1u);
    EXPECT_EQ(e.size, 0x6000u);
    const u32 states[] = {0x51, 0x52, 0x53};
    const u16 links[] = {1, 2, 0xFFFF};
    const u32 sizes[] = {0x6000, 0, 0};
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(state_of(card, i + 1), states[i]) << i;
        EXPECT_EQ(next_of(card, i + 1), links[i]) << i;
        EXPECT_EQ(size_of(card, i + 1), sizes[i]) << i;
        EXPECT_TRUE(checksum_ok(card, i + 1));
    }
    EXPECT_FALSE(card_create_file(card, "BASLUS-00000DREAD", 1, nullptr));  // the name exists
    EXPECT_FALSE(card_create_file(card, "NONE", 0, nullptr));
    EXPECT_FALSE(card_create_file(card, "NONE", -1, nullptr));

    card.dirty = false;
    EXPECT_TRUE(card_delete_file(card, "BASLUS-00000DREAD"));
    EXPECT_TRUE(card.dirty);
    const u32 freed[] = {0xA1, 0xA2, 0xA3};
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(state_of(card, i + 1), freed[i]) << i;
        EXPECT_EQ(next_of(card, i + 1), links[i]) << i;  // links stay
        EXPECT_TRUE(checksum_ok(card, i + 1));
    }
    EXPECT_EQ(size_of(card, 1), 0x6000u);
    EXPECT_FALSE(card_delete_file(card, "BASLUS-00000DREAD"));
    EXPECT_TRUE(card_list_directory(card).empty());

    ASSERT_TRUE(card_create_file(card, "AGAIN", 2, &e));
    EXPECT_EQ(e.first_block, 1u);
    EXPECT_EQ(state_of(card, 2), 0x53u);
    EXPECT_EQ(state_of(card, 3), 0xA3u);
}

TEST(MemoryCardImage, FullCardAndScatteredBlocks) {
    MemoryCard card = fresh_card();
    for (int i = 0; i < 15; i++) ASSERT_TRUE(card_create_file(card, "F" + std::to_string(i), 1, nullptr)) << i;
    EXPECT_FALSE(card_create_file(card, "ONE MORE", 1, nullptr));
    ASSERT_TRUE(card_delete_file(card, "F3"));
    ASSERT_TRUE(card_delete_file(card, "F9"));
    EXPECT_FALSE(card_create_file(card, "THREE", 3, nullptr));
    CardDirEntry e;
    ASSERT_TRUE(card_create_file(card, "TWO", 2, &e));
    EXPECT_EQ(e.first_block, 4u);
    EXPECT_EQ(next_of(card, 4), 9u);  // block 10, stored minus one
    EXPECT_EQ(card_file_address(card, e, 0x2001), 10 * 8192 + 1);

    auto list = card_list_directory(card);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[3].name, "TWO");
    EXPECT_EQ(list[3].size, 0x4000u);
}

TEST(MemoryCardImage, LongNamesAreCutTo20) {
    MemoryCard card = fresh_card();
    std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters
    CardDirEntry e;
    ASSERT_TRUE(card_create_file(card, long_name, 1, &e));
    EXPECT_FALSE(card_find_file(card, long_name, nullptr));
    ASSERT_TRUE(card_find_file(card, long_name.substr(0, 20), &e));
    EXPECT_EQ(e.first_block, 1u);
}

// Block numbers come from the image, which may be damaged: links outside
// blocks 1-15 and chains longer than a card end the walk.
TEST(MemoryCardImage, FileAddressesFollowTheChainWithinTheCard) {
    MemoryCard card = fresh_card();
    for (int i = 0; i < 3; i++) card_create_file(card, "PAD" + std::to_string(i), 1, nullptr);
    CardDirEntry one;
    ASSERT_TRUE(card_create_file(card, "ONE", 1, &one));
    ASSERT_EQ(one.first_block, 4u);
    CardDirEntry two;
    ASSERT_TRUE(card_create_file(card, "TWO", 2, &two));  // blocks 5, 6

    struct Case {
        const char* what;
        CardDirEntry entry;
        u32 offset;
        s32 expected;
    };
    const Case cases[] = {
        {"last byte of a one-block file", one, 0x1FFF, 0x9FFF},
        {"past the one block", one, 0x2000, -1},
        {"second block", two, 0x2000, 6 * 8192},
        {"first block 0", {"X", 0, 8192}, 0, -1},
        {"first block 16", {"X", 16, 8192}, 0, -1},
        {"huge offset", two, 0xFFFFFFFF, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(card_file_address(card, c.entry, c.offset), c.expected) << c.what;

    card.image[5 * 128 + 8] = 20;  // block 5 links to block 21
    EXPECT_EQ(card_file_address(card, two, 0x2000), -1);
    card.image[5 * 128 + 8] = 4;  // block 5 links to itself
    card.image[5 * 128 + 9] = 0;
    EXPECT_EQ(card_file_address(card, two, 14 * 8192), 5 * 8192);
    EXPECT_EQ(card_file_address(card, two, 15 * 8192), -1);
    EXPECT_TRUE(card_delete_file(card, "TWO"));  // ends despite the loop
}

TEST(MemoryCardImage, RawFrames) {
    MemoryCard card = fresh_card();
    card.dirty = false;
    u8 frame[128];
    for (u32 i = 0; i < 128; i++) frame[i] = u8(i);
    EXPECT_TRUE(card_write_frame(card, 1023, frame));
    EXPECT_TRUE(card.dirty);
    EXPECT_EQ(card.image[1023 * 128 + 127], 127);
    u8 back[128] = {};
    EXPECT_TRUE(card_read_frame(card, 1023, back));
    EXPECT_EQ(std::vector<u8>(back, back + 128), std::vector<u8>(frame, frame + 128));
    EXPECT_FALSE(card_write_frame(card, 1024, frame));
    EXPECT_FALSE(card_read_frame(card, 1024, back));
}

TEST(MemoryCardFile, MissingFileBecomesAFormattedCardSilently) {
    std::string dir = test_temp_dir("mcr_missing");
    MemoryCard card;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(card_load(card, dir + "/card2.mcr"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(card_present(card));
    EXPECT_FALSE(card.dirty);
    EXPECT_TRUE(file_bytes(dir + "/card2.mcr") == hand_made_fresh_card());
    EXPECT_FALSE(fs::exists(dir + "/card2.mcr.tmp"));
}

TEST(MemoryCardFile, GoodFileIsLoadedAsItIs) {
    std::string dir = test_temp_dir("mcr_good");
    std::vector<u8> img = hand_made_fresh_card();
    img[9000] = 0x42;
    std::vector<u8> longer = img;
    longer.resize(card_image_size + 100, 0x77);  // only the first 128 KB count
    write_file(dir + "/card1.mcr", longer);
    MemoryCard card;
    EXPECT_TRUE(card_load(card, dir + "/card1.mcr"));
    EXPECT_TRUE(image_of(card) == img);
    EXPECT_FALSE(card.dirty);
    EXPECT_EQ(file_bytes(dir + "/card1.mcr").size(), card_image_size + 100);  // not rewritten
}

// A damaged card file is never lost: it moves aside before a fresh card takes its place.
TEST(MemoryCardFile, DamagedFilesAreMovedAsideBeforeReformatting) {
    std::string dir = test_temp_dir("mcr_damaged");
    std::string path = dir + "/card2.mcr";
    std::vector<u8> headerless = hand_made_fresh_card();
    headerless[0] = 'X';
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        const char* bad_name;
    };
    const Case cases[] = {
        {"short", std::vector<u8>(100000, 0x31), "/card2.mcr.bad"},
        {"headerless", headerless, "/card2.mcr.bad1"},  // the first .bad is kept
        {"empty", {}, "/card2.mcr.bad2"},
    };
    for (const Case& c : cases) {
        write_file(path, c.bytes);
        MemoryCard card;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(card_load(card, path)) << c.what;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("memory card " + path + " is not a 128 KB .mcr image; reformatting"), std::string::npos)
            << log;
        EXPECT_TRUE(file_bytes(dir + c.bad_name) == c.bytes) << c.what;
        EXPECT_TRUE(file_bytes(path) == hand_made_fresh_card()) << c.what;
    }
}

TEST(MemoryCardFile, UnreadablePathIsMovedAsideToo) {
    std::string dir = test_temp_dir("mcr_unreadable");
    std::string path = dir + "/card1.mcr";
    fs::create_directories(path + "/inside");  // a folder where the card should be
    MemoryCard card;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(card_load(card, path));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(path + ".bad/inside"));
    EXPECT_TRUE(file_bytes(path) == hand_made_fresh_card());
}

// When a damaged file cannot be moved aside, the card is left out rather than
// written over it.
TEST(MemoryCardFile, DamagedFileThatCannotMoveLeavesTheCardOut) {
    std::string dir = test_temp_dir("mcr_stuck");
    std::string path = dir + "/card1.mcr";
    write_file(path, {1, 2, 3});
    write_file(path + ".bad", {});
    for (int i = 1; i < 100; i++) write_file(path + ".bad" + std::to_string(i), {});
    MemoryCard card;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(card_load(card, path));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("left out"), std::string::npos) << log;
    EXPECT_FALSE(card_present(card));
    card_format(card);
    card_write_image(card);  // no path: nothing is written
    EXPECT_EQ(file_bytes(path), (std::vector<u8>{1, 2, 3}));
}

// A write stopped after the temporary file and before the rename leaves the
// previous image whole; the next write replaces both.
TEST(MemoryCardFile, InterruptedWriteLeavesThePreviousImageWhole) {
    std::string dir = test_temp_dir("mcr_interrupted");
    std::string path = dir + "/card1.mcr";
    MemoryCard card;
    ASSERT_TRUE(card_load(card, path));
    ASSERT_TRUE(card_create_file(card, "FIRST", 1, nullptr));
    card_write_image(card);
    std::vector<u8> previous = file_bytes(path);

    ASSERT_TRUE(card_create_file(card, "SECOND", 1, nullptr));
    std::string error;
    ASSERT_TRUE(card_write_temp(card, error)) << error;
    // ... the program stops here.
    EXPECT_TRUE(file_bytes(path) == previous);
    EXPECT_TRUE(file_bytes(path + ".tmp") == image_of(card));
    MemoryCard reloaded;
    ASSERT_TRUE(card_load(reloaded, path));
    EXPECT_TRUE(card_find_file(reloaded, "FIRST", nullptr));
    EXPECT_FALSE(card_find_file(reloaded, "SECOND", nullptr));

    card_write_image(card);
    EXPECT_FALSE(card.dirty);
    EXPECT_TRUE(file_bytes(path) == image_of(card));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(MemoryCardFile, FailedWritesKeepTheCardDirtyAndTheFileWhole) {
    std::string dir = test_temp_dir("mcr_failed");
    std::string path = dir + "/card1.mcr";
    MemoryCard card;
    ASSERT_TRUE(card_load(card, path));
    std::vector<u8> previous = file_bytes(path);
    ASSERT_TRUE(card_create_file(card, "NEW", 1, nullptr));

    fs::create_directories(path + ".tmp/blocker");  // the temporary file cannot be made
    testing::internal::CaptureStderr();
    card_write_image(card);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cannot write memory card " + path), std::string::npos) << log;
    EXPECT_TRUE(card.dirty);
    EXPECT_TRUE(file_bytes(path) == previous);
    fs::remove_all(path + ".tmp");

    card_write_image(card);  // the next write catches up
    EXPECT_FALSE(card.dirty);
    EXPECT_TRUE(file_bytes(path) == image_of(card));

    MemoryCard blocked;
    blocked.path = dir + "/card2.mcr";
    fs::create_directories(blocked.path + "/blocker");  // the rename cannot replace it
    card_format(blocked);
    testing::internal::CaptureStderr();
    card_write_image(blocked);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(blocked.dirty);
    EXPECT_FALSE(fs::exists(blocked.path + ".tmp"));
    EXPECT_TRUE(fs::is_directory(blocked.path + "/blocker"));
}
