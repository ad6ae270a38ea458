// Model-set files are disc data: a file whose counts, offsets, indexes or
// section sizes leave its block, or whose parts overlap, is not unpacked;
// its set is released and nothing of it reaches the hash, video memory or
// the sprite-frame lists.
#include "tests/game/models/models_machine.h"

using namespace models_test;
using namespace models;
using model_file::File;
using model_file::Layout;

namespace {

File sound_file() {
    File f;
    f.objects = {{0, 1, 2, 3, 1}};
    f.models = {model(0x71, {{1, 24, 1}, {0, 20}}), model(0x72, {{0, 20}})};
    f.resources = {0x90, 0x91};
    f.palettes16 = {{0x900}};
    f.images = {{0, 16, 0x900, 0, 8, 8}, {0, 16, 0x900, 1, 8, 4}};
    f.sections = {{69, model_file::sprite_frames({{"SPARK", {2, 3}}})}, {42, {0, 0, 0, 0}}};
    return f;
}

void put32(std::vector<u8>& b, u32 off, u32 v) {
    for (int i = 0; i < 4; i++) b[off + i] = u8(v >> (8 * i));
}
void put16(std::vector<u8>& b, u32 off, u16 v) {
    b[off] = u8(v);
    b[off + 1] = u8(v >> 8);
}

struct Damage {
    const char* what;
    void (*apply)(std::vector<u8>&, const Layout&);
};

const Damage damages[] = {
    {"world objects past the end", [](auto& b, auto&) { put32(b, 8, 0x00800000); }},
    {"model count past the end", [](auto& b, auto& l) { put32(b, l.model_offsets, 0x01000000); }},
    {"section list unaligned", [](auto& b, auto& l) { put32(b, 4, l.section_list + 2); }},
    {"section list past the end", [](auto& b, auto&) { put32(b, 4, 0x00100000); }},
    {"section size past the end", [](auto& b, auto& l) { put32(b, l.section_list + 4, 0x7ffffff0); }},
    {"section size not whole words", [](auto& b, auto& l) { put32(b, l.section_data[1] - 4, 2); }},
    {"no end tag", [](auto& b, auto& l) { put32(b, l.tail - 4, 0); }},
    {"resource count past the end", [](auto& b, auto& l) { put32(b, l.resource_list, 0x00400000); }},
    {"model offset past the end", [](auto& b, auto& l) { put32(b, l.model_offsets + 4, 0x00200000); }},
    {"model offset unaligned", [](auto& b, auto& l) { put32(b, l.model_offsets + 8, l.models[1] + 1); }},
    {"model after the tail", [](auto& b, auto& l) { put32(b, l.model_offsets + 8, l.kept); }},
    {"primitive count past the model", [](auto& b, auto& l) { put32(b, l.models[1] + 12, 1000000); }},
    {"primitive of size 0", [](auto& b, auto& l) { put16(b, l.models[0] + 32 + 24 + 2, 0); }},
    {"primitive's resource past the list", [](auto& b, auto& l) { put32(b, l.models[0] + 32 + 20, 2); }},
    {"short textured primitive", [](auto& b, auto& l) { put16(b, l.models[0] + 32 + 24, 1); }},
    {"palette count past the end", [](auto& b, auto& l) { put32(b, l.kept, 0x10000000); }},
    {"image offset past the end", [](auto& b, auto& l) { put32(b, l.images[0] - 8, 0x00300000); }},
    {"image's resource past the list", [](auto& b, auto& l) { put32(b, l.images[1] + 12, 7); }},
    {"image pixels past the end", [](auto& b, auto& l) { put16(b, l.images[1] + 18, 0xffff); }},
    {"image of width 0", [](auto& b, auto& l) { put16(b, l.images[0] + 16, 0); }},
    {"two models at one place", [](auto& b, auto& l) { put32(b, l.model_offsets + 8, l.models[0]); }},
    {"an image inside a model", [](auto& b, auto& l) { put32(b, l.images[0] - 8, l.models[0]); }},
    {"sprite frame not a resource", [](auto& b, auto& l) { put32(b, l.section_data[0] + 4 + 12 + 4, 4); }},
    {"sprite list past its section", [](auto& b, auto& l) { put32(b, l.section_data[0] + 4 + 8, 3); }},
    {"sprite lists past their section", [](auto& b, auto& l) { put32(b, l.section_data[0], 2); }},
};

}  // namespace

TEST(ModelSetFileCheck, TheSoundFileIsUnpacked) {
    CpuContext* ctx = models_machine();
    const u32 i = load(ctx, "GOOD", sound_file());
    EXPECT_EQ(ram_read8(record(i) + rec_unpacked), 1u);
    EXPECT_NE(find_resource(ctx, 0x91), 0u);
    put_text(name_text, "spark");
    EXPECT_NE(run(ctx, sprite_frames_find_addr, name_text), 0u);
}

TEST(ModelSetFileCheck, ADamagedFileIsNotUnpackedAndItsSetIsReleased) {
    for (const Damage& d : damages) {
        CpuContext* ctx = models_machine();
        Layout l;
        std::vector<u8> bytes = model_file::bytes(sound_file(), &l);
        d.apply(bytes, l);
        put_file("BAD", bytes);
        const u32 pool1 = heap_test::in_use(1);
        const u32 i = declare(ctx, "BAD");
        run(ctx, model_set_load_addr);
        EXPECT_EQ(ram_read8(record(i)), 0u) << d.what;
        EXPECT_EQ(ram_read32(record(i) + rec_file), 0u) << d.what;
        EXPECT_EQ(heap_test::in_use(1), pool1) << d.what;
        EXPECT_TRUE(draw2d_test::uploads.empty()) << d.what;
        EXPECT_EQ(walk(ctx), std::vector<u32>{}) << d.what;
        EXPECT_EQ(ram_read32(sprite_lists), 0u) << d.what;
        EXPECT_EQ(find(ctx, "BAD"), 0xffffffffu) << d.what;
        // The loader goes on with the next request.
        EXPECT_EQ(load(ctx, "GOOD", sound_file()), i) << d.what;
        EXPECT_EQ(ram_read8(record(i) + rec_unpacked), 1u) << d.what;
    }
}

// A world set refused: its slot is freed and the list keeps the other set's
// objects.
TEST(ModelSetFileCheck, ARefusedWorldSetLeavesItsSlotAndTheListAlone) {
    CpuContext* ctx = models_machine();
    File w;
    w.objects = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    w.models = {model(1)};
    const u32 a = load(ctx, "WA", w, 1);
    const u32 ba = block_of(a);
    std::vector<u8> bad = model_file::bytes(w);
    put32(bad, 8, 0x00800000);
    put_file("WB", bad);
    declare(ctx, "WB", 1);
    run(ctx, model_set_load_addr);
    EXPECT_EQ(ram_read32(world_slot0), a);
    EXPECT_EQ(ram_read32(world_slot1), 0xffffffffu);
    EXPECT_EQ(world_objects(), (std::vector<u32>{ba + 12, ba + 48}));
}
