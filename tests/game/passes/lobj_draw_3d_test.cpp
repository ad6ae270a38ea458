// The light-object 3-D draw pass as a whole: the mark taken with the
// caller's return address, the self-drawing list through class entry 3, the
// sections in their list order, and the room test that ends the whole pass.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/gpu_pass_marks.h"
#include "runtime/render_hooks.h"
#include "runtime/test_seam.h"
#include "tests/game/passes/lobj_draw_machine.h"
#include "tests/support/actor_objects.h"
#include "tests/support/call_trace.h"

namespace {

using namespace draw_test;

constexpr u32 obj = 0x80140000, block = 0x80150000;
constexpr u32 self_class = 0x80180000;
u32 o(u32 i) { return obj + 0x100 * i; }

TEST(LobjDraw3d, EmptyListsWriteNothingAndTheMarkIsTakenOnlyForFrameDraw) {
    for (u32 ret : {frame_draw_return, menu_return}) {
        CpuContext* ctx = draw_machine();
        gpu_pass_marks.mark[5] = pass_not_reached;
        call_trace_start();
        draw(ctx, ret);
        EXPECT_EQ(gpu_pass_marks.mark[5], ret == frame_draw_return ? prims : pass_not_reached) << std::hex << ret;
        EXPECT_EQ(prim_pointer(), prims);
        EXPECT_TRUE(chain(ctx).empty());
        EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(lobj_draw_3d_addr, ret)}));
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

// Class entry 3 of each self-drawing object with the adjusted object; a
// method may write primitives, and the next link is read after it returns.
TEST(LobjDraw3d, SelfDrawingObjectsDrawThroughEntryThree) {
    CpuContext* ctx = draw_machine();
    actors::EntryLog log;
    actors::class_record_put(self_class, log, 4);
    lobjs::list_put(self_list, {lobjs::object_put(o(0), self_class), lobjs::object_put(o(1), self_class)});
    lobjs::object_put(o(2), self_class);
    actors::class_entry_also(self_class, 3, log, [](CpuContext* c) {
        const u32 p = ram_read32(engine::prim_pointer);
        ram_write32(engine::prim_pointer, p + 8);
        ram_write32(0x80000000 | p, 0x01000000);
        ram_write32(0x80000000 | (p + 4), 0xe1000620);
        if (c->r[4] == o(0) + 4) ram_write32(o(0) + 4, o(2));  // its successor changes
    });
    call_trace_start();
    draw(ctx);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{self_class, 3, o(0) + 4, log.calls.at(0).a1},
                                                         {self_class, 3, o(2) + 4, log.calls.at(1).a1}}));
    EXPECT_EQ(prim_pointer(), prims + 16);
    EXPECT_EQ(call_trace_returns()[1], (std::pair<u32, u32>{actors::entry_routine(self_class, 3), 0x800373f0}));
}

// One object on each built list: the sections write in the pass's list
// order (self-drawing, figures, shaded polylines, flat polylines,
// triangles, lines) one after the other in the buffer.
TEST(LobjDraw3d, EverySectionInListOrder) {
    CpuContext* ctx = draw_machine();
    actors::EntryLog log;
    actors::class_record_put(self_class, log);
    actors::class_entry_also(self_class, 3, log, [](CpuContext*) {
        const u32 p = ram_read32(engine::prim_pointer);
        ram_write32(engine::prim_pointer, p + 8);
        ram_write32(0x80000000 | p, 0x01000000);
        ram_write32(0x80000000 | (p + 4), 0xe1000620);
    });
    seam_replace(0x800850a4, [](CpuContext* c) {
        const u32 screen = xy(1, 2);
        std::memcpy(scratchpad + 24, &screen, 4);
        std::memcpy(scratchpad + 28, &screen, 4);
        c->r[2] = 40;
    });
    lobjs::list_put(self_list, {lobjs::object_put(o(0), self_class)});
    lobjs::Figure f;
    f.position = {0, 0, 1000};
    f.rows = 0;
    f.base_steps = {100, 100};
    lobjs::list_put(figures, {lobjs::figure_put(o(1), block, f)});
    lobjs::list_put(gouraud_lines,
                    {lobjs::gouraud_polyline_put(o(2), block + 0x100, at(0, 0, 100, 0x50100000), {at(0, 0, 200, 0x50000000)})});
    lobjs::list_put(flat_lines,
                    {lobjs::flat_polyline_put(o(3), block + 0x200, at(0, 0, 100), {at(0, 0, 200, 0x40000000)})});
    lobjs::list_put(triangles, {lobjs::triangle_put(o(4), at(0, 0, 800), at(1, 0, 800), at(0, 1, 800), 1, 2, 3)});
    lobjs::list_put(lines, {lobjs::line_put(o(5), 0x50000000, 0, at(0, 0, 600), at(0, 0, 600))});
    draw(ctx);

    const u32 p = prims;
    EXPECT_EQ(prim_pointer(), p + 8 + 64 + 28 + 24 + 28 + 20);
    EXPECT_EQ(packet(p + 8), std::vector<u32>{0xe1000620});       // the figure's mode primitive
    EXPECT_EQ(ram_read32(0x80000000 | (p + 16)) >> 24, 6u);        // its two triangles
    EXPECT_EQ(ram_read32(0x80000000 | (p + 44)) >> 24, 6u);
    EXPECT_EQ(packet(p + 80), (std::vector<u32>{0x50100000, xy(1, 2), 0x50000000, xy(1, 2)}));
    EXPECT_EQ(packet(p + 108), (std::vector<u32>{0x40000000, xy(1, 2), xy(1, 2)}));
    EXPECT_EQ(ram_read32(0x80000000 | (p + 124)) >> 24, 4u);       // the triangle
    EXPECT_EQ(ram_read32(0x80000000 | (p + 124 + 4)), 0x22030201u);
    EXPECT_EQ(ram_read32(0x80000000 | (p + 152 + 4)), 0x50000000u);  // the line
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{250, p + 8}, {250, p + 44}, {250, p + 16},
                                                            {200, p + 144}, {200, p + 124}, {150, p + 152},
                                                            {40, p + 108}, {40, p + 80}}));
}

// A primitive ending exactly at the limit is written; one byte less room
// ends the pass there, and later lists are not drawn although their
// primitives would fit.
TEST(LobjDraw3d, TheRoomTestEndsThePass) {
    struct Case {
        u32 room;
        u32 used;
        size_t linked;
    };
    const Case cases[] = {{48, 48, 3}, {47, 28, 2}, {27, 0, 0}};
    for (const Case& k : cases) {
        CpuContext* ctx = draw_machine();
        ram_write32(engine::prim_limit, prims + k.room);
        lobjs::list_put(triangles, {lobjs::triangle_put(o(0), at(0, 0, 800), at(1, 0, 800), at(0, 1, 800), 1, 2, 3)});
        lobjs::list_put(lines, {lobjs::line_put(o(1), 0x50000000, 0, at(0, 0, 600), at(0, 0, 600))});
        draw(ctx);
        EXPECT_EQ(prim_pointer(), prims + k.used) << k.room;
        EXPECT_EQ(chain(ctx).size(), k.linked) << k.room;
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
    // A figure whose quad does not fit: what is linked stays linked, its mode
    // primitive does not, and the hook is not called.
    static u32 hooked;
    hooked = 0;
    CpuContext* ctx = draw_machine();
    render_hooks.precise_lobj_hook_1 = [](CpuContext*) { hooked++; };
    ram_write32(engine::prim_limit, prims + 8 + 28 + 35);
    lobjs::Figure f;
    f.position = {0, 0, 1000};
    f.base_steps = {100, 100};
    lobjs::list_put(figures, {lobjs::figure_put(o(0), block, f)});
    lobjs::list_put(lines, {lobjs::line_put(o(1), 0x50000000, 0, at(0, 0, 600), at(0, 0, 600))});
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims + 36);
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{250, prims + 8}}));
    EXPECT_EQ(hooked, 0u);
}

}  // namespace
