// The object light and colour matrices in RAM, and the release of an
// object's own pose buffers.
#include "game/engine/heap.h"
#include "game/world/object_lights.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"

using namespace world_test;

namespace {

constexpr u32 vectors = 0x80100000;
constexpr u32 object = 0x80101000;

void vec_put(u32 at, s16 x, s16 y, s16 z) {
    ram_write16(at, u16(x)), ram_write16(at + 2, u16(y)), ram_write16(at + 4, u16(z));
}

}  // namespace

TEST(ObjectLights, DirectionsAreRowsAndColoursAreColumns) {
    CpuContext* ctx = world_machine();
    vec_put(vectors, 1, 2, 3);
    vec_put(vectors + 8, 4, 5, 6);
    vec_put(vectors + 16, 7, -8, -9);
    run(ctx, object_light_matrix_set_addr, vectors, vectors + 8, vectors + 16);
    EXPECT_EQ(m3_at(0x800ee6f0), (M3{{1, 2, 3, 4, 5, 6, 7, -8, -9}}));
    run(ctx, object_colour_matrix_set_addr, vectors, vectors + 8, vectors + 16);
    EXPECT_EQ(m3_at(0x800ee710), (M3{{1, 4, 7, 2, 5, -8, 3, 6, -9}}));
}

TEST(ObjectPoseBuffersFree, FreesWhatIsThereAndClearsTheWords) {
    CpuContext* ctx = world_machine();
    std::vector<u32> freed;
    seam_replace(heap_free_addr, [&](CpuContext* c) { freed.push_back(c->r[4]); });
    ram_write32(object + 356, 0x80120000);
    ram_write32(object + 360, 0x80121000);
    ram_write32(object + 364, 0x80122000);
    call_trace_start();
    run(ctx, object_pose_buffers_free_addr, object);
    EXPECT_EQ(call_trace_returns().size(), 3u);  // the call by address and two frees
    EXPECT_EQ(freed, (std::vector<u32>{0x80120000, 0x80121000}));
    for (u32 w : {356u, 360u, 364u}) EXPECT_EQ(ram_read32(object + w), 0u);
    // Nothing to free: a second call frees nothing; one buffer alone is freed alone.
    run(ctx, object_pose_buffers_free_addr, object);
    EXPECT_EQ(freed.size(), 2u);
    ram_write32(object + 360, 0x80123000);
    run(ctx, object_pose_buffers_free_addr, object);
    EXPECT_EQ(freed, (std::vector<u32>{0x80120000, 0x80121000, 0x80123000}));
    EXPECT_EQ(ram_read32(object + 360), 0u);
}
