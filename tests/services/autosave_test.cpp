// The auto-save: the record's validity and level titles, the game's save file
// on memory card 1 (made with the game's own header, written only while the
// card is idle), saves/autosave.sav as the fallback, and reads that prefer
// the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/memory.h"
#include "runtime/memory_card.h"
#include "runtime/test_seam.h"
#include "services/autosave.h"
#include "tests/runtime/bios_test_machine.h"
#include "tests/support/saves_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 file_open_name = 0x80010000;

ProgressRecord record_of(const std::string& level, const std::string& checkpoint, u32 seed = 1) {
    ProgressRecord r{};
    for (u32 i = 40; i < progress_record_size; i++) r[i] = u8(seed * 7 + i);
    progress_put_text(r, progress_level_at, progress_level_size, level);
    progress_put_text(r, progress_checkpoint_at, progress_checkpoint_size, checkpoint);
    progress_seal(r);
    return r;
}

std::vector<u8> file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

void write_bytes(const std::string& path, const u8* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The header the stand-in for the game's routine writes: 512 bytes of a
// pattern, with "SC" first as the game's header has.
u8 header_byte(u32 i) { return i == 0 ? 'S' : i == 1 ? 'C' : u8(i * 13 + 5); }

struct AutosaveMachine {
    InTempFolder folder;
    CpuContext* ctx;
    int header_calls = 0;
    CpuContext seen{};

    explicit AutosaveMachine(const std::string& name) : folder(name), ctx(bios_test_reset()) {
        fs::create_directories("saves");
        card_load(memory_card(0), "saves/card1.mcr");
        seam_replace(save_header_routine, [this](CpuContext* c) {
            header_calls++;
            seen = *c;
            for (u32 i = 0; i < save_header_size; i++) ram_write8(save_header_address + i, header_byte(i));
            c->r[2] = 0x1234;  // results and scratch registers the hook puts back
            c->r[8] = 0x5678;
            c->cycles += 500;
        });
    }
    void live(const ProgressRecord& r) { progress_write(ctx, r); }
    std::vector<u8> file_at(u32 offset, u32 size) {
        CardDirEntry e;
        EXPECT_TRUE(card_find_file(memory_card(0), game_save_file_name, &e));
        std::vector<u8> out;
        for (u32 i = 0; i < size; i++) out.push_back(memory_card(0).image[u32(card_file_address(memory_card(0), e, offset + i))]);
        return out;
    }
};

std::vector<u8> bytes_of(const ProgressRecord& r) { return std::vector<u8>(r.begin(), r.end()); }

}  // namespace

TEST(ProgressRecordRule, ValidityAndLevelTitles) {
    EXPECT_TRUE(progress_record_valid(record_of("prsn_t", "Start")));
    EXPECT_FALSE(progress_record_valid(record_of("", "Start"))) << "an empty level name is no progress";
    ProgressRecord wrong = record_of("prsn_t", "Start");
    wrong[0] ^= 2;
    EXPECT_FALSE(progress_record_valid(wrong));
    ProgressRecord zero{};
    EXPECT_FALSE(progress_record_valid(zero));

    // The title is read from the auto-save itself, here saves/autosave.sav.
    InTempFolder folder("autosave_titles");
    bios_test_reset();
    fs::create_directories("saves");
    struct Case {
        std::string level;
        std::string title;
    } cases[] = {
        {"tube_t", "War Factory"}, {"death_t", "Death"}, {"wh_t", "White House"}, {"bst_t", "The Beast"},
        {"prsn", "Prison"},       {"moon_t", ""},       {"w_t", ""},             {"Tube_t", ""},
        {"sewers_t", ""},
    };
    for (const Case& c : cases) {
        const ProgressRecord r = record_of(c.level, "Cp");
        write_bytes(autosave_file_path, r.data(), r.size());
        EXPECT_EQ(autosave_level_title(), c.title) << c.level;
    }
    // A level name without a zero runs on into the checkpoint field and the
    // rest of the record; the title's collection stops at the record's end.
    ProgressRecord endless;
    endless.fill('a');
    progress_seal(endless);
    write_bytes(autosave_file_path, endless.data(), endless.size());
    EXPECT_EQ(autosave_level_title(), "");
    fs::remove(autosave_file_path);
    EXPECT_EQ(autosave_level_title(), "") << "no auto-save";
}

TEST(AutosaveFile, OnlyExactly136ValidBytesAreAnAutosave) {
    InTempFolder folder("autosave_file");
    bios_test_reset();
    fs::create_directories("saves");
    const ProgressRecord good = record_of("city_t", "Bridge");
    std::vector<u8> longer = bytes_of(good);
    longer.push_back(0);
    ProgressRecord bad = good;
    bad[20] ^= 2;
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
    } cases[] = {
        {"136 valid bytes", bytes_of(good), true},
        {"135 bytes", std::vector<u8>(good.begin(), good.end() - 1), false},
        {"137 bytes", longer, false},
        {"a wrong checksum", bytes_of(bad), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        write_bytes(autosave_file_path, c.bytes.data(), c.bytes.size());
        ProgressRecord out{};
        out[5] = 0xEE;
        EXPECT_EQ(autosave_read_file(out), c.ok) << c.what;
        if (c.ok) EXPECT_EQ(out, good) << c.what;
        else EXPECT_EQ(out[5], 0xEE) << c.what << ": filled only on success";
    }
    fs::remove(autosave_file_path);
    fs::create_directories(autosave_file_path);
    ProgressRecord out;
    EXPECT_FALSE(autosave_read_file(out)) << "a folder in its place";
}

TEST(AutosaveCard, FirstWriteMakesTheGameFileWithItsHeaderAndLeavesTheFileAlone) {
    AutosaveMachine m("autosave_first_write");
    const ProgressRecord older = record_of("prsn_t", "Start", 2);
    write_bytes(autosave_file_path, older.data(), older.size());
    const ProgressRecord r = record_of("sewr_t", "Pipes", 3);
    m.live(r);
    for (u32 i = 0; i < 32; i++) m.ctx->r[i] = 0x1000 + i;
    m.ctx->r[0] = 0;
    m.ctx->r[29] = 0x801FF000;
    const u64 cycles = m.ctx->cycles;

    testing::internal::CaptureStderr();
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::done);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("memory card 1: save file made"), std::string::npos) << log;

    EXPECT_EQ(m.header_calls, 1);
    EXPECT_EQ(m.seen.r[29], 0x801FF000u - 64) << "called with a frame below the caller's stack";
    for (u32 i = 1; i < 32; i++) EXPECT_EQ(m.ctx->r[i], i == 29 ? 0x801FF000u : 0x1000 + i) << "register " << i;
    EXPECT_EQ(m.ctx->cycles, cycles + 500) << "the time the routine took stays";

    std::vector<u8> header(save_header_size);
    for (u32 i = 0; i < save_header_size; i++) header[i] = header_byte(i);
    EXPECT_EQ(m.file_at(0, save_header_size), header);
    EXPECT_EQ(m.file_at(autosave_marker_at, 4), (std::vector<u8>{'A', 'U', 'T', 'O'}));
    EXPECT_EQ(m.file_at(autosave_record_at, progress_record_size), bytes_of(r));
    CardDirEntry e;
    ASSERT_TRUE(card_find_file(memory_card(0), game_save_file_name, &e));
    EXPECT_EQ(e.size, card_block_size);

    // On disk at once; the file keeps its older record, and the card wins.
    MemoryCard on_disk;
    ASSERT_TRUE(card_load(on_disk, "saves/card1.mcr"));
    EXPECT_EQ(on_disk.image, memory_card(0).image);
    EXPECT_FALSE(memory_card(0).dirty);
    EXPECT_EQ(file_bytes(autosave_file_path), bytes_of(older));
    ProgressRecord out;
    ASSERT_TRUE(autosave_record_read(out));
    EXPECT_EQ(out, r);

    // A second write goes into the same file without calling the game again.
    const ProgressRecord next = record_of("sewr_t", "Gate", 4);
    m.live(next);
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::done);
    EXPECT_EQ(m.header_calls, 1);
    EXPECT_EQ(m.file_at(0, save_header_size), header);
    ASSERT_TRUE(autosave_read_card(out));
    EXPECT_EQ(out, next);
}

TEST(AutosaveCard, AFullCardSendsTheRecordToTheFile) {
    AutosaveMachine m("autosave_full_card");
    for (int i = 0; i < 15; i++) ASSERT_TRUE(card_create_file(memory_card(0), "FILL" + std::to_string(i), 1, nullptr));
    card_write_image(memory_card(0));
    const auto image = memory_card(0).image;
    const ProgressRecord r = record_of("roof_t", "Edge");
    m.live(r);

    testing::internal::CaptureStderr();
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::done);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("memory card 1: no free block for the game's save file"), std::string::npos) << log;
    EXPECT_EQ(m.header_calls, 0);
    EXPECT_EQ(memory_card(0).image, image);
    EXPECT_EQ(file_bytes(autosave_file_path), bytes_of(r));
    EXPECT_FALSE(fs::exists(std::string(autosave_file_path) + ".tmp"));
    ProgressRecord out;
    ASSERT_TRUE(autosave_record_read(out));
    EXPECT_EQ(out, r);
}

TEST(AutosaveCard, ABusyCardIsNotWrittenAndTheFileNeither) {
    AutosaveMachine m("autosave_busy");
    const ProgressRecord r = record_of("grav_t", "Crypt");
    m.live(r);
    // The game has a file of its own open on card 1 through the BIOS.
    put_string(file_open_name, "bu00:OTHERFILE");
    const u32 handle = bios_call(m.ctx, 0xB0, 0x32, file_open_name, (1u << 16) | 0x200);
    ASSERT_NE(handle, 0xFFFFFFFFu);
    ASSERT_TRUE(bios_card_busy());
    const auto image = memory_card(0).image;

    EXPECT_EQ(card_save_file_ensure(m.ctx), CardWrite::busy);
    EXPECT_EQ(autosave_to_card(m.ctx, r), CardWrite::busy);
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::busy);
    EXPECT_EQ(m.header_calls, 0);
    EXPECT_EQ(memory_card(0).image, image);
    EXPECT_FALSE(fs::exists(autosave_file_path));

    bios_call(m.ctx, 0xB0, 0x36, handle);
    ASSERT_FALSE(bios_card_busy());
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::done);
    ProgressRecord out;
    ASSERT_TRUE(autosave_read_card(out));
    EXPECT_EQ(out, r);
}

TEST(AutosaveCard, ReadsTakeTheCardOnlyWithItsMarkAndAValidRecord) {
    AutosaveMachine m("autosave_reads");
    const ProgressRecord on_card = record_of("pest_t", "Lab", 5);
    const ProgressRecord in_file = record_of("city_t", "Roof", 6);
    write_bytes(autosave_file_path, in_file.data(), in_file.size());
    ProgressRecord out;
    ASSERT_TRUE(autosave_record_read(out));
    EXPECT_EQ(out, in_file) << "no game file on the card";

    ASSERT_EQ(card_save_file_ensure(m.ctx), CardWrite::done);
    EXPECT_FALSE(autosave_read_card(out)) << "the game's file without the mark";
    ASSERT_EQ(autosave_to_card(m.ctx, on_card), CardWrite::done);
    ASSERT_TRUE(autosave_record_read(out));
    EXPECT_EQ(out, on_card);

    CardDirEntry e;
    ASSERT_TRUE(card_find_file(memory_card(0), game_save_file_name, &e));
    const u32 record = u32(card_file_address(memory_card(0), e, autosave_record_at));
    memory_card(0).image[record + 30] ^= 4;
    EXPECT_FALSE(autosave_read_card(out)) << "a wrong checksum";
    ASSERT_TRUE(autosave_record_read(out));
    EXPECT_EQ(out, in_file);

    memory_card(0) = MemoryCard{};
    EXPECT_FALSE(autosave_read_card(out)) << "no card image";
    m.live(on_card);
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::done);
    EXPECT_EQ(file_bytes(autosave_file_path), bytes_of(on_card)) << "without a card the file takes it";
}

TEST(AutosaveWrite, NoProgressWritesNothingAndAFailedReplaceKeepsWhatWasThere) {
    AutosaveMachine m("autosave_refused");
    memory_card(0) = MemoryCard{};
    m.live(record_of("", "Start"));
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::refused);
    EXPECT_FALSE(fs::exists(autosave_file_path));

    // Something the rename cannot replace stands in the file's place.
    fs::create_directories(std::string(autosave_file_path) + "/inside");
    m.live(record_of("war_t", "Gate"));
    EXPECT_EQ(autosave_write(m.ctx), CardWrite::refused);
    EXPECT_TRUE(fs::is_directory(std::string(autosave_file_path) + "/inside"));
    EXPECT_FALSE(fs::exists(std::string(autosave_file_path) + ".tmp"));
}
