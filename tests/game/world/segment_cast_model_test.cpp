// The object passes of a segment cast: the stamp and its wrap, the list and
// cell walks, one model's test with its vertex buffer and outcode reject,
// trigger faces, and the hit normal in world axes.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/mesh_cast.h"
#include "game/math/world_segment_cast.h"
#include "game/object_core/script_records.h"
#include "game/world/segment_cast.h"
#include "tests/game/math/cast_fixture.h"

using namespace cast_fixture;
using math_test::units;

namespace {

constexpr u32 rec = 0x800c9000;
constexpr u32 obj = 0x800ca000;  // objects 0x200 apart
constexpr u32 cell = 0x800cc000;
constexpr u32 work_area = 0x800d0000;

u32 object_at(u32 k) { return obj + 0x200 * k; }

// A 16-unit cube (trigger faces with `attributes` 2), object k at z = z[k]
// units on the segment from the origin 100 units along z.
CpuContext* cast_machine(const std::vector<s32>& z, u16 attributes = 0, u16 flags = 0) {
    CpuContext* ctx = math_test::math_machine();
    Mesh m = box_mesh(8, 8, 8);
    for (Face& f : m.faces) f.attributes = attributes;
    model_set_lay_out({m});
    for (u32 k = 0; k < z.size(); k++) {
        object_put(object_at(k), {{0, 0, units(z[k])}, {0, 0, 0}, 4096, 0, flags});
        ram_write32(object_at(k) + 28, k + 1 < z.size() ? object_at(k + 1) : 0);
    }
    ram_write32(0x800ffac0, work_area);
    ram_write32(cast::required_mask, 0xffffffffu);
    ram_write32(cast::excluded_mask, 0);
    record_put(rec, {0, 0, 0}, {0, 0, units(100)});
    run(ctx, world_segment_cast_addr, rec);
    return ctx;
}

u32 counting(u32 addr, void (*native)(CpuContext*), u32& count) {
    seam_replace(addr, [native, &count](CpuContext* c) {
        count++;
        native(c);
    });
    return count;
}

}  // namespace

TEST(SegmentCastModel, TheNearestFaceIsRecordedAndItsNormalTurnedToWorldAxes) {
    CpuContext* ctx = cast_machine({60, 30});
    run(ctx, segment_cast_object_list_addr, object_at(0), rec);
    EXPECT_EQ(ram_read32(rec + cast::hit_object), object_at(1));
    EXPECT_EQ(s32(ram_read32(rec + cast::nearest)), 22);
    EXPECT_EQ(run(ctx, segment_cast_finish_addr, rec), 1u);
    EXPECT_EQ(math_test::svec3_at(rec + cast::hit_normal), (S3{0, 0, -4096}));
    // A turned object (a quarter turn about y) is hit on the same cube face
    // position; its normal, turned by the object's angles, still faces -z.
    ctx = cast_machine({30});
    ram_write16(object_at(0) + 18, 1024);
    run(ctx, segment_cast_object_list_addr, object_at(0), rec);
    ASSERT_EQ(ram_read32(rec + cast::hit_object), object_at(0));
    EXPECT_EQ(s32(ram_read32(rec + cast::nearest)), 22);
    run(ctx, segment_cast_finish_addr, rec);
    const S3 n = math_test::svec3_at(rec + cast::hit_normal);
    EXPECT_EQ(n.z, -4096);
    // Without a hit: 0 and the normal words as they were.
    ctx = cast_machine({});
    ram_write32(rec + 120, 0x11112222);
    ram_write16(rec + 124, 0x3333);
    EXPECT_EQ(run(ctx, segment_cast_finish_addr, rec), 0u);
    EXPECT_EQ(ram_read32(rec + 120), 0x11112222u);
    EXPECT_EQ(ram_read16(rec + 124), 0x3333u);
}

TEST(SegmentCastModel, ObjectsThatCannotBeHitOrLieBeyondOneSideReachNoFace) {
    struct Case {
        const char* what;
        s32 z;
        u16 flags;
        bool faces;
    };
    const Case cases[] = {{"flag 0x1", 30, 0x1, false},      {"flag 0x20", 30, 0x20, false},
                          {"behind the start", -20, 0, false}, {"beyond the end", 120, 0, false},
                          {"across the start", 4, 0, true},    {"across the end", 96, 0, true}};
    for (const Case& c : cases) {
        CpuContext* ctx = cast_machine({c.z}, 0, c.flags);
        u32 faces = 0;
        counting(segment_cast_mesh_faces_addr, segment_cast_mesh_faces, faces);
        run(ctx, segment_cast_model_addr, object_at(0), rec);
        EXPECT_EQ(faces, c.faces ? 1u : 0u) << c.what;
        if (!c.faces) EXPECT_EQ(ram_read32(rec + cast::hit_object), 0u) << c.what;
    }
}

TEST(SegmentCastModel, UpTo128VerticesGoToTheScratchpad) {
    for (const u32 n : {128u, 129u}) {
        CpuContext* ctx = cast_machine({30});
        Mesh m = box_mesh(8, 8, 8);
        while (m.vertices.size() < n) m.vertices.push_back({0, 0, 0});
        model_set_lay_out({m});
        u32 buffer = 0;
        seam_replace(mesh_transform_outcodes_addr, [&buffer](CpuContext* c) {
            buffer = c->r[5];
            mesh_transform_outcodes(c);
        });
        run(ctx, segment_cast_model_addr, object_at(0), rec);
        EXPECT_EQ(buffer, n == 128 ? 0x1f800000u : work_area) << n;
        EXPECT_EQ(ram_read32(rec + cast::hit_object), object_at(0)) << n;
    }
}

TEST(SegmentCastWalks, LengthZeroTestsNothingAndAnObjectIsTestedOncePerCast) {
    CpuContext* ctx = cast_machine({30, 60});
    u32 tested = 0;
    counting(segment_cast_model_addr, segment_cast_model, tested);
    ram_write32(cell, object_at(1));
    ram_write32(cell + 4, object_at(0));
    ram_write32(cell + 8, 0);
    const u32 length = ram_read32(rec + cast::length);
    ram_write32(rec + cast::length, 0);
    run(ctx, segment_cast_object_list_addr, object_at(0), rec);
    run(ctx, segment_cast_object_array_addr, cell, rec);
    EXPECT_EQ(tested, 0u);
    EXPECT_EQ(ram_read16(object_at(0) + 2), 0u);
    ram_write32(rec + cast::length, length);
    run(ctx, segment_cast_object_list_addr, object_at(0), rec);
    run(ctx, segment_cast_object_array_addr, cell, rec);
    EXPECT_EQ(tested, 2u);
    EXPECT_EQ(ram_read16(object_at(1) + 2), ram_read16(rec + cast::stamp));
    // An empty cell array and a null one.
    ram_write32(cell, 0);
    run(ctx, segment_cast_object_array_addr, cell, rec);
    run(ctx, segment_cast_object_array_addr, 0, rec);
    EXPECT_EQ(tested, 2u);
}

TEST(CastStampNext, TheWrapSkips0AndClearsTheTwoListsStamps) {
    CpuContext* ctx = cast_machine({30, 60, 90});
    ram_write32(0x800ff794, object_at(0));
    ram_write32(object_at(0) + 28, 0);
    ram_write32(mathw::list_5dc, object_at(1));
    ram_write32(object_at(1) + 28, 0);
    for (u32 k = 0; k < 3; k++) ram_write16(object_at(k) + 2, 0x4444);
    ram_write16(cast::stamp_counter, 65534);
    run(ctx, cast_stamp_next_addr);
    EXPECT_EQ(ram_read16(cast::stamp_counter), 65535u);
    EXPECT_EQ(ram_read16(object_at(0) + 2), 0x4444u);
    EXPECT_EQ(run(ctx, cast_stamp_next_addr), 1u);
    EXPECT_EQ(ram_read16(cast::stamp_counter), 1u);
    EXPECT_EQ(ram_read16(object_at(0) + 2), 0u);
    EXPECT_EQ(ram_read16(object_at(1) + 2), 0u);
    // An object on neither list keeps its stamp (the game's behaviour).
    EXPECT_EQ(ram_read16(object_at(2) + 2), 0x4444u);
}

// Trigger faces record no hit; with +136 set the object's trigger entry runs
// its script record, with the slot the loader fills next and the face mask
// word set for it. An object whose set is in neither world slot runs none.
TEST(SegmentCastModel, TriggerFacesRunTheirSlotsScriptRecord) {
    struct Case {
        const char* what;
        u8 report;
        u32 slot0, slot1;  // the world slots' sets
        s32 slot;          // the slot expected, -1 for no script
    };
    const Case cases[] = {{"not reported", 0, set_index, 9, -1},
                          {"slot 0", 1, set_index, 9, 0},
                          {"slot 1", 1, 9, set_index, 1},
                          {"in neither slot", 1, 8, 9, -1}};
    for (const Case& c : cases) {
        CpuContext* ctx = cast_machine({30}, 2);
        ram_write8(rec + cast::report_special, c.report);
        ram_write32(0x800ff778, c.slot0);
        ram_write32(0x800ff77c, c.slot1);
        ram_write32(0x800ff7b4, 0x800cd000);
        ram_write32(0x800ff7b8, 0x800cd100);
        ram_write16(object_at(0) + cast::part_index, 0);
        ram_write32(0x800cd000, 0x1000);
        ram_write32(0x800cd100, 0x1001);
        ram_write32(0x800ff798, 0x77);
        ram_write32(cast::only_special, 0x66);
        std::vector<u32> ran;
        seam_replace(script_records_run_addr, [&ran](CpuContext* k) { ran.push_back(k->r[4]); });
        run(ctx, segment_cast_model_addr, object_at(0), rec);
        EXPECT_EQ(ram_read32(rec + cast::hit_object), 0u) << c.what;
        EXPECT_EQ(s32(ram_read32(rec + cast::nearest)), 0x7fffffff) << c.what;
        EXPECT_EQ(ram_read32(cast::special_report), c.report ? 0u : 0xffffffffu) << c.what;
        if (c.slot < 0) {
            EXPECT_TRUE(ran.empty()) << c.what;
            EXPECT_EQ(ram_read32(0x800ff798), 0x77u) << c.what;
            continue;
        }
        EXPECT_EQ(ran, (std::vector<u32>{0x1000u + u32(c.slot)})) << c.what;
        EXPECT_EQ(ram_read32(0x800ff798), 1u ^ u32(c.slot)) << c.what;
        EXPECT_EQ(ram_read32(cast::only_special), 0u) << c.what;
    }
}
