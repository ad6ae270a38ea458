// The progress record: its checksum, and recording the player's progress into
// it from the level name, the checkpoint entry, the player and the options.
#include <gtest/gtest.h>

#include "runtime/service_hooks.h"
#include "tests/game/engine/progress_machine.h"

using namespace pm;

namespace {

u32 checksum(CpuContext* ctx, u32 rec) { return run(ctx, progress_checksum, rec); }

// The level and checkpoint the recording reads, and a player.
CpuContext* recording_machine(const std::string& level, const std::string& checkpoint) {
    CpuContext* ctx = reset();
    put_text(level_name_text, level);
    ram_write32(pf::level_name_word, level_name_text);
    put_text(entry + 6, checkpoint);
    ram_write32(pf::checkpoint_index, 4);
    ram_write32(pf::lives_count, 3);
    return ctx;
}

}  // namespace

TEST(ProgressChecksum, XorOfWords1To33WithBit0Set) {
    CpuContext* ctx = reset();
    EXPECT_EQ(checksum(ctx, record), 1u);  // all zero: 1, so an empty record is never sealed

    // Each single bit of words 1..33 shows in the checksum at its position;
    // word 0 is not part of it.
    const u32 bits[] = {1, 2, 31, 16};
    for (u32 word = 1; word < progress::words; word += 8) {
        for (u32 bit : bits) {
            ram_write32(record + 4 * word, 1u << bit);
            EXPECT_EQ(checksum(ctx, record), (1u << bit) | 1) << word << " " << bit;
            ram_write32(record + 4 * word, 0);
        }
    }
    ram_write32(record + 4 * 33, 0x12345678);
    ram_write32(record + 4 * 7, 0x0f0f0f0f);
    const u32 sealed = checksum(ctx, record);
    EXPECT_EQ(sealed, (0x12345678u ^ 0x0f0f0f0fu) | 1);
    ram_write32(record, sealed);
    EXPECT_EQ(checksum(ctx, record), sealed);  // re-sealing changes nothing
    ram_write32(record, 0xffffffff);
    EXPECT_EQ(checksum(ctx, record), sealed);
    // Two records differing only in bit 0 of one word share a checksum.
    ram_write32(record + 4 * 7, 0x0f0f0f0e);
    EXPECT_EQ(checksum(ctx, record), sealed);
    // Word 34 (the next record's word 0) is not read either.
    ram_write32(record + 4 * 34, 0xffff0000);
    EXPECT_EQ(checksum(ctx, record), sealed);
    EXPECT_EQ(ram_read32(record + 4 * 33), 0x12345678u);
}

TEST(RecordProgress, FillsTheRecordFromTheGameAndSealsIt) {
    CpuContext* ctx = recording_machine("GATE", "Bridge");
    player_put(-5, 2, 3, {3});
    for (u32 id = 0; id < 8; id++) ram_write32(record + progress::ammo + 4 * id, 0x5500 + id);
    call_trace_start();
    run(ctx, record_progress);
    EXPECT_EQ(text_at(record + progress::level_name), "GATE");
    EXPECT_EQ(text_at(record + progress::checkpoint), "Bridge");
    EXPECT_EQ(ram_read8(record + progress::weapon_bits), 0x08);
    EXPECT_EQ(ram_read8(record + progress::current_weapon), 3);
    for (u32 id = 0; id < 8; id++)
        EXPECT_EQ(ram_read32(record + progress::ammo + 4 * id), id == 3 ? 1003u : 0x5500 + id) << id;
    EXPECT_EQ(ram_read32(record + progress::health), 0xfffffffbu);
    EXPECT_EQ(ram_read32(record + progress::bombs), 2u);
    EXPECT_EQ(ram_read32(record + progress::lives), 3u);
    EXPECT_EQ(doubles_state.entry_index, 4u);
    EXPECT_EQ(doubles_state.snapshot_at, record + progress::options);
    EXPECT_EQ(ram_read8(record + progress::options + 23), 0xa0 + 23);
    EXPECT_EQ(ram_read32(record), checksum_of(record));
    const auto calls = call_trace_returns();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, record_progress);
    EXPECT_EQ(calls[1].first, level_entry_get);
    EXPECT_EQ(calls[2].first, options_snapshot);
    EXPECT_EQ(calls[3].first, progress_checksum);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
}

TEST(RecordProgress, WithoutAPlayerKeepsThePlayerFieldsOfTheLastRecording) {
    CpuContext* ctx = recording_machine("DEEP", "");
    player_put(77, 4, 2, {1, 2});
    ram_write32(pf::lives_count, 6);
    run(ctx, record_progress);
    u8 kept[46];
    for (u32 i = 0; i < 46; i++) kept[i] = ram_read8(record + 66 + i);
    ram_write32(pf::player_list, 0);
    ram_write32(pf::lives_count, 1);
    put_text(level_name_text, "SPIRE");
    put_text(entry + 6, "Top");
    run(ctx, record_progress);
    for (u32 i = 0; i < 46; i++) EXPECT_EQ(ram_read8(record + 66 + i), kept[i]) << 66 + i;
    EXPECT_EQ(text_at(record + progress::level_name), "SPIRE");
    EXPECT_EQ(text_at(record + progress::checkpoint), "Top");
    EXPECT_EQ(ram_read32(record), checksum_of(record));
}

TEST(RecordProgress, AnEmptyCheckpointNameGivesAnEmptyField) {
    CpuContext* ctx = recording_machine("GATE", "");
    put_text(record + progress::checkpoint, "Old checkpoint");
    player_put(100, 3, 0, {});
    run(ctx, record_progress);
    EXPECT_EQ(ram_read8(record + progress::checkpoint), 0);
    EXPECT_EQ(ram_read8(record + progress::weapon_bits), 0);
}

// The names are cut at their fields: a name without its end within the field
// (a start record from a memory card) does not run into the fields after it.
TEST(RecordProgress, NamesLongerThanTheirFieldsAreCutThere) {
    struct Case {
        std::string level, checkpoint, want_level, want_checkpoint;
    };
    const std::string c52(52, 'c'), c60(60, 'd');
    const Case cases[] = {
        {"ABCDEFGH", c52, "ABCDEFGH", c52},          // exactly full
        {"ABCDEFGHIJKL", c60, "ABCDEFGH", c60.substr(0, 52)},  // cut
    };
    for (const Case& c : cases) {
        CpuContext* ctx = recording_machine(c.level, c.checkpoint);
        player_put(50, 3, 0, {});
        ram_write32(record + progress::weapon_bits, 0x11223344);
        run(ctx, record_progress);
        EXPECT_EQ(text_at(record + progress::level_name), c.want_level);
        EXPECT_EQ(ram_read8(record + progress::checkpoint - 1), 0);
        EXPECT_EQ(text_at(record + progress::checkpoint), c.want_checkpoint);
        EXPECT_EQ(ram_read8(record + progress::weapon_bits - 1), 0);
        EXPECT_EQ(ram_read8(record + progress::current_weapon), 0) << "written from the player, not the name";
        EXPECT_EQ(ram_read32(record), checksum_of(record));
    }
    // An unterminated level name in the start record: the level-name word
    // points there and the bytes after it are the checkpoint name.
    CpuContext* ctx = recording_machine("", "");
    for (u32 i = 0; i < 60; i++) ram_write8(start + progress::level_name + i, 'X');
    ram_write32(pf::level_name_word, start + progress::level_name);
    run(ctx, record_progress);
    EXPECT_EQ(text_at(record + progress::level_name), "XXXXXXXX");
    EXPECT_EQ(ram_read8(record + progress::checkpoint), 0);
}

TEST(RecordProgress, TheHookRunsFirstWithTheCallersReturnAddress) {
    CpuContext* ctx = recording_machine("GATE", "");
    static u32 seen_ra, seen_sp, name_first_byte;
    service_hooks.hook_progress_recorded = [](CpuContext* c) {
        seen_ra = c->r[kit::ra];
        seen_sp = c->r[kit::sp];
        name_first_byte = ram_read8(record + progress::level_name);
    };
    run(ctx, record_progress);
    service_hooks = ServiceHooks{};
    EXPECT_EQ(seen_ra, test_return);
    EXPECT_EQ(seen_sp, 0x801fff00u);
    EXPECT_EQ(name_first_byte, 0) << "the hook ran before the record was filled";
    EXPECT_EQ(text_at(record + progress::level_name), "GATE");
}
