// Unpacking model-set files loaded through the queue: models, ids, resources
// and primitives joined, palettes and images placed, the block cut back, the
// sections handed on; shared and reused resources and palettes, placement
// options, the "bits" set, and images that cannot be placed.
#include "tests/game/models/models_machine.h"

using namespace models_test;
using namespace models;
using model_file::File;
using model_file::Image;
using model_file::Layout;
using model_file::Primitive;
using model_file::Section;

namespace {

constexpr u32 anim_tag = 42, sprite_tag = 69, colour_tag = 0x73424752;

File two_image_file() {
    File f;
    f.objects = {{0, 1, 2, 3, 1}, {0, 4, 5, 6, 0}};
    f.models = {model(0xaaaa0001, {{1, 28, 1}, {0, 20}, {3, 32, 0}}), model(0xaaaa0002, {{0, 20}})};
    f.models[0].first = 2;
    f.models[0].second = 1;
    f.resources = {0x5000, 0x6001};
    f.palettes16 = {{0x900}};
    f.palettes256 = {{0x901}};
    f.images = {{0, 16, 0x900, 0, 24, 10}, {0, 256, 0x901, 1, 40, 8}};
    f.sections = {{anim_tag, {1, 2, 3, 4}}, {99, std::vector<u8>(12, 0xee)}, {colour_tag, {5, 6, 7, 8}},
                  {7, {9, 9, 9, 9}}, {6, {1, 0, 0, 0}}};
    return f;
}

// The area requests as vram_area_insert received them, served by the real one.
struct Request {
    u32 width, height, depth, option, id, band;
};
inline std::vector<Request> requests;

void requests_record() {
    requests.clear();
    seam_replace(vram_area_insert_addr, [](CpuContext* c) {
        static int depth = 0;  // an aligned request asks for a larger area itself
        const u32 sp = c->r[29];
        if (depth == 0)
            requests.push_back({c->r[5], c->r[6], ram_read32(sp + 20), ram_read32(sp + 24), ram_read32(sp + 28),
                                ram_read32(band_rule)});
        depth++;
        vram_area_insert(c);
        depth--;
    });
}

}  // namespace

TEST(ModelSetUnpack, AFileBecomesItsSetInPlace) {
    CpuContext* ctx = models_machine();
    Layout l;
    const File f = two_image_file();
    const u32 i = load(ctx, "ROOM", f, 0, &l);
    ASSERT_EQ(i, 0u);
    const u32 rec = record(i), b = block_of(i);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(ram_read8(rec + rec_unpacked), 1u);
    // Models: offsets became addresses, the count in front, ids at the tail.
    EXPECT_EQ(ram_read32(rec + rec_models), b + l.model_offsets + 4);
    EXPECT_EQ(ram_read32(b + l.model_offsets), 2u);
    EXPECT_EQ(ram_read32(b + l.model_offsets + 4), b + l.models[0]);
    EXPECT_EQ(ram_read32(b + l.model_offsets + 8), b + l.models[1]);
    EXPECT_EQ(ram_read32(rec + rec_model_ids), b + l.tail);
    EXPECT_EQ(run(ctx, model_file_tail_addr, b), b + l.tail);
    // Resources: one use each, the list words their records.
    const u32 r0 = find_resource(ctx, 0x5000), r1 = find_resource(ctx, 0x6001);
    ASSERT_NE(r0, 0u);
    ASSERT_NE(r1, 0u);
    EXPECT_EQ(ram_read32(b + l.resource_list + 4), r0);
    EXPECT_EQ(ram_read32(b + l.resource_list + 8), r1);
    EXPECT_EQ(uses(r0), 1u);
    EXPECT_EQ(uses(r1), 1u);
    // Primitives: textured ones (bit 0) name their record, the others keep
    // their word; the walk steps by size & ~3 past the two tables.
    const u32 p0 = b + l.models[0] + 32 + 8 * 3;
    EXPECT_EQ(ram_read32(p0 + 20), r1);
    // A polygon of kind 3 then takes its record's palette and origin.
    EXPECT_EQ(ram_read32(p0 + 28 + 20 + 20) >> 16, ram_read16(r0 + 2));
    // Images: 4-bit 24 x 10 (24 pixels, 6 columns) and 8-bit 40 x 8 (20 columns).
    ASSERT_EQ(draw2d_test::uploads.size(), 4u);  // two palettes, two images
    const draw2d_test::Rect a = draw2d_test::uploads[2].rect, c = draw2d_test::uploads[3].rect;
    EXPECT_EQ(a.w, 6u);
    EXPECT_EQ(a.h, 10u);
    EXPECT_EQ(draw2d_test::uploads[2].source, b + l.images[0] + 20);
    EXPECT_EQ(c.w, 20u);
    EXPECT_EQ(c.h, 8u);
    EXPECT_EQ(draw2d_test::uploads[3].data[0], u16(1 | 2 << 8));  // the pixels as the file had them
    const u32 pal16 = run(ctx, clut_find_addr, 0x900), pal256 = run(ctx, clut_find_addr, 0x901);
    ASSERT_NE(pal16, 0u);
    ASSERT_NE(pal256, 0u);
    EXPECT_EQ(ram_read16(pal16 + clut::node_refs), 1u);
    EXPECT_EQ(ram_read16(pal256 + clut::node_refs), 1u);
    struct Expect {
        u32 r, pal, wide;
        draw2d_test::Rect rect;
        u32 width, height;
    };
    for (const Expect& e : {Expect{r0, pal16, 0, a, 24, 10}, Expect{r1, pal256, 1, c, 40, 8}}) {
        EXPECT_EQ(placed(e.r), 1u);
        EXPECT_EQ(ram_read16(e.r + res_x), e.rect.x);
        EXPECT_EQ(ram_read16(e.r + res_y), e.rect.y);
        EXPECT_EQ(ram_read32(e.r + res_palette), e.pal);
        EXPECT_EQ(ram_read16(e.r + res_palette_word), ram_read16(e.pal + clut::node_word));
        const u32 page = (e.wide << 7) | ((e.rect.x >> 6) & 15) | ((e.rect.y >> 4) & 0x10) | ((e.rect.y << 2) & 0x800);
        EXPECT_EQ(ram_read16(e.r + res_page), page);
        const u32 u = e.wide ? (e.rect.x & 63) << 1 : (e.rect.x & 63) << 2, v = e.rect.y & 255;
        EXPECT_EQ(ram_read8(e.r + res_u0), u);
        EXPECT_EQ(ram_read8(e.r + res_v0), v);
        EXPECT_EQ(ram_read8(e.r + res_u1), (u + e.width - 1) & 255);
        EXPECT_EQ(ram_read8(e.r + res_v1), v);
        EXPECT_EQ(ram_read8(e.r + res_u2), u);
        EXPECT_EQ(ram_read8(e.r + res_v2), (v + e.height - 1) & 255);
        EXPECT_EQ(ram_read8(e.r + res_u3), (u + e.width - 1) & 255);
        EXPECT_EQ(ram_read8(e.r + res_v3), (v + e.height - 1) & 255);
        EXPECT_EQ(ram_read32(e.r + res_window), 0xe2000000u | ((u >> 3) << 10) | ((v >> 3) << 15) |
                                                    ((((0u - e.height) >> 3) & 31) << 5) |
                                                    (((0u - e.width) >> 3) & 31));
    }
    // The block ends at the kept length; the sections went to their fields.
    EXPECT_EQ(heap_test::size_of(b), l.kept);
    EXPECT_EQ(ram_read8(rec + rec_has_animations), 1u);
    EXPECT_EQ(ram_read32(rec + rec_animations), b + l.section_data[0]);
    EXPECT_EQ(ram_read32(rec + rec_colour_section), b + l.section_data[2]);
    EXPECT_EQ(ram_read32(rec + rec_section_7), b + l.section_data[3]);
    EXPECT_EQ(ram_read32(rec + rec_world_slot_section), b + l.section_data[4]);
    EXPECT_EQ(ram_read32(unpacked_slot_section), b + l.section_data[4] - 8);
    // The world objects chained and stamped for the world list.
    EXPECT_EQ(ram_read32(b + 12 + 28), b + 48);
    EXPECT_EQ(ram_read32(b + 48 + 28), 0u);
    EXPECT_EQ(ram_read8(b + 48 + 27), i);
}

TEST(ModelSetUnpack, WithoutSectionsTheFieldsAreClearedOrLeftAsTheyWere) {
    CpuContext* ctx = models_machine();
    for (u32 k = 0; k < 40; k++) {
        ram_write32(record(k) + rec_animations, 0x1111);
        ram_write32(record(k) + rec_colour_section, 0x2222);
        ram_write32(record(k) + rec_section_7, 0x3333);
    }
    File f;
    f.sections = {{1234, {1, 2, 3, 4}}};
    const u32 i = load(ctx, "PLAIN", f);
    EXPECT_EQ(ram_read8(record(i) + rec_unpacked), 1u);
    EXPECT_EQ(ram_read8(record(i) + rec_has_animations), 0u);
    EXPECT_EQ(ram_read32(record(i) + rec_animations), 0x1111u);
    EXPECT_EQ(ram_read32(record(i) + rec_colour_section), 0x2222u);
    EXPECT_EQ(ram_read32(record(i) + rec_section_7), 0u);
    EXPECT_EQ(ram_read32(record(i) + rec_world_slot_section), 0u);
    EXPECT_EQ(ram_read32(unpacked_slot_section), 0u);
    // M = 0: no model offsets, and the tail holds the resource count directly.
    EXPECT_EQ(ram_read32(ram_read32(record(i) + rec_models) - 4), 0u);
    EXPECT_EQ(ram_read32(record(i) + rec_model_ids), run(ctx, model_file_tail_addr, block_of(i)));
}

TEST(ModelSetUnpack, SharedResourcesArePlacedOnceAndCountEveryUse) {
    CpuContext* ctx = models_machine();
    File a;
    a.resources = {0x42};
    a.palettes16 = {{0x900, 0x100}};
    a.images = {{0, 16, 0x900, 0, 8, 8, 1}, {0, 16, 0x900, 0, 8, 8, 99}};  // the second image is skipped
    load(ctx, "FIRST", a);
    EXPECT_EQ(draw2d_test::uploads.size(), 2u);  // the palette and one image
    const u32 r = find_resource(ctx, 0x42);
    const u32 pal = run(ctx, clut_find_addr, 0x900);
    EXPECT_EQ(ram_read16(pal + clut::node_refs), 1u);
    // A second set with the same resource and palette: nothing placed again.
    File b = a;
    b.palettes16 = {{0x900, 0x7000}};
    b.images = {{0, 256, 0x900, 0, 64, 64, 7}};
    load(ctx, "SECOND", b);
    EXPECT_EQ(draw2d_test::uploads.size(), 2u);
    EXPECT_EQ(find_resource(ctx, 0x42), r);
    EXPECT_EQ(uses(r), 2u);
    EXPECT_EQ(ram_read16(pal + clut::node_refs), 1u);
    // A third set placing a new image with the same palette adds a use.
    File c;
    c.resources = {0x43};
    c.palettes16 = {{0x900, 0x7000}};
    c.images = {{0, 16, 0x900, 0, 8, 8}};
    load(ctx, "THIRD", c);
    EXPECT_EQ(draw2d_test::uploads.size(), 3u);
    EXPECT_EQ(ram_read16(pal + clut::node_refs), 2u);
}

TEST(ModelSetUnpack, AReleasedSetsResourceIsTakenBackWithoutPlacingItAgain) {
    CpuContext* ctx = models_machine();
    File f;
    f.resources = {0x42};
    f.palettes16 = {{0x900}};
    f.images = {{0, 16, 0x900, 0, 8, 8}};
    const u32 i = load(ctx, "FIRST", f);
    const u32 r = find_resource(ctx, 0x42);
    run(ctx, model_set_release_addr, i, 0);  // no collection
    EXPECT_EQ(uses(r), 0u);
    EXPECT_EQ(find_resource(ctx, 0x42), r);
    load(ctx, "AGAIN", f);
    EXPECT_EQ(find_resource(ctx, 0x42), r);
    EXPECT_EQ(uses(r), 1u);
    EXPECT_EQ(draw2d_test::uploads.size(), 2u);  // the palette and the image, once
    // Released with collection, the record and its area go.
    run(ctx, model_set_release_addr, find(ctx, "AGAIN"), 1);
    EXPECT_EQ(find_resource(ctx, 0x42), 0u);
    EXPECT_EQ(ram_read16(run(ctx, clut_find_addr, 0x900) + clut::node_refs), 0u);
}

TEST(ModelSetUnpack, PlacementOptionsWidthsAndTheBitsSet) {
    struct Case {
        const char* name;
        u32 flags, colours, id;
        u16 width;
        u32 option, area_width, depth, band;
    };
    const Case cases[] = {
        {"PLAIN", 0, 16, 0x1, 16, 0, 16, 4, 0},        {"ALIGN", 1, 16, 0x1, 16, 2, 16, 4, 0},
        {"IDONE", 0, 256, 0xcce0187c, 16, 2, 16, 8, 0}, {"IDTWO", 0, 16, 0x68b7b136, 16, 2, 16, 4, 0},
        {"ODD", 0, 16, 0x1, 13, 0, 16, 4, 0},           {"WIDE1", 0, 256, 0x1, 1, 0, 2, 8, 0},
        {"bits", 0, 16, 0x1, 16, 0, 16, 4, 1},          {"bit", 0, 16, 0x1, 16, 0, 16, 4, 0},
        {"bitsy", 0, 16, 0x1, 16, 0, 16, 4, 0},         {"BITS", 0, 16, 0x1, 16, 0, 16, 4, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = models_machine();
        requests_record();
        File f;
        f.resources = {c.id};
        f.palettes16 = {{0x900}};
        f.palettes256 = {{0x901}};
        f.images = {{c.flags, c.colours, c.colours == 16 ? 0x900u : 0x901u, 0, c.width, 4}};
        load(ctx, c.name, f);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].option, c.option) << c.name;
        EXPECT_EQ(requests[0].width, c.area_width) << c.name;
        EXPECT_EQ(requests[0].depth, c.depth) << c.name;
        EXPECT_EQ(requests[0].id, c.id) << c.name;
        EXPECT_EQ(requests[0].band, c.band) << c.name;
        EXPECT_EQ(ram_read32(band_rule), 0u) << c.name;
        const u32 r = find_resource(ctx, c.id);
        if (c.width == 1) {
            EXPECT_EQ(draw2d_test::uploads.back().rect.w, 1u);
            EXPECT_EQ(ram_read8(r + res_u1), ram_read8(r + res_u0));
        }
    }
}

// Images that get no area, have an unknown colour count, or name a palette
// that is not loaded stay unplaced; the image after them is placed as usual.
TEST(ModelSetUnpack, AnImageThatCannotBePlacedStaysUnplaced) {
    struct Case {
        const char* what;
        u32 colours, palette;
        bool no_room;
    };
    for (const Case& c : {Case{"no room", 16, 0x900, true}, Case{"8 colours", 8, 0x900, false},
                          Case{"missing palette", 16, 0x999, false}}) {
        CpuContext* ctx = models_machine();
        if (c.no_room) {
            seam_replace(vram_area_insert_addr, [](CpuContext* x) {
                static u32 calls = 0;
                if (calls++ % 2 == 0) x->r[2] = 0;
                else vram_area_insert(x);
            });
        }
        File f;
        f.resources = {0x10, 0x11};
        f.palettes16 = {{0x900}};
        f.images = {{0, c.colours, c.palette, 0, 16, 16}, {0, 16, 0x900, 1, 16, 16}};
        const size_t areas_before = draw2d_test::used_areas().size();
        load(ctx, "SET", f);
        const u32 bad = find_resource(ctx, 0x10), good = find_resource(ctx, 0x11);
        EXPECT_EQ(placed(bad), 0u) << c.what;
        EXPECT_EQ(uses(bad), 1u) << c.what;
        EXPECT_EQ(placed(good), 1u) << c.what;
        EXPECT_EQ(draw2d_test::used_areas().size(), areas_before + 1) << c.what;
        EXPECT_EQ(ram_read16(run(ctx, clut_find_addr, 0x900) + clut::node_refs), 1u) << c.what;
        // Released and collected, the unplaced record stays, the placed one goes.
        run(ctx, model_sets_reset_addr);
        EXPECT_EQ(find_resource(ctx, 0x10), bad) << c.what;
        EXPECT_EQ(find_resource(ctx, 0x11), 0u) << c.what;
        EXPECT_EQ(draw2d_test::used_areas().size(), areas_before) << c.what;
    }
}

TEST(SpriteFrames, RegisteredFromTheFileFoundByNameAndRemovedWithTheirSet) {
    CpuContext* ctx = models_machine();
    File f;
    f.resources = {0x20, 0x21};
    f.palettes16 = {{0x900}};
    f.images = {{0, 16, 0x900, 0, 16, 16}, {0, 16, 0x900, 1, 8, 8}};
    f.sections = {{sprite_tag, model_file::sprite_frames({{"flame", {0, 1, 0}}, {"SPARKLES", {1}}})}};
    Layout l;
    const u32 i = load(ctx, "FX", f, 0, &l);
    const u32 b = block_of(i);
    const u32 r0 = find_resource(ctx, 0x20), r1 = find_resource(ctx, 0x21);
    const u32 flame = b + l.section_data[0] + 4 + 12;
    EXPECT_EQ(ram_read32(flame + 4), r0);
    EXPECT_EQ(ram_read32(flame + 12), r1);
    EXPECT_EQ(ram_read32(flame + 20), r0);
    // r0 is named twice, each time adjusted; semi-transparent pages.
    EXPECT_EQ(ram_read8(r0 + res_u1), ram_read8(r0 + res_u0) + 15 + 2);
    EXPECT_EQ(ram_read8(r0 + res_v2), ram_read8(r0 + res_v0) + 15 + 2);
    EXPECT_EQ(ram_read8(r1 + res_u3), ram_read8(r1 + res_u0) + 7 + 2);
    EXPECT_EQ(ram_read8(r1 + res_v1), ram_read8(r1 + res_v0));
    EXPECT_EQ(ram_read16(r0 + res_page) & 0x20, 0x20u);
    // The block ends past the model ids (none here: at the tail).
    EXPECT_EQ(heap_test::size_of(b), l.tail);
    struct Look {
        const char* name;
        u32 expected;
    };
    const u32 sparkles = b + l.section_data[0] + 4 + 12 + 24 + 12;
    for (const Look& k : {Look{"flame", flame}, Look{"FLAME", flame}, Look{"Flame ", flame},
                          Look{"SPARKLES", sparkles}, Look{"sparklesXYZ", sparkles}, Look{"flam", 0},
                          Look{"smoke", 0}}) {
        put_text(name_text, k.name);
        EXPECT_EQ(run(ctx, sprite_frames_find_addr, name_text), k.expected) << k.name;
    }
    // A later set's list of the same name is found first.
    File g = f;
    g.sections = {{sprite_tag, model_file::sprite_frames({{"FLAME", {1}}})}};
    Layout lg;
    const u32 j = load(ctx, "FX2", g, 0, &lg);
    put_text(name_text, "flame");
    EXPECT_EQ(run(ctx, sprite_frames_find_addr, name_text), block_of(j) + lg.section_data[0] + 16);
    EXPECT_EQ(uses(r0), 2u);
    // Released, the newer set's lists are gone and its uses given back from
    // the list kept aside; the older set's list is found again.
    run(ctx, model_set_release_addr, j, 1);
    EXPECT_EQ(run(ctx, sprite_frames_find_addr, name_text), flame);
    EXPECT_EQ(uses(r0), 1u);
    EXPECT_EQ(uses(r1), 1u);
    run(ctx, model_set_release_addr, i, 1);
    EXPECT_EQ(run(ctx, sprite_frames_find_addr, name_text), 0u);
    EXPECT_EQ(ram_read32(sprite_lists), 0u);
    EXPECT_EQ(find_resource(ctx, 0x20), 0u);
}

// The unpacking's own calls, in order, for a file with one resource, one
// palette of each kind, one image and a sprite-frame section.
TEST(ModelSetUnpack, CallsItsServicesInOrder) {
    CpuContext* ctx = models_machine();
    File f;
    f.resources = {0x42};
    f.palettes16 = {{0x900}};
    f.palettes256 = {{0x901}};
    f.images = {{0, 256, 0x901, 0, 8, 8}};
    f.sections = {{sprite_tag, model_file::sprite_frames({{"ONE", {0}}})}, {10, {0, 0, 0, 0}}};
    put_file("ORDER", model_file::bytes(f));
    const u32 i = declare(ctx, "ORDER");
    for (int k = 0; k < 4; k++) {  // up to the unpacking step
        run(ctx, model_load_queue_run_addr);
        run(ctx, cd_sectors_read_addr);
    }
    ASSERT_EQ(ram_read32(runner_state), 2u);
    call_trace_start();
    run(ctx, model_set_unpack_addr, i);
    const std::vector<u32> expected = {
        model_file_tail_addr,     resource_find_addr,     resource_create_addr,    resources_collect_addr,
        clut_release_unused_addr, clut_find_addr,         clut_register_addr,      clut_find_addr,
        clut_register_addr,       vram_area_insert_addr,  vram_upload_addr,        clut_find_addr,
        tpage_make_addr,          heap_shrink_addr,       model_parts_prepare_addr, sprite_frames_register_addr,
        model_slot_index_addr,    heap_alloc_addr,        heap_shrink_addr,
    };
    EXPECT_EQ(draw2d_test::targets_of(draw2d_test::calls_from(0x8006e4a0, 0x8006ebf4)), expected);
}
