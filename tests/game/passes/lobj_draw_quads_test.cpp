// The oriented quads and the shards of the light-object draw pass: four
// corners projected one by one into a textured quad sorted by the deepest,
// and four-point shards drawn as back-face-culled textured triangles,
// optionally between texture-window packets, with their host hooks.
#include <gtest/gtest.h>

#include "runtime/render_hooks.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 obj = 0x80140000, obj2 = 0x80140100, obj3 = 0x80140200;
constexpr u32 texture = 0x80158100;
constexpr u32 word0 = 0x7fc02010, word1 = 0x00682000, word2 = 0x30003010;

using Chain = std::vector<std::pair<u32, u32>>;

// ---- Oriented quads ----------------------------------------------------------------

struct Hook4Seen {
    u32 packet, object, pointer;
    bool operator==(const Hook4Seen&) const = default;
};
std::vector<Hook4Seen> hook4_seen;

void hook4_record() {
    hook4_seen.clear();
    render_hooks.precise_lobj_hook_4 = [](CpuContext* c) { hook4_seen.push_back({c->r[16], c->r[17], prim_pointer()}); };
}

lobjs::OrientedQuad quad(s32 z0, s32 z1, s32 z2, s32 z3) {
    lobjs::OrientedQuad q;
    q.corners[0] = {-10, -10, z0};
    q.corners[1] = {10, -10, z1};
    q.corners[2] = {-10, 10, z2};
    q.corners[3] = {10, 10, z3};
    q.texture = texture;
    return q;
}

void texture_put() {
    ram_write32(texture, word0);
    ram_write32(texture + 4, word1);
    ram_write32(texture + 8, word2);
}

// The corners are the vertices, the slot the deepest corner's (300, not the
// first's); the second quad's flag 0x04 puts mode 2 in its texture page; the
// third has no texture record: no packet, but its hook, with s0 as the
// previous quad left it. A quad marked for removal is still drawn.
TEST(LobjDrawQuads, CornersSlotSubtractiveAndNoTexture) {
    CpuContext* ctx = draw_machine();
    hook4_record();
    texture_put();
    lobjs::oriented_quad_put(obj, quad(200, 200, 300, 250));
    ram_write8(obj + 63, 1);
    lobjs::OrientedQuad q2 = quad(200, 200, 300, 250);
    q2.flags = 0x04;
    lobjs::oriented_quad_put(obj2, q2);
    lobjs::OrientedQuad q3 = quad(200, 200, 300, 250);
    q3.texture = 0;
    lobjs::oriented_quad_put(obj3, q3);
    lobjs::list_put(quads, {obj, obj2, obj3});
    draw(ctx);

    const u32 p = prims;
    const u32 s0 = project(ctx, -10, -10, 200).screen, s1 = project(ctx, 10, -10, 200).screen,
              s2 = project(ctx, -10, 10, 300).screen, s3 = project(ctx, 10, 10, 250).screen;
    EXPECT_EQ(prim_pointer(), p + 80);
    std::vector<u32> w = packet(p);
    ASSERT_EQ(w.size(), 9u);
    w[8] &= 0xffff;
    EXPECT_EQ(w, (std::vector<u32>{0x2c808080, s0, word0, s1, word1, s2, word2, s3, word2 >> 16}));
    EXPECT_EQ(packet(p + 40)[4], 0x00482000u);  // 0x0068: mode bits 0x60 replaced by 0x40
    EXPECT_EQ(chain(ctx), (Chain{{75, p + 40}, {75, p}}));
    EXPECT_EQ(hook4_seen, (std::vector<Hook4Seen>{{p, obj, p + 40}, {p + 40, obj2, p + 80}, {p + 40, obj3, p + 80}}));
}

// Every corner in turn at each depth limit (the others at 1000): at the
// limit the quad is drawn, its slot the deepest corner's; one beyond gives
// it up, the pointer back at the packet for the hook. A deepest corner
// below the depth bias wraps.
TEST(LobjDrawQuads, DepthLimitsPerCornerAndTheSlot) {
    struct Case {
        s32 z;
        u16 bias;
        bool drawn;
        u32 entry;
    };
    const Case cases[] = {
        {10, 0, true, 250}, {9, 0, false, 0}, {8000, 0, true, 2000}, {8001, 0, false, 0}, {500, 1100, true, 4071},
    };
    for (u32 k = 0; k < 4; k++) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "corner " << k << " at " << c.z);
            CpuContext* ctx = draw_machine();
            hook4_record();
            texture_put();
            s32 z[4] = {1000, 1000, 1000, 1000};
            z[k] = c.z;
            lobjs::OrientedQuad q = quad(z[0], z[1], z[2], z[3]);
            q.bias = c.bias;
            lobjs::oriented_quad_put(obj, q);
            lobjs::list_put(quads, {obj});
            draw(ctx);
            EXPECT_EQ(hook4_seen, (std::vector<Hook4Seen>{{prims, obj, c.drawn ? prims + 40 : prims}}));
            EXPECT_EQ(chain(ctx), c.drawn ? (Chain{{c.entry, prims}}) : Chain{});
        }
    }
}

// The room test follows corner 0's projection and precedes its depth test:
// a full buffer ends the pass at a quad that would have been given up,
// without its hook, and the later lists wait.
TEST(LobjDrawQuads, FullBufferAtCornerZero) {
    CpuContext* ctx = draw_machine();
    hook4_record();
    texture_put();
    lobjs::oriented_quad_put(obj, quad(5, 200, 200, 200));
    lobjs::list_put(quads, {obj});
    lobjs::particle_put(obj2, {0, 0, 256}, 0x02000000, 0x68ffffff, 0x00010001);
    lobjs::list_put(particles, {obj2});
    ram_write32(engine::prim_limit, prims + 39);
    draw(ctx);
    EXPECT_TRUE(hook4_seen.empty());
    EXPECT_EQ(prim_pointer(), prims);
    EXPECT_TRUE(chain(ctx).empty());

    ctx = draw_machine();
    hook4_record();
    draw(ctx);
    EXPECT_TRUE(hook4_seen.empty());  // an empty list
}

// ---- Shards ----------------------------------------------------------------------

struct Hook5Seen {
    u32 end, shard, pointer;
    std::array<u32, 4> screens;
    bool operator==(const Hook5Seen&) const = default;
};
std::vector<Hook5Seen> hook5_seen;

void hook5_record() {
    hook5_seen.clear();
    render_hooks.precise_lobj_hook_5 = [](CpuContext* c) {
        const u32 sp = c->r[29];
        hook5_seen.push_back({c->r[4], c->r[17], prim_pointer(),
                              {ram_read32(sp + 176), ram_read32(sp + 184), ram_read32(sp + 192), ram_read32(sp + 200)}});
    };
}

// Base corners left, right and below at depth 200, the apex nearer in the
// middle: face 1 (p0 p1 p2) faces away; face 2 (p0 p3 p1) lies on one
// screen line (NCLIP 0) and is drawn; faces 3 and 4 face the camera.
lobjs::Shard shard(s32 z0 = 200, s32 z1 = 200, s32 z2 = 200, s32 z3 = 150) {
    lobjs::Shard s;
    s.points[0] = {-20, 0, z0};
    s.points[1] = {20, 0, z1};
    s.points[2] = {0, 20, z2};
    s.points[3] = {0, 0, z3};
    return s;
}

// With a texture window: window-off packet, faces, own window packet, all in
// the deepest point's entry, so the GPU meets the shard's window first and
// the window-off packet last. The hook sees the end of the faces while the
// pointer still holds their start.
TEST(LobjDrawShards, FacesCulledAndTheTextureWindow) {
    for (u32 window : {0xe2012345u, 0u}) {
        SCOPED_TRACE(window);
        CpuContext* ctx = draw_machine();
        hook5_record();
        lobjs::Shard s = shard();
        s.window = window;
        lobjs::shard_put(obj, s);
        lobjs::list_put(shards, {obj});
        draw(ctx);

        const u32 p = prims, f = p + (window ? 24 : 0);
        const u32 sc[4] = {project(ctx, -20, 0, 200).screen, project(ctx, 20, 0, 200).screen,
                           project(ctx, 0, 20, 200).screen, project(ctx, 0, 0, 150).screen};
        EXPECT_EQ(prim_pointer(), f + 96);
        EXPECT_EQ(hook5_seen, (std::vector<Hook5Seen>{{f + 96, obj, f, {sc[0], sc[1], sc[2], sc[3]}}}));
        std::vector<u32> face2 = packet(f);
        ASSERT_EQ(face2.size(), 7u);
        face2[6] &= 0xffff;
        EXPECT_EQ(face2, (std::vector<u32>{0x24202020, sc[0], s.texture[0], sc[3], s.texture[1], sc[1], s.texture[2]}));
        EXPECT_EQ(packet(f + 32)[0], 0x24303030u);
        EXPECT_EQ(packet(f + 64)[0], 0x24404040u);
        if (window) {
            EXPECT_EQ(packet(p), (std::vector<u32>{0xe2000000, 0}));
            EXPECT_EQ(packet(p + 12), (std::vector<u32>{window, 0}));
            EXPECT_EQ(chain(ctx), (Chain{{50, p + 12}, {50, f + 64}, {50, f + 32}, {50, f}, {50, p}}));
        } else {
            EXPECT_EQ(chain(ctx), (Chain{{50, f + 64}, {50, f + 32}, {50, f}}));
        }
    }
}

// Each point in turn one unit outside the depth range drops the whole shard
// (nothing written, no hook); at the limit it is drawn.
TEST(LobjDrawShards, APointOutsideTheRangeDropsTheShard) {
    for (u32 k = 0; k < 4; k++) {
        for (s32 z : {9, 10, 8000, 8001}) {
            SCOPED_TRACE(testing::Message() << "point " << k << " at " << z);
            CpuContext* ctx = draw_machine();
            hook5_record();
            s32 zs[4] = {200, 200, 200, 150};
            zs[k] = z;
            lobjs::shard_put(obj, shard(zs[0], zs[1], zs[2], zs[3]));
            lobjs::list_put(shards, {obj});
            draw(ctx);
            const bool drawn = z == 10 || z == 8000;
            EXPECT_EQ(hook5_seen.size(), drawn ? 1u : 0u);
            if (!drawn) {
                EXPECT_EQ(prim_pointer(), prims);
                EXPECT_TRUE(chain(ctx).empty());
            } else {
                EXPECT_FALSE(chain(ctx).empty());
            }
        }
    }
}

// The room test is for the worst case: with 151 bytes left the pass ends
// (the particle list after it waits) although this shard needs 96; with
// 152 it is drawn. A deepest point of 16,384 or more wraps into the low
// entries.
TEST(LobjDrawShards, WorstCaseRoomAndDepthWrap) {
    for (u32 room : {151u, 152u}) {
        SCOPED_TRACE(room);
        CpuContext* ctx = draw_machine();
        lobjs::shard_put(obj, shard());
        lobjs::list_put(shards, {obj});
        lobjs::particle_put(obj2, {0, 0, 256}, 0x02000000, 0x68ffffff, 0x00010001);
        lobjs::list_put(particles, {obj2});
        ram_write32(engine::prim_limit, prims + room);
        draw(ctx);
        EXPECT_EQ(prim_pointer(), room == 151 ? prims : prims + 96 + 12);
    }

    CpuContext* ctx = draw_machine();
    ram_write32(0x800ffad8, 20000);
    lobjs::shard_put(obj, shard(16584, 16584, 16584, 16534));
    lobjs::list_put(shards, {obj});
    draw(ctx);
    const Chain c = chain(ctx);
    ASSERT_FALSE(c.empty());
    for (const auto& [entry, at] : c) EXPECT_EQ(entry, 50u);
}

}  // namespace
