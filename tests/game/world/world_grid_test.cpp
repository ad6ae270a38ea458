// The world grids: clearing one slot or both, building from a grid chunk
// with its cell layout and object addresses, and chunks that the grid or the
// file cannot hold passed over with both grids as they were.
#include <vector>

#include "game/world/world_grid.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/world_model_set.h"

using namespace world_test;

namespace {

constexpr u32 grid0 = 0x800eda30, grid1 = 0x800ee090, grid_size = 1632;
constexpr u32 base = 0x80100000;

u32 cell(u32 slot, u32 i, u32 j) { return (slot ? grid1 : grid0) + 32 + 80 * i + 4 * j; }

std::vector<u32> grids() {
    std::vector<u32> w;
    for (u32 a = grid0; a < grid0 + 2 * grid_size; a += 4) w.push_back(ram_read32(a));
    return w;
}

void grids_fill() {
    for (u32 a = grid0; a < grid0 + 2 * grid_size; a += 4) ram_write32(a, a ^ 0x5a5a5a5a);
}

// A world set in slot `slot` with `objects` placed objects; the grid chunk
// goes after its layout, with its size word before it, and the file's block
// runs to the chunk's end.
struct Chunk {
    s32 x0 = 0, z0 = 0, x1 = 8192, z1 = 4096;
    s16 nx = 2, nz = 1;
    std::vector<std::vector<s32>> cells;  // z outer, x inner
    s32 negative_count = 0;               // cell 0's count when not 0
};

struct Built {
    world_set::Laid l;
    u32 chunk = 0;
    std::vector<u32> lists;  // each cell list's first entry
};

Built lay_out(u32 slot, u32 objects, const Chunk& c) {
    world_set::Set s;
    s.index = 7;
    s.parts = {{0, 0, {}}};
    s.objects.resize(objects);
    Built b{world_set::lay_out(s, base), 0, {}};
    ram_write32(0x800ff778 + 4 * slot, 7);
    b.chunk = (b.l.end + 0x40) & ~3u;
    ram_write32(b.chunk, c.x0);
    ram_write32(b.chunk + 4, c.z0);
    ram_write32(b.chunk + 8, c.x1);
    ram_write32(b.chunk + 12, c.z1);
    ram_write16(b.chunk + 16, u16(c.nx));
    ram_write16(b.chunk + 18, u16(c.nz));
    u32 k = b.chunk + 20;
    for (u32 n = 0; n < c.cells.size(); n++) {
        ram_write32(k, 0xeeee0000 + n);
        ram_write32(k + 4, 0xeeee1000 + n);
        const bool negative = n == 0 && c.negative_count != 0;
        ram_write32(k + 8, negative ? u32(c.negative_count) : u32(c.cells[n].size()));
        b.lists.push_back(k + 12);
        k += 12;
        for (s32 x : c.cells[n]) ram_write32(k, u32(x)), k += 4;
        ram_write32(k, 0);
        k += 4;
    }
    ram_write32(b.chunk - 4, k - b.chunk);
    ram_write32(b.l.file - 4, (k - b.l.file) << 4);
    return b;
}

}  // namespace

TEST(WorldGridClear, BothGridsEmptyTheirHeadersStayAndSlot2ChangesNothing) {
    CpuContext* ctx = world_machine();
    grids_fill();
    const std::vector<u32> filled = grids();
    run(ctx, world_grid_clear_addr, 2);
    EXPECT_EQ(grids(), filled);
    run(ctx, world_grids_clear_addr);
    for (u32 slot = 0; slot < 2; slot++) {
        const u32 g = slot ? grid1 : grid0;
        EXPECT_EQ(ram_read32(g), 0u);
        for (u32 h = 4; h < 32; h += 4) EXPECT_EQ(ram_read32(g + h), (g + h) ^ 0x5a5a5a5a);
        for (u32 i = 0; i < 20; i++)
            for (u32 j = 0; j < 20; j++) EXPECT_EQ(ram_read32(cell(slot, i, j)), 0u);
    }
    // The words around the two grids are not touched.
    grids_fill();
    ram_write32(grid0 - 4, 0x11111111);
    ram_write32(grid0 + 2 * grid_size, 0x22222222);
    run(ctx, world_grid_clear_addr, 1);
    EXPECT_EQ(ram_read32(grid0), grid0 ^ 0x5a5a5a5a);
    EXPECT_EQ(ram_read32(grid0 - 4), 0x11111111u);
    EXPECT_EQ(ram_read32(grid0 + 2 * grid_size), 0x22222222u);
}

TEST(WorldGridBuild, CellsInChunkOrderPointAtTheirObjects) {
    CpuContext* ctx = world_machine();
    Chunk c;
    c.x1 = 3 * 4096;
    c.nx = 3;
    c.nz = 2;
    c.cells = {{0}, {1, 2}, {}, {2}, {0, 1, 2}, {1}};
    const Built b = lay_out(1, 3, c);
    run(ctx, world_grid_build_addr, 1, b.chunk);
    EXPECT_EQ(ram_read32(grid1), 1u);
    EXPECT_EQ(s32(ram_read32(grid1 + 12)), 3 * 4096);
    EXPECT_EQ(s32(ram_read32(grid1 + 16)), 4096);
    EXPECT_EQ(s32(ram_read32(grid1 + 20)), 4096);
    EXPECT_EQ(ram_read16(grid1 + 28), 3u);
    EXPECT_EQ(ram_read16(grid1 + 30), 2u);
    // Cell (i, j) is the chunk's cell j * 3 + i; an empty one points at its end word.
    for (u32 j = 0; j < 2; j++)
        for (u32 i = 0; i < 3; i++) {
            const u32 n = 3 * j + i, list = b.lists[n];
            EXPECT_EQ(ram_read32(cell(1, i, j)), list) << i << "," << j;
            for (u32 e = 0; e < c.cells[n].size(); e++)
                EXPECT_EQ(ram_read32(list + 4 * e), b.l.objects[c.cells[n][e]]);
            EXPECT_EQ(ram_read32(list + 4 * c.cells[n].size()), 0u);
        }
    EXPECT_EQ(ram_read32(grid0), 0u);  // slot 0 untouched
}

TEST(WorldGridBuild, CellSizeAndCounts) {
    struct Case {
        s32 x1;
        s16 nx;
        s32 cell;
    };
    const Case cases[] = {{8192, 2, 4096}, {8192, 0, -1}, {-8192, 0, 1}, {8191, 2, 4095}};
    for (const Case& k : cases) {
        CpuContext* ctx = world_machine();
        Chunk c;
        c.x1 = k.x1;
        c.nx = k.nx;
        c.cells.assign(k.nx > 0 ? k.nx : 0, {});
        const Built b = lay_out(0, 1, c);
        run(ctx, world_grid_build_addr, 0, b.chunk);
        EXPECT_EQ(s32(ram_read32(grid0 + 20)), k.cell) << k.x1 << " / " << k.nx;
    }
    // A negative count converts nothing: the cursor steps over the header,
    // the count and the end word only.
    CpuContext* ctx = world_machine();
    Chunk c;
    c.cells = {{}, {0}};
    c.negative_count = -3;
    const Built b = lay_out(0, 1, c);
    run(ctx, world_grid_build_addr, 0, b.chunk);
    EXPECT_EQ(ram_read32(cell(0, 0, 0)), b.lists[0]);
    EXPECT_EQ(ram_read32(cell(0, 1, 0)), b.lists[1]);
    EXPECT_EQ(ram_read32(b.lists[1]), b.l.objects[0]);
}

// Each of these chunks would write outside the grids or the file: below the
// first grid for slot -1, past a 20-cell row, past the chunk, or a placed
// object's address made from an index the file does not have.
TEST(WorldGridBuild, ChunksTheGridCannotHoldArePassedOver) {
    struct Case {
        const char* what;
        u32 slot;
        s16 nx, nz;
        s32 index;
        bool cut;
    };
    const Case cases[] = {{"slot -1", 0xffffffffu, 2, 1, 0, false}, {"slot 2", 2, 2, 1, 0, false},
                          {"nx 21", 0, 21, 1, 0, false},           {"nz 21", 0, 1, 21, 0, false},
                          {"index 3 of 3", 0, 2, 1, 3, false},     {"index -1", 0, 2, 1, -1, false},
                          {"cut short", 0, 2, 1, 0, true}};
    for (const Case& k : cases) {
        CpuContext* ctx = world_machine();
        Chunk c;
        c.nx = k.nx;
        c.nz = k.nz;
        c.cells.assign(u32(k.nx) * u32(k.nz), {0});
        c.cells[0] = {k.index};
        const Built b = lay_out(k.slot <= 1 ? k.slot : 0, 3, c);
        if (k.cut) ram_write32(b.chunk - 4, ram_read32(b.chunk - 4) - 8);
        grids_fill();
        const std::vector<u32> before = grids();
        const u32 below = grid0 - grid_size;
        ram_write32(below, 0x33333333);
        testing::internal::CaptureStderr();
        run(ctx, world_grid_build_addr, k.slot, b.chunk);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(grids(), before) << k.what;
        EXPECT_EQ(ram_read32(below), 0x33333333u) << k.what;
        EXPECT_EQ(ram_read32(b.lists[0]), u32(k.index)) << k.what;
        EXPECT_NE(log.find("world grid"), std::string::npos) << k.what;
    }
}
