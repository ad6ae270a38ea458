// The model-set table: declarations matched against records and pending
// requests, look-ups by name, the refusals when the table or the ring is
// full, world sets in their two slots and the world object list, releases,
// resets and sweeps; the loader's steps against the disc reader's state.
#include "tests/game/models/models_machine.h"

using namespace models_test;
using namespace models;
using model_file::File;

namespace {

File world_file(u32 objects, u32 resource = 0x30) {
    File f;
    for (u32 k = 0; k < objects; k++) f.objects.push_back({0, s32(k), 0, 0, 0});
    f.models = {model(0xb0 + objects)};
    f.resources = {resource};
    f.palettes16 = {{0x900}};
    f.images = {{0, 16, 0x900, 0, 8, 8}};
    return f;
}

u32 ring_entry(u32 k) { return ring + entry_size * k; }

}  // namespace

TEST(ModelSetTable, StartLeavesEverythingEmpty) {
    CpuContext* ctx = models_machine();
    for (u32 a = ring; a < buckets + 4 * 512; a += 4) ram_write32(a, 0xdededede);
    ram_write32(world_list, 5);
    run(ctx, model_sets_init_addr);
    for (u32 k = 0; k < 20; k++) EXPECT_EQ(ram_read8(ring_entry(k) + entry_pending), 0u);
    for (u32 k = 0; k < 40; k++) {
        EXPECT_EQ(ram_read8(record(k)), 0u);
        EXPECT_EQ(ram_read32(record(k) + rec_file), 0u);
        EXPECT_EQ(ram_read32(record(k) + rec_model_ids), 0xdededede);  // not touched
    }
    for (u32 k = 0; k < 512; k++) EXPECT_EQ(ram_read32(buckets + 4 * k), 0u);
    EXPECT_EQ(ram_read32(world_slot0), 0xffffffffu);
    EXPECT_EQ(ram_read32(world_slot1), 0xffffffffu);
    EXPECT_EQ(ram_read32(world_list), 0u);
    EXPECT_EQ(ram_read32(read_index), 0u);
    EXPECT_EQ(ram_read32(write_index), 0u);
}

TEST(ModelSetTable, DeclarationsMatchRecordsIgnoringCaseAndRequestsUpToTheSuffix) {
    CpuContext* ctx = models_machine();
    EXPECT_EQ(declare(ctx, "ABC"), 0u);
    EXPECT_EQ(std::string(models::name_at(ring_entry(0), 13)), "ABC.MDL");
    EXPECT_EQ(ram_read8(ring_entry(0) + entry_pending), 1u);
    EXPECT_EQ(declare(ctx, "abc"), 0u);  // the record, whatever the case
    EXPECT_EQ(declare(ctx, "AB"), 1u);   // a prefix is another set
    EXPECT_EQ(ram_read32(write_index), 2u);
    EXPECT_EQ(find(ctx, "abc"), 0u);
    EXPECT_EQ(find(ctx, "ABCD"), 0xffffffffu);
    // A world set: its record stays nameless until its load starts, but its
    // request answers a second declaration (case-sensitively) and its record
    // is not given to anyone else.
    EXPECT_EQ(declare(ctx, "Land", 1), 2u);
    EXPECT_EQ(ram_read8(record(2)), 0u);
    EXPECT_EQ(find(ctx, "Land"), 0xffffffffu);
    EXPECT_EQ(declare(ctx, "Land", 1), 2u);
    EXPECT_EQ(declare(ctx, "OTHER"), 3u);
    EXPECT_EQ(declare(ctx, "land", 1), 4u);  // no case folding against requests
    EXPECT_EQ(ram_read32(write_index), 5u);
    // Loaded, the world set has the file's name up to its '.'.
    put_file("ABC", model_file::bytes(File{}));
    put_file("AB", model_file::bytes(File{}));
    put_file("Land", model_file::bytes(world_file(1)));
    put_file("OTHER", model_file::bytes(File{}));
    put_file("land2", model_file::bytes(File{}));
    disc.files["land.mdl"] = model_file::bytes(world_file(2));
    run(ctx, model_set_load_addr);
    EXPECT_EQ(record_name(2), "Land");
    EXPECT_EQ(record_name(4), "land");
    EXPECT_EQ(ram_read32(world_slot0), 2u);
    EXPECT_EQ(ram_read32(world_slot1), 4u);
}

TEST(ModelSetTable, LongNamesAreCutToTheirFields) {
    CpuContext* ctx = models_machine();
    EXPECT_EQ(declare(ctx, "VERYLONGNAME"), 0u);
    EXPECT_EQ(record_name(0), "VERYLONG");
    EXPECT_EQ(models::name_at(ring_entry(0), 13), "VERYLONG.MDL");
    EXPECT_EQ(declare(ctx, "verylongname2"), 0u);
    EXPECT_EQ(find(ctx, "VERYLONGNAMES"), 0u);
    put_text(0x80108140, ".LONGSUFFIX");
    ram_write32(suffix, 0x80108140);
    EXPECT_EQ(declare(ctx, "SHORT"), 1u);
    EXPECT_EQ(models::name_at(ring_entry(1), 13), "SHORT.LONGSU");
    EXPECT_EQ(ram_read8(ring_entry(1) + 12), 0u);
    EXPECT_EQ(ram_read8(ring_entry(1) + entry_pending), 1u);
}

TEST(ModelSetTable, AFullTableOrRingRefusesTheDeclaration) {
    CpuContext* ctx = models_machine();
    // 20 pending requests fill the ring.
    for (u32 k = 0; k < 20; k++) EXPECT_EQ(declare(ctx, "S" + std::to_string(k)), k);
    std::vector<u8> before(ram + (ring & ram_mask), ram + (buckets & ram_mask));
    EXPECT_EQ(declare(ctx, "MORE"), 0xffffffffu);
    EXPECT_EQ(std::vector<u8>(ram + (ring & ram_mask), ram + (buckets & ram_mask)), before);
    EXPECT_EQ(declare(ctx, "S7"), 7u);  // known names still answer
    for (u32 k = 0; k < 20; k++) put_file("S" + std::to_string(k), model_file::bytes(File{}));
    run(ctx, model_set_load_addr);
    // 40 records in use.
    for (u32 k = 20; k < 40; k++) {
        put_file("S" + std::to_string(k), model_file::bytes(File{}));
        EXPECT_EQ(declare(ctx, "S" + std::to_string(k)), k);
        run(ctx, model_set_load_addr);
    }
    before.assign(ram + (ring & ram_mask), ram + (buckets & ram_mask));
    EXPECT_EQ(declare(ctx, "MORE"), 0xffffffffu);
    EXPECT_EQ(declare(ctx, "MORE", 1), 0xffffffffu);
    EXPECT_EQ(std::vector<u8>(ram + (ring & ram_mask), ram + (buckets & ram_mask)), before);
    // One released, its record is taken again.
    put_text(name_text, "S12");
    run(ctx, model_set_release_by_name_addr, name_text);
    EXPECT_EQ(declare(ctx, "MORE"), 12u);
}

TEST(ModelSetTable, AFileNotOnTheDiscDropsItsSet) {
    CpuContext* ctx = models_machine();
    const u32 used = heap_test::in_use(1);
    EXPECT_EQ(declare(ctx, "GHOST"), 0u);
    EXPECT_EQ(declare(ctx, "SPOOK", 1), 1u);
    put_file("REAL", model_file::bytes(File{}));
    EXPECT_EQ(declare(ctx, "REAL"), 2u);
    run(ctx, model_set_load_addr);
    EXPECT_EQ(ram_read8(record(0)), 0u);
    EXPECT_EQ(ram_read32(record(0) + rec_file), 0u);
    EXPECT_EQ(ram_read8(record(1)), 0u);
    EXPECT_EQ(ram_read32(world_slot0), 0xffffffffu);
    EXPECT_EQ(ram_read8(record(2) + rec_unpacked), 1u);
    EXPECT_EQ(heap_test::in_use(1), used + 8 + heap_test::size_of(block_of(2)));
    EXPECT_EQ(declare(ctx, "NEW"), 0u);
}

TEST(ModelSetLoading, EachEntryTakesItsStepsInterleavedWithTheDiscReader) {
    CpuContext* ctx = models_machine();
    run(ctx, model_load_queue_run_addr);  // nothing pending: nothing happens
    EXPECT_EQ(ram_read32(runner_state), 0u);
    EXPECT_TRUE(disc.looked_up.empty());
    run(ctx, model_set_load_addr);
    put_file("ONE", model_file::bytes(File{}));
    declare(ctx, "ONE");
    struct Step {
        bool disc_step;
        u32 state, disc_state;
    };
    const Step steps[] = {{false, 1, 1}, {false, 1, 1}, {true, 1, 2}, {true, 1, 3}, {false, 1, 3},
                          {true, 1, 0},  {false, 2, 0}, {false, 0, 0}};
    for (const Step& s : steps) {
        if (s.disc_step) run(ctx, cd_sectors_read_addr);
        else run(ctx, model_load_queue_run_addr);
        EXPECT_EQ(ram_read32(runner_state), s.state);
        EXPECT_EQ(ram_read32(disc_read_state), s.disc_state);
    }
    EXPECT_EQ(ram_read8(record(0) + rec_unpacked), 1u);
    EXPECT_EQ(ram_read32(read_index), 1u);
    EXPECT_EQ(ram_read8(ring_entry(0) + entry_pending), 0u);
    // model_set_load waits for a read someone else started, and loops once a
    // pass: queue step, then disc step.
    ram_write32(disc_read_state, 1);
    call_trace_start();
    run(ctx, model_set_load_addr);
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{
                                        {model_set_load_addr, test_return},
                                        {model_load_queue_run_addr, 0x8006f800},
                                        {cd_sectors_read_addr, 0x8006f808},
                                        {model_load_queue_run_addr, 0x8006f800},
                                        {cd_sectors_read_addr, 0x8006f808},
                                        {model_load_queue_run_addr, 0x8006f800},
                                        {cd_sectors_read_addr, 0x8006f808},
                                    }));
}

TEST(WorldSets, ThreeWorldSetsTakeTheSlotsAndTheThirdReplacesOne) {
    CpuContext* ctx = models_machine();
    const u32 a = load(ctx, "WA", world_file(2, 0x30), 1);
    const u32 ba = block_of(a);
    EXPECT_EQ(ram_read32(slot_tails), run(ctx, model_file_tail_addr, ba));
    const u32 b = load(ctx, "WB", world_file(3, 0x31), 1);
    const u32 bb = block_of(b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(ram_read32(world_slot0), 0u);
    EXPECT_EQ(ram_read32(world_slot1), 1u);
    EXPECT_EQ(world_objects(), (std::vector<u32>{bb + 12, bb + 48, bb + 84, ba + 12, ba + 48}));
    EXPECT_EQ(run(ctx, model_slot_index_addr, 1), 1u);
    EXPECT_EQ(run(ctx, model_slot_index_addr, 5), 0xffffffffu);
    // Heap pool -2 holds both files.
    EXPECT_EQ(heap_test::kind_of(ba), -2);
    // The third goes to the replacement slot (1): WB is released with its
    // resources, and the new set takes its record and slot.
    ram_write32(replacement_slot, 1);
    const u32 r31 = find_resource(ctx, 0x31);
    EXPECT_NE(r31, 0u);
    put_file("WC", model_file::bytes(world_file(1, 0x32)));
    EXPECT_EQ(declare(ctx, "WC", 1), 2u);  // the lowest free record, until its load starts
    run(ctx, model_set_load_addr);
    EXPECT_EQ(ram_read8(record(2)), 0u);
    EXPECT_EQ(record_name(1), "WC");
    EXPECT_EQ(ram_read32(world_slot1), 1u);
    EXPECT_EQ(find_resource(ctx, 0x31), 0u);
    const u32 bc = block_of(1);
    EXPECT_EQ(world_objects(), (std::vector<u32>{bc + 12, ba + 12, ba + 48}));
    EXPECT_EQ(ram_read32(slot_tails + 4), run(ctx, model_file_tail_addr, bc));
    // model_object_find walks the list, each object in its own set.
    EXPECT_EQ(run(ctx, model_object_find_addr, 0xb1), bc + 12);
    EXPECT_EQ(run(ctx, model_object_find_addr, 0xb2), ba + 12);
    EXPECT_EQ(run(ctx, model_object_find_addr, 0xb3), 0u);
    // world_sets_release empties both slots and the list.
    run(ctx, world_sets_release_addr);
    EXPECT_EQ(ram_read32(world_slot0), 0xffffffffu);
    EXPECT_EQ(ram_read32(world_slot1), 0xffffffffu);
    EXPECT_EQ(ram_read32(replacement_slot), 0u);
    EXPECT_EQ(world_objects(), std::vector<u32>{});
}

TEST(WorldSets, ReleasingEitherSetCutsTheListAtTheRightPlace) {
    struct Case {
        const char* what;
        bool second_loaded;
        u32 released;  // slot
    };
    for (const Case& c : {Case{"the newer, first in the list", true, 1}, Case{"the older, second", true, 0},
                          Case{"the only one", false, 0}}) {
        CpuContext* ctx = models_machine();
        const u32 a = load(ctx, "WA", world_file(2), 1);
        const u32 ba = block_of(a);
        u32 bb = 0;
        if (c.second_loaded) bb = block_of(load(ctx, "WB", world_file(2), 1));
        run(ctx, model_set_release_addr, ram_read32(world_slot0 + 4 * c.released), 1);
        std::vector<u32> expected;
        if (c.second_loaded) expected = c.released == 1 ? std::vector<u32>{ba + 12, ba + 48}
                                                        : std::vector<u32>{bb + 12, bb + 48};
        EXPECT_EQ(world_objects(), expected) << c.what;
        EXPECT_EQ(ram_read32(world_slot0 + 4 * c.released), 0xffffffffu) << c.what;
        EXPECT_EQ(ram_read32(slot_sections + 4 * c.released), 0u) << c.what;
    }
}

TEST(ModelSetTable, ResetKeepsKeptSetsAndSweepKeepsWorldAndKeptSets) {
    CpuContext* ctx = models_machine();
    const u32 kept = load(ctx, "KEEP", world_file(0, 0x40));
    ram_write8(record(kept) + rec_keep, 1);
    const u32 plain = load(ctx, "PLAIN", world_file(0, 0x41));
    const u32 world = load(ctx, "WORLD", world_file(1, 0x42), 1);
    ram_write8(record(world) + rec_keep, 1);
    run(ctx, model_sets_sweep_addr);
    EXPECT_EQ(record_name(kept), "KEEP");
    EXPECT_EQ(record_name(plain), "");
    EXPECT_EQ(record_name(world), "WORLD");
    const u32 again = load(ctx, "PLAIN", world_file(0, 0x41));
    // A request still pending is loaded before the reset.
    put_file("LATE", model_file::bytes(File{}));
    declare(ctx, "LATE");
    run(ctx, model_sets_reset_addr);
    EXPECT_EQ(record_name(kept), "KEEP");
    EXPECT_EQ(record_name(again), "");
    EXPECT_EQ(record_name(world), "");  // world sets go whatever their keep byte
    EXPECT_EQ(find(ctx, "LATE"), 0xffffffffu);
    EXPECT_EQ(ram_read8(ring_entry(4) + entry_pending), 0u);
    EXPECT_NE(find_resource(ctx, 0x40), 0u);
    EXPECT_EQ(find_resource(ctx, 0x41), 0u);
    EXPECT_EQ(find_resource(ctx, 0x42), 0u);
    // A name that is declared but not unpacked is not released by name.
    declare(ctx, "WAIT");
    put_text(name_text, "wait");
    run(ctx, model_set_release_by_name_addr, name_text);
    EXPECT_EQ(record_name(find(ctx, "WAIT")), "WAIT");
    run(ctx, model_set_release_addr, 0xffffffffu, 1);  // nothing
}

TEST(ModelLookups, IdsToIndexesAndObjectsToModels) {
    CpuContext* ctx = models_machine();
    File f;
    f.models = {model(7), model(9), model(7), model(11)};
    f.objects = {{0, 0, 0, 0, 2}};
    model_file::Layout l;
    const u32 i = load(ctx, "LOOK", f, 0, &l);
    struct Case {
        u32 id, index;
    };
    for (const Case& c : {Case{7, 0}, Case{9, 1}, Case{11, 3}, Case{8, 0}})
        EXPECT_EQ(run(ctx, model_lookup_addr, c.id, i), c.index) << c.id;
    const u32 b = block_of(i);
    EXPECT_EQ(run(ctx, object_model_item_addr, b + 12), b + l.models[2]);
    EXPECT_EQ(run(ctx, object_model_id_addr, b + 12), 7u);
    const u32 empty = load(ctx, "EMPTY", File{});
    EXPECT_EQ(run(ctx, model_lookup_addr, 7, empty), 0u);
}

// A world grid section goes to the grid of the set's slot; in a set that holds
// no slot it is left out rather than written in front of the first grid. A
// world set without world objects adds nothing to the list.
TEST(WorldSets, GridSectionsGoToTheSlotsGridAndEmptyFilesAddNoObjects) {
    CpuContext* ctx = models_machine();
    std::vector<std::pair<u32, u32>> grids;
    seam_replace(world_grid_build_addr, [&grids](CpuContext* c) { grids.push_back({c->r[4], c->r[5]}); });
    File f = world_file(1);
    f.sections = {{10, {1, 2, 3, 4}}};
    model_file::Layout l;
    const u32 a = load(ctx, "GRIDA", f, 1, &l);
    const u32 plain = load(ctx, "GRIDP", f, 0);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0], (std::pair<u32, u32>{0, block_of(a) + l.section_data[0]}));
    EXPECT_EQ(ram_read8(record(plain) + rec_unpacked), 1u);
    const u32 b = load(ctx, "NOOBJ", world_file(0), 1);
    EXPECT_EQ(ram_read32(world_slot1), b);
    EXPECT_EQ(world_objects(), std::vector<u32>{block_of(a) + 12});
    run(ctx, model_set_release_addr, b, 1);
    EXPECT_EQ(world_objects(), std::vector<u32>{block_of(a) + 12});
}
