#include <gtest/gtest.h>

#include "runtime/gte.h"
#include "runtime/gte_tables.h"

namespace {

void fresh_tables() { gte_reset(); }

}  // namespace

TEST(GteTables, ProjectedVerticesAreFoundByPositionUntilTheNextFrame) {
    fresh_tables();
    ProjectedVertex out[8];
    EXPECT_EQ(projected_vertex_find(0x00100020, out, 8), 0);
    projected_vertex_record(0xF8100020, 32.25f, 16.5f, 100.0f);  // bits outside the key are masked
    projected_vertex_record(0x00100020, 32.0f, 16.2f, 100.0f);    // same position, 0.3 pixels off: a second vertex
    projected_vertex_record(0x00100021, 33.0f, 16.0f, 90.0f);
    ASSERT_EQ(projected_vertex_find(0xF8100020, out, 8), 2);
    EXPECT_FLOAT_EQ(out[0].x, 32.25f);
    EXPECT_FLOAT_EQ(out[0].y, 16.5f);
    EXPECT_FLOAT_EQ(out[0].w, 100.0f);
    EXPECT_EQ(out[0].sequence, 1u);
    EXPECT_FLOAT_EQ(out[1].y, 16.2f);
    EXPECT_EQ(out[1].sequence, 2u);
    EXPECT_EQ(projected_vertex_find(0x00100020, out, 1), 1);
    EXPECT_EQ(projected_vertex_find(0x00100020, out, 0), 0);
    EXPECT_EQ(projected_vertex_find(0x00100020, out, -3), 0);

    shadow_tables_new_frame();
    EXPECT_EQ(projected_vertex_find(0x00100020, out, 8), 0);
    EXPECT_EQ(projected_vertex_counters.used, 0u);
    projected_vertex_record(0x00100020, 32.0f, 16.0f, 50.0f);
    EXPECT_EQ(projected_vertex_find(0x00100020, out, 8), 1);
}

TEST(GteTables, NearlyEqualProjectionRefreshesItsEntry) {
    struct Case {
        const char* what;
        float x, y, w;
        int entries;
    };
    const Case cases[] = {
        {"same point", 10.01f, 20.04f, 100.1f, 1},
        {"x 0.06 away", 10.06f, 20.0f, 100.0f, 2},
        {"depth 0.3 % away", 10.0f, 20.0f, 100.3f, 2},
    };
    for (const Case& c : cases) {
        fresh_tables();
        projected_vertex_record(0x00140008, 10.0f, 20.0f, 100.0f);
        projected_vertex_record(0x00140008, c.x, c.y, c.w);
        ProjectedVertex out[4];
        ASSERT_EQ(projected_vertex_find(0x00140008, out, 4), c.entries) << c.what;
        EXPECT_EQ(projected_vertex_counters.used, u32(c.entries)) << c.what;
        if (c.entries == 1) {
            EXPECT_FLOAT_EQ(out[0].x, c.x) << c.what;
            EXPECT_EQ(out[0].sequence, 2u) << c.what;
        }
    }
}

TEST(GteTables, GenerationWrapClearsOldEntries) {
    fresh_tables();
    projected_vertex_record(0x00010001, 1.0f, 1.0f, 10.0f);  // stamped with generation 1
    precise_vector_record(precise_vector_key(1, 2, 3), 1.0, 2.0, 3.0);
    projected_vertex_counters.generation = 0xFFFFFFFF;
    precise_vector_counters.generation = 0xFFFFFFFF;
    projected_vertex_counters.used = 1;
    precise_vector_counters.used = 1;
    shadow_tables_new_frame();
    EXPECT_EQ(projected_vertex_counters.generation, 1u);
    EXPECT_EQ(precise_vector_counters.generation, 1u);
    ProjectedVertex out[2];
    EXPECT_EQ(projected_vertex_find(0x00010001, out, 2), 0);
    EXPECT_EQ(precise_vector_find(precise_vector_key(1, 2, 3)), nullptr);
}

TEST(GteTables, AnEmptyTableKeepsItsGeneration) {
    fresh_tables();
    shadow_tables_new_frame();
    EXPECT_EQ(projected_vertex_counters.generation, 1u);
    precise_vector_record(precise_vector_key(1, 2, 3), 1.0, 2.0, 3.0);
    shadow_tables_new_frame();
    EXPECT_EQ(precise_vector_counters.generation, 2u);
    EXPECT_EQ(projected_vertex_counters.generation, 1u);
}

TEST(GteTables, FullTablesTakeNothingMoreUntilTheNextFrame) {
    fresh_tables();
    for (u32 i = 0; i < precise_vector_limit; i++) precise_vector_record(i * 7919ull, 1.0, 1.0, 1.0);
    EXPECT_EQ(precise_vector_counters.used, precise_vector_limit);
    u64 late = precise_vector_key(-5, 6, -7);
    precise_vector_record(late, 1.0, 2.0, 3.0);
    EXPECT_EQ(precise_vector_find(late), nullptr);
    precise_vector_record(0, 9.0, 9.0, 9.0);  // nor is a live entry renewed
    ASSERT_NE(precise_vector_find(0), nullptr);
    EXPECT_EQ(precise_vector_find(0)->x, 1.0);

    for (u32 i = 0; i < projected_vertex_limit; i++)
        projected_vertex_record((i & 0x7FF) | (i >> 11) << 16, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(projected_vertex_counters.used, projected_vertex_limit);
    ProjectedVertex out[1];
    projected_vertex_record(0x07000100, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(projected_vertex_find(0x07000100, out, 1), 0);

    shadow_tables_new_frame();
    precise_vector_record(late, 1.0, 2.0, 3.0);
    const PreciseVectorEntry* e = precise_vector_find(late);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->z, 3.0);
    projected_vertex_record(0x07000100, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(projected_vertex_find(0x07000100, out, 1), 1);
}
