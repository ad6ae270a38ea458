// The mesh stage of a cast: vertices into the segment frame with their
// outcodes, and the face test that keeps the nearest hit, reports special
// faces and passes over faces the masks, the outcodes or the edges reject.
#include <gtest/gtest.h>

#include "game/math/mesh_cast.h"
#include "tests/game/math/cast_fixture.h"

namespace {

using namespace kit;
using namespace cast_fixture;
using math_test::units;

constexpr u32 block = 0x800c1000;
constexpr u32 out = 0x800d0000;
constexpr u32 record = 0x800a2000;
constexpr u32 object = 0x80110000;
constexpr u32 offset = 0x800a3000;

struct Entry {
    s16 x, y, z;
    u16 code;
    bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) { *os << e.x << "," << e.y << "," << e.z << " code " << e.code; }
Entry entry_at(u32 at) { return {s16(ram_read16(at)), s16(ram_read16(at + 2)), s16(ram_read16(at + 4)), ram_read16(at + 6)}; }

CpuContext* identity_machine() {
    CpuContext* ctx = math_test::math_machine();
    gte_model::gte_m3_set(ctx, gte_lcm, gte_model::identity);
    for (u32 k = 0; k < 3; k++) ctx->gte_ctrl[gte_trx + k] = 0;
    return ctx;
}

TEST(MeshTransformOutcodes, ClassifiesEveryVertexAgainstTheSixBounds) {
    CpuContext* ctx = identity_machine();
    Mesh m;
    m.vertices = {{-1, -2, -3}, {4, -5, 57}, {-2, 1, -5}, {-1, -2, 47}};
    mesh_put(block, m);
    math_test::vec3_put(offset, {1, 2, 3});  // so the first vertex lands on the origin
    ctx->gte_ctrl[gte_trz] = 0;
    const auto counted = math_test::run_counted(ctx, mesh_transform_outcodes_addr, block, out, 50, offset);
    // On a bound (x = 0, y = 0, z = 0 or z = 50) sets no bit.
    EXPECT_EQ(entry_at(out), (Entry{0, 0, 0, 0}));
    EXPECT_EQ(entry_at(out + 8), (Entry{5, -3, 60, 0x40a}));
    EXPECT_EQ(entry_at(out + 16), (Entry{-1, 3, -2, 0x205}));
    EXPECT_EQ(entry_at(out + 24), (Entry{0, 0, 50, 0}));
    EXPECT_EQ(ctx->r[v0], 0u);
    EXPECT_EQ(ctx->r[v1], 0u);
    EXPECT_EQ(ctx->r[a0], block + 32 + 32);
    EXPECT_EQ(ctx->r[a1], out + 32);
    EXPECT_EQ(ctx->r[a3], 0u);
    EXPECT_EQ(counted.charged, 14u + 40 * 4);
}

TEST(MeshTransformOutcodes, ReportsTheBoundsEveryVertexSharesAndKeepsLowHalvesBeyond16Bits) {
    CpuContext* ctx = identity_machine();
    Mesh m;
    m.vertices = {{1, 5, 10}, {2, -5, 20}};
    mesh_put(block, m);
    math_test::vec3_put(offset, {0, 0, 0});
    ctx->gte_ctrl[gte_trx] = 100000;  // MAC1 beyond 16 bits
    run(ctx, mesh_transform_outcodes_addr, block, out, 15, offset);
    EXPECT_EQ(entry_at(out), (Entry{s16(100001), 5, 10, 0x600}));
    EXPECT_EQ(entry_at(out + 8), (Entry{s16(100002), -5, 20, 0x40a}));
    EXPECT_EQ(ctx->r[v0], 0x400u);
}

TEST(MeshTransformOutcodes, ABlockWithoutVerticesWritesNothing) {
    CpuContext* ctx = identity_machine();
    mesh_put(block, Mesh{});
    for (u32 i = 0; i < 64; i += 4) ram_write32(out + i, 0xcdcdcdcd);
    math_test::vec3_put(offset, {0, 0, 0});
    run(ctx, mesh_transform_outcodes_addr, block, out, 15, offset);
    for (u32 i = 0; i < 64; i += 4) EXPECT_EQ(ram_read32(out + i), 0xcdcdcdcdu);
    EXPECT_EQ(ctx->r[v0], 0x60fu);
    EXPECT_EQ(ctx->r[a1], out);
}

// ---- The face test ------------------------------------------------------------

struct FaceCase {
    const char* what;
    S3 shift{0, 0, 0};            // added to the quad's corners (x, y) and depth (z = 40 + shift.z)
    bool triangle = false;
    S3 normal{0, 0, -4096};
    u16 attributes = 0;
    u16 codes = 0;                // every vertex's outcode
    u32 required = 0xffffffff, excluded = 0;
    s32 nearest = 0x7fffffff;
    u8 report = 0;
    s32 hit_t = -1;               // -1: no hit recorded
    s32 reported = -1;            // the special-face report afterwards
};

TEST(SegmentCastMeshFaces, KeepsTheNearestHitOfTheFacesItMayTest) {
    const FaceCase cases[] = {
        {"a quadrilateral facing the start", {}, false, {0, 0, -4096}, 0, 0, 0xffffffff, 0, 0x7fffffff, 0, 40},
        {"the origin in its second triangle", {-3, -3, 0}, false, {0, 0, -4096}, 0, 0, 0xffffffff, 0, 0x7fffffff, 0, 40},
        {"a triangle failing edge 1-2", {-3, -3, 0}, true},
        {"turned away", {}, false, {0, 0, 4096}},
        {"beyond the length", {0, 0, 70}},
        {"at the start", {0, 0, -40}, false, {0, 0, -4096}, 0, 0, 0xffffffff, 0, 0x7fffffff, 0, 0},
        {"bit 16 without 17", {}, false, {0, 0, -4096}, 0x1},
        {"one bound shared by all vertices", {}, false, {0, 0, -4096}, 0, 0x400},
        {"a bit of the excluded mask", {}, false, {0, 0, -4096}, 0x20, 0, 0xffffffff, 0x200000},
        {"without a bit the required mask needs", {}, false, {0, 0, -4096}, 0, 0, 0xffefffff},
        {"with the bit the required mask needs", {}, false, {0, 0, -4096}, 0x10, 0, 0xffefffff, 0, 0x7fffffff, 0, 40},
        {"a tie with the nearest so far", {}, false, {0, 0, -4096}, 0, 0, 0xffffffff, 0, 40},
        {"one unit nearer", {}, false, {0, 0, -4096}, 0, 0, 0xffffffff, 0, 41, 0, 40},
        {"a special face not reporting", {}, false, {0, 0, -4096}, 0x2},
        {"a special face reporting", {}, false, {0, 0, -4096}, 0x2, 0, 0xffffffff, 0, 0x7fffffff, 1, -1, 77},
        {"bits 16 and 17: special", {}, false, {0, 0, -4096}, 0x3, 0, 0xffffffff, 0, 0x7fffffff, 1, -1, 77},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = identity_machine();
        Mesh m;
        const s16 z = s16(40 + c.shift.z);
        m.vertices = {{s16(-10 + c.shift.x), s16(-10 + c.shift.y), z}, {s16(10 + c.shift.x), s16(-10 + c.shift.y), z},
                      {s16(-10 + c.shift.x), s16(10 + c.shift.y), z}, {s16(10 + c.shift.x), s16(10 + c.shift.y), z}};
        m.normals = {{0, 0, 0}, c.normal};
        m.faces = {{c.triangle ? std::vector<u16>{0, 1, 2} : std::vector<u16>{0, 1, 2, 3}, 1, c.attributes}};
        const u32 face = mesh_put(block, m);
        for (u32 v = 0; v < 4; v++) {
            math_test::svec3_put(out + 8 * v, m.vertices[v]);
            ram_write16(out + 8 * v + 6, c.codes);
        }
        record_put(record, {units(1), units(2), units(3)}, {});
        gte_model::m3_put(record + cast::rotation, gte_model::identity);
        ram_write32(record + cast::nearest, u32(c.nearest));
        ram_write32(record + cast::length, 100);
        ram_write8(record + cast::report_special, c.report);
        ram_write32(record + cast::hit_object, 0x1234);
        ram_write32(cast::required_mask, c.required);
        ram_write32(cast::excluded_mask, c.excluded);
        ram_write32(cast::special_report, 0xffffffff);
        math_test::actor_place(object, {0, 0, 0}, 0);
        ram_write16(object + cast::part_index, 77);
        const u32 sp_before = ctx->r[sp];
        run(ctx, segment_cast_mesh_faces_addr, block, out, record, object);
        EXPECT_EQ(ctx->r[sp], sp_before);
        EXPECT_EQ(s32(ram_read32(cast::special_report)), c.reported);
        if (c.hit_t < 0) {
            EXPECT_EQ(ram_read32(record + cast::hit_object), 0x1234u);
            EXPECT_EQ(s32(ram_read32(record + cast::nearest)), c.nearest);
            continue;
        }
        EXPECT_EQ(ram_read32(record + cast::hit_object), object);
        EXPECT_EQ(s32(ram_read32(record + cast::nearest)), c.hit_t);
        EXPECT_EQ(ram_read32(record + cast::hit_face), face);
        EXPECT_EQ(s32(ram_read32(record + cast::hit_depth)), 100 * -4096);
        EXPECT_EQ(math_test::vec3_at(record + cast::hit_point), (V3{units(1), units(2), units(3) + 4096 * c.hit_t}));
        EXPECT_EQ(ram_read32(cast::hit_face_word), face);
        EXPECT_EQ(ram_read32(cast::hit_normal_entry), block + 32 + 8 * 4 + 8);
        EXPECT_EQ(ctx->r[a0], face + face_bytes);
        EXPECT_EQ(ctx->r[v0], face_bytes);
    }
}

TEST(SegmentCastMeshFaces, ABlockWithoutFacesReturnsAtOnce) {
    CpuContext* ctx = identity_machine();
    mesh_put(block, Mesh{});
    record_put(record, {0, 0, 0}, {});
    ram_write32(record + cast::nearest, 0x7fffffff);
    ram_write32(cast::required_mask, 0xffffffff);
    const u32 sp_before = ctx->r[sp];
    const auto counted = math_test::run_counted(ctx, segment_cast_mesh_faces_addr, block, out, record, object);
    EXPECT_EQ(ctx->r[sp], sp_before);
    EXPECT_EQ(ram_read32(record + cast::hit_object), 0u);
    EXPECT_LT(counted.charged, 40u);
}

}  // namespace
