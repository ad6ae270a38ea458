#include <gtest/gtest.h>

#include <cstring>

#include "runtime/bios_section.h"
#include "runtime/test_seam.h"
#include "tests/runtime/bios_test_machine.h"

namespace {

// Every field holds a value of its own.
void fill_state() {
    for (u32 i = 0; i < bios_event_count; i++)
        bios.events[i] = BiosEvent{u8(i & 1), {u8(i), 0, 0}, 0xF0000000 + i, i * 3, 0x1000 + i, 0x80050000 + i, 0x2000};
    bios.exit_hook = 0x800F720C;
    for (u32 i = 0; i < 4; i++) bios.queue_heads[i] = 0x80001000 + i;
    bios.pad_buffer[0] = 0x80002000;
    bios.pad_buffer[1] = 0x80002100;
    bios.pad_buffer_size[0] = 34;
    bios.pad_buffer_size[1] = 35;
    bios.pad_on = 1;
    bios.pad_word_address = 0x80002200;
    bios.card_events = {0xF4000001 | 4ull << 32, 0xF0000011 | 4ull << 32};
    bios.files[2] = BiosFileHandle{1, 0, {"BASLUS-00000DREAD", 3, 0x4000}, 0x1000, 0};
    bios.files[9] = BiosFileHandle{0, 1, {"OLD", 7, 0x2000}, 12, 1};  // closed, entry kept
    for (u32 i = 0; i < 4; i++) bios.autoack[i] = 10 + i;
    bios.random_seed = 0xCAFEF00D;
    bios.heap_base = 0x801F0000;
    bios.heap_size = 0x8000;
}

void expect_state_equal(const BiosState& a, const BiosState& b, bool with_files) {
    EXPECT_EQ(std::memcmp(a.events, b.events, sizeof a.events), 0);
    EXPECT_EQ(a.exit_hook, b.exit_hook);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(a.queue_heads[i], b.queue_heads[i]);
        EXPECT_EQ(a.autoack[i], b.autoack[i]);
    }
    for (u32 p = 0; p < 2; p++) {
        EXPECT_EQ(a.pad_buffer[p], b.pad_buffer[p]);
        EXPECT_EQ(a.pad_buffer_size[p], b.pad_buffer_size[p]);
    }
    EXPECT_EQ(a.pad_on, b.pad_on);
    EXPECT_EQ(a.pad_word_address, b.pad_word_address);
    EXPECT_EQ(a.card_events, b.card_events);
    EXPECT_EQ(a.random_seed, b.random_seed);
    EXPECT_EQ(a.heap_base, b.heap_base);
    EXPECT_EQ(a.heap_size, b.heap_size);
    if (!with_files) return;
    for (u32 i = 0; i < bios_file_count; i++) {
        const BiosFileHandle &x = a.files[i], &y = b.files[i];
        EXPECT_EQ(x.in_use, y.in_use) << i;
        EXPECT_EQ(x.port, y.port) << i;
        EXPECT_EQ(x.entry.name, y.entry.name) << i;
        EXPECT_EQ(x.entry.first_block, y.entry.first_block) << i;
        EXPECT_EQ(x.entry.size, y.entry.size) << i;
        EXPECT_EQ(x.position, y.position) << i;
        EXPECT_EQ(x.asynchronous, y.asynchronous) << i;
    }
}

std::vector<u8> written_section() {
    StateStream w = state_writer();
    bios_section_serialize(w);
    return w.buffer;
}

}  // namespace

TEST(BiosSection, EmptyStateHasTheDocumentedSize) {
    bios_test_reset();
    std::vector<u8> bytes = written_section();
    EXPECT_EQ(bytes.size(), 1197u);
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 4), (std::vector<u8>{0x53, 0x4F, 0x49, 0x42}));
}

TEST(BiosSection, RoundTripGivesBackEveryField) {
    CpuContext* ctx = bios_test_reset();
    fill_state();
    BiosState saved = bios;
    std::vector<u8> bytes = written_section();
    EXPECT_EQ(bytes.size(), 1197u + 2 * 8 + 17 + 3);

    bios = BiosState{};
    bios.in_handler = 1;
    bios.search.entries = {{"X", 1, 8192}};
    bios.search.position = 0;
    StateStream r = state_reader(bytes);
    bios_section_serialize(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, bytes.size());
    expect_state_equal(bios, saved, true);
    EXPECT_EQ(bios.in_handler, 0);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x43, 0x80020000), 0u);  // the search was emptied
}

// After a load the game goes on where it was: queued card events arrive at
// the next vertical blank, an open save file reads on from its position.
TEST(BiosSection, LoadedStateCarriesOnWithEventsAndOpenFiles) {
    CpuContext* ctx = bios_test_reset();
    std::string dir = test_temp_dir("bios_section_resume");
    card_load(memory_card(0), dir + "/card1.mcr");
    CardDirEntry e;
    ASSERT_TRUE(card_create_file(memory_card(0), "SAVE", 1, &e));
    memory_card(0).image[e.first_block * 8192 + 0x1000] = 0x6B;
    u32 h = bios_call(ctx, 0xB0, 0x08, 0xF4000001, 4, 0x2000, 0);
    bios_call(ctx, 0xB0, 0x0C, h);
    put_string(0x80010000, "bu00:SAVE");
    ASSERT_EQ(bios_call(ctx, 0xB0, 0x32, 0x80010000, 1), 2u);
    bios_call(ctx, 0xB0, 0x33, 2, 0x1000, 0);
    bios_call(ctx, 0xA0, 0xAB, 0);
    std::vector<u8> bytes = written_section();

    bios_call(ctx, 0xB0, 0x36, 2);
    bios.card_events.clear();
    bios.events[0].status = 0x1000;
    StateStream r = state_reader(bytes);
    bios_section_serialize(r);
    ASSERT_TRUE(r.ok);

    bios_vblank(ctx);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0B, h), 1u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x34, 2, 0x80020000, 1), 1u);
    EXPECT_EQ(ram_read8(0x80020000), 0x6B);
}

// A section that is cut short, mistagged, or holds what the BIOS could never
// hold is refused and changes nothing.
TEST(BiosSection, ARefusedSectionLeavesTheBiosAsItWas) {
    bios_test_reset();
    fill_state();
    const std::vector<u8> good = written_section();
    const size_t pad_on_at = 4 + 768 + 4 + 16 + 8 + 8;
    const size_t count_at = pad_on_at + 1 + 4;
    const size_t handles_at = count_at + 4 + 2 * 8;
    const size_t handle_2_at = handles_at + 2 * 22;  // handles 0 and 1 have empty names

    std::vector<std::pair<const char*, std::vector<u8>>> bad;
    auto changed = [&](const char* what, size_t at, std::vector<u8> bytes) {
        std::vector<u8> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        bad.emplace_back(what, b);
    };
    changed("wrong tag", 0, {'X'});
    changed("an event in use 2", 4 + 24 * 3, {2});
    changed("pads on 2", pad_on_at, {2});
    changed("a card-event count beyond the stream", count_at, {0xFF, 0xFF, 0xFF, 0xFF});
    changed("a name length beyond the stream", handles_at + 5, {0xFF, 0xFF, 0xFF, 0xFF});
    changed("a name longer than any a file call reads", handles_at + 5, {0x01, 0x01, 0, 0});
    changed("a handle in use 2", handle_2_at, {2});
    changed("a handle on port 2", handle_2_at + 1, {2});
    changed("an open handle at block 0", handle_2_at + 5 + 4 + 17, {0});
    changed("an open handle at block 16", handle_2_at + 5 + 4 + 17, {16});
    changed("a handle asynchronous 2", handle_2_at + 5 + 4 + 17 + 12, {2});
    for (size_t cut : {size_t(0), size_t(3), size_t(400), size_t(790), size_t(830), good.size() - 1})
        bad.emplace_back("cut short", std::vector<u8>(good.begin(), good.begin() + long(cut)));

    bios_test_reset();
    bios.files[4] = BiosFileHandle{1, 1, {"LIVE", 9, 0x2000}, 4, 1};
    bios.card_events = {7};
    bios.random_seed = 5;
    bios.in_handler = 1;
    bios.search.entries = {{"X", 1, 8192}};
    const BiosState live = bios;
    for (const auto& [what, bytes] : bad) {
        StateStream r = state_reader(bytes);
        bios_section_serialize(r);
        EXPECT_FALSE(r.ok) << what;
        SCOPED_TRACE(what);
        expect_state_equal(bios, live, true);
        EXPECT_EQ(bios.in_handler, 1);
        EXPECT_EQ(bios.search.entries.size(), 1u);
    }
}

// Counts in a state file are checked against the bytes that remain before
// anything is sized by them: three complete events announced as five keep the three.
TEST(BiosSection, ACardEventCountBeyondTheBytesKeepsTheWholeEvents) {
    bios_test_reset();
    std::deque<u64> events = {1, 2, 3};
    StateStream w = state_writer();
    card_event_queue_serialize(w, events);
    w.buffer[0] = 5;
    StateStream q = state_reader(w.buffer);
    std::deque<u64> read;
    card_event_queue_serialize(q, read);
    EXPECT_FALSE(q.ok);
    EXPECT_EQ(read, (std::deque<u64>{1, 2, 3}));
}

// The 60 Hz simulation's snapshot: the same state without tag and files, and
// a restore that leaves the interrupt state alone.
TEST(BiosSection, SnapshotLeavesOutTagAndFiles) {
    bios_test_reset();
    fill_state();
    BiosState saved = bios;
    StateStream w = state_writer();
    bios_state_serialize(w);
    EXPECT_EQ(w.buffer.size(), 1197u - 4 - 16 * 22 + 2 * 8);

    bios = BiosState{};
    bios.in_handler = 1;
    bios.files[2] = saved.files[9];
    StateStream r = state_reader(w.buffer);
    bios_state_serialize(r);
    EXPECT_TRUE(r.ok);
    expect_state_equal(bios, saved, false);
    EXPECT_EQ(bios.in_handler, 1);
    EXPECT_EQ(bios.files[2].entry.name, "OLD");
}
