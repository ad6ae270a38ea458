// The attached effects of the light-object draw pass: one textured quad per
// object from its sprite frame, scaled by distance, upright or rotated,
// mirrored, in a fixed slot or by depth, with the host hook after every
// object; and the particles, whose ready-made dot or rectangle is completed
// with a screen position.
#include <gtest/gtest.h>

#include "runtime/render_hooks.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 obj = 0x80140000, obj2 = 0x80140100;
constexpr u32 frame_entry = 0x80158000, texture = 0x80158100;
// u0 0x10 v0 0x20 palette 0x7fc0; u1 0 v1 0x20 page 0x0068 (mode bits 0x60);
// u2 0x10 v2 0x30, u3 0 v3 0x30: the trimmed bytes u1 and u3 wrap to 0xff.
constexpr u32 word0 = 0x7fc02010, word1 = 0x00682000, word2 = 0x30003010;
constexpr u32 page_word = 0x00282000;  // mode bits cleared, the object's 0x20 added

struct HookSeen {
    u32 packet, object, depth, pointer;
    bool operator==(const HookSeen&) const = default;
};
std::vector<HookSeen> hook2_seen;

void hook2_record() {
    hook2_seen.clear();
    render_hooks.precise_lobj_hook_2 = [](CpuContext* c) {
        hook2_seen.push_back({c->r[10], c->r[14], ram_read32(c->r[29] + 104), prim_pointer()});
    };
}

u32 frame_put(s8 fx = -8, s8 fy = -8, u8 fw = 16, u8 fh = 16) {
    return lobjs::sprite_frame_put(frame_entry, fx, fy, fw, fh, texture, word0, word1, word2);
}

lobjs::AttachedEffect effect_at(s32 z) {
    lobjs::AttachedEffect e;
    e.position = {0, 0, z};
    e.frame = frame_entry;
    return e;
}

// ---- Attached effects -------------------------------------------------------------

// Depth 256, size 400: screen scale 200, so a 16 x 16 frame at offset -8, -8
// is 25 x 25 at offset -13, -13 from the anchor (256, 120), edges kept. The
// second object is mirrored (vertex order B, A, D, C) and marked for removal,
// which this section does not look at. The hook runs once per object.
TEST(LobjDrawAttached, UprightAndMirroredQuads) {
    CpuContext* ctx = draw_machine();
    hook2_record();
    frame_put();
    lobjs::attached_effect_put(obj, effect_at(256));
    lobjs::AttachedEffect m = effect_at(256);
    m.flags = 0x01;
    lobjs::attached_effect_put(obj2, m);
    ram_write8(obj2 + 63, 1);
    lobjs::list_put(attached, {obj, obj2});
    draw(ctx);

    const u32 p = prims, a = xy(243, 107), b = xy(268, 107), c = xy(243, 132), d = xy(268, 132);
    EXPECT_EQ(prim_pointer(), p + 80);
    std::vector<u32> w = packet(p);
    ASSERT_EQ(w.size(), 9u);
    w[8] &= 0xffff;
    EXPECT_EQ(w, (std::vector<u32>{0x2c808080, a, word0, b, page_word, c, word2, d, word2 >> 16}));
    w = packet(p + 40);
    w[8] &= 0xffff;
    EXPECT_EQ(w, (std::vector<u32>{0x2c808080, b, word0, a, page_word, d, word2, c, word2 >> 16}));
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{64, p + 40}, {64, p}}));
    EXPECT_EQ(hook2_seen, (std::vector<HookSeen>{{p, obj, 256, p + 40}, {p + 40, obj2, 256, p + 80}}));
    // The GPU draws two textured triangles per quad.
    const auto decoded = ot_walk(ctx, ot);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[1].prims.size(), 2u);
}

// One object per row, the frame 16 x 16 at -8, -8 unless the row says; the
// hook sees the packet, the object and the depth whether it is drawn or
// given up, with the pointer past the packet or back at it.
TEST(LobjDrawAttached, DepthScaleSizeSlotAndPalette) {
    struct Case {
        const char* name;
        s32 z;
        s16 size;
        u8 fw, fh;
        u8 flags, slot;
        u16 bias, palette;
        bool drawn;
        u32 entry;
        s32 width, height;
        bool trimmed;
    };
    const Case cases[] = {
        {"at half the projection distance", 128, 400, 16, 16, 0, 0, 0, 0, true, 32, 50, 50, true},
        {"one nearer", 127, 400, 16, 16, 0, 0, 0, 0, false},
        {"at the far depth, 0 x 0 raised", 8000, 400, 16, 16, 0, 0, 0, 0, true, 2000, 2, 1, false},
        {"one farther", 8001, 400, 16, 16, 0, 0, 0, 0, false},
        {"scale 512", 256, 1024, 16, 16, 0, 0, 0, 0, true, 64, 64, 64, true},
        {"scale 513", 256, 1026, 16, 16, 0, 0, 0, 0, false},
        {"scale 513, any size", 256, 1026, 16, 16, 0x08, 0, 0, 0, true, 64, 64, 64, true},
        {"scale 255 keeps its edges", 256, 510, 16, 16, 0, 0, 0, 0, true, 64, 31, 31, false},
        {"scale 256 trims them", 256, 512, 16, 16, 0, 0, 0, 0, true, 64, 32, 32, true},
        {"1 x 1 raised", 256, 256, 1, 1, 0, 0, 0, 0, true, 64, 2, 1, false},
        {"4 x 4 raised", 256, 256, 4, 4, 0, 0, 0, 0, true, 64, 2, 1, false},
        {"5 x 5 kept", 256, 256, 5, 5, 0, 0, 0, 0, true, 64, 5, 5, false},
        {"fixed slot 1", 256, 400, 16, 16, 0, 1, 0, 0, true, 1, 25, 25, false},
        {"fixed slot 255", 256, 400, 16, 16, 0, 255, 0, 0, true, 255, 25, 25, false},
        {"bias above the depth wraps", 256, 400, 16, 16, 0, 0, 300, 0, true, 4085, 25, 25, false},
        {"bias below it", 256, 400, 16, 16, 0, 0, 40, 0, true, 54, 25, 25, false},
        {"palette override", 256, 400, 16, 16, 0, 0, 0, 0x1234, true, 64, 25, 25, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CpuContext* ctx = draw_machine();
        hook2_record();
        frame_put(-8, -8, k.fw, k.fh);
        lobjs::AttachedEffect e = effect_at(k.z);
        e.size = k.size;
        e.flags = k.flags;
        e.slot = k.slot;
        e.bias = k.bias;
        e.palette = k.palette;
        lobjs::attached_effect_put(obj, e);
        lobjs::list_put(attached, {obj});
        draw(ctx);

        const u32 p = prims;
        EXPECT_EQ(hook2_seen, (std::vector<HookSeen>{{p, obj, u32(k.z), k.drawn ? p + 40 : p}}));
        if (!k.drawn) {
            EXPECT_EQ(prim_pointer(), p);
            EXPECT_TRUE(chain(ctx).empty());
            continue;
        }
        EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{k.entry, p}}));
        const std::vector<u32> w = packet(p);
        ASSERT_EQ(w.size(), 9u);
        EXPECT_EQ(s16(w[3]) - s16(w[1]), k.width);
        EXPECT_EQ(s16(w[5] >> 16) - s16(w[1] >> 16), k.height);
        EXPECT_EQ(w[7] - w[5], w[3] - w[1]);  // D - C = B - A
        EXPECT_EQ(w[2], k.palette ? (u32(k.palette) << 16 | (word0 & 0xffff)) : word0);
        EXPECT_EQ(w[4], k.trimmed ? 0x002820ffu : page_word);
        EXPECT_EQ(w[6], k.trimmed ? 0x30002f10u : word2);
        EXPECT_EQ(w[8] & 0xffff, k.trimmed ? 0x2fffu : 0x3000u);
    }
}

// Vertex words are packed sums: upright, a negative x offset borrows from y
// unless the anchor's x stays at 0 or more; rotated, each term is shifted
// logically (x 13 bits, never negative), which the GPU's 11-bit coordinates
// read modulo 2048. Scale halfwords count only when the angle is not 0.
TEST(LobjDrawAttached, RotatedCorners) {
    struct Case {
        const char* name;
        u16 angle, scale;
        u32 a;  // vertex 0 (corner -8, -8)
        s32 gpu_x, gpu_y;
        bool trimmed;
    };
    const Case cases[] = {
        {"upright", 0, 0x1000, xy(243, 107), 243, 107, false},
        {"upright, scales 0 change nothing", 0, 0, xy(243, 107), 243, 107, false},
        {"angle 0x1000 is the table's angle 0", 0x1000, 0x1000, 0x206b20f3, 243, 107, true},
        {"a quarter turn", 0x400, 0x1000, 0x206b010c, 268, 107, true},
        {"rotated with scales 0: on the anchor", 0x1000, 0, xy(256, 120), 256, 120, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CpuContext* ctx = draw_machine();
        frame_put();
        lobjs::AttachedEffect e = effect_at(256);
        e.angle = k.angle;
        e.scale_x = e.scale_y = k.scale;
        lobjs::attached_effect_put(obj, e);
        lobjs::list_put(attached, {obj});
        draw(ctx);

        const std::vector<u32> w = packet(prims);
        ASSERT_EQ(w.size(), 9u);
        EXPECT_EQ(w[1], k.a);
        EXPECT_EQ(w[4], k.trimmed ? 0x002820ffu : page_word);
        if (k.scale == 0 && k.angle != 0) EXPECT_EQ((std::vector<u32>{w[3], w[5], w[7]}), (std::vector<u32>(3, k.a)));
        const auto decoded = ot_walk(ctx, ot);
        ASSERT_EQ(decoded.size(), 1u);
        ASSERT_FALSE(decoded[0].prims.empty());
        EXPECT_EQ(decoded[0].prims[0].v[0].x, k.gpu_x);
        EXPECT_EQ(decoded[0].prims[0].v[0].y, k.gpu_y);
    }
}

// The room test comes before the depth tests: a full buffer ends the pass at
// an object that would have been given up, without its hook, and no later
// list is drawn. An empty list calls no hook.
TEST(LobjDrawAttached, FullBufferEndsThePassAndAnEmptyListDrawsNothing) {
    CpuContext* ctx = draw_machine();
    hook2_record();
    draw(ctx);
    EXPECT_TRUE(hook2_seen.empty());
    EXPECT_EQ(prim_pointer(), prims);

    for (u32 room : {39u, 40u}) {
        SCOPED_TRACE(room);
        ctx = draw_machine();
        hook2_record();
        frame_put();
        lobjs::attached_effect_put(obj, effect_at(5));  // nearer than half the projection distance
        lobjs::list_put(attached, {obj});
        lobjs::particle_put(obj2, {0, 0, 256}, 0x02000000, 0x68ffffff, 0x00010001);
        lobjs::list_put(particles, {obj2});
        ram_write32(engine::prim_limit, prims + room + 12);
        ram_write32(engine::prim_pointer, prims + 12);
        draw(ctx);
        if (room == 39) {
            EXPECT_TRUE(hook2_seen.empty());
            EXPECT_EQ(prim_pointer(), prims + 12);
            EXPECT_TRUE(chain(ctx).empty());
        } else {
            EXPECT_EQ(hook2_seen, (std::vector<HookSeen>{{prims + 12, obj, 5, prims + 12}}));
            EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{64, prims + 12}}));  // the particle
        }
    }
}

// ---- Particles ------------------------------------------------------------------

// The size word's low four bits choose the form; the tag and command come
// from the particle, the screen position from the projection.
TEST(LobjDrawParticles, FormsDepthsAndBias) {
    struct Case {
        const char* name;
        u32 size_word;
        s32 z;
        u16 bias;
        bool drawn;
        u32 entry;
    };
    const Case cases[] = {
        {"1 x 1: a dot", 0x00010001, 256, 0, true, 64},
        {"17 x 17: a dot", 0x00110011, 256, 0, true, 64},
        {"2 x 2: a rectangle", 0x00020002, 256, 0, true, 64},
        {"at the near depth", 0x00020002, 10, 0, true, 2},
        {"one nearer", 0x00020002, 9, 0, false},
        {"at the far depth", 0x00010001, 8000, 0, true, 2000},
        {"one farther", 0x00010001, 8001, 0, false},
        {"bias above the depth wraps", 0x00010001, 256, 300, true, 4085},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CpuContext* ctx = draw_machine();
        const bool dot = (k.size_word & 0xf) == 1;
        const u32 tag = dot ? 0x02000000 : 0x03000000, command = dot ? 0x6a102030 : 0x60405060;
        lobjs::particle_put(obj, {0, 0, k.z}, tag, command, k.size_word, k.bias);
        lobjs::list_put(particles, {obj});
        draw(ctx);
        if (!k.drawn) {
            EXPECT_EQ(prim_pointer(), prims);
            EXPECT_TRUE(chain(ctx).empty());
            continue;
        }
        const u32 screen = project(ctx, 0, 0, k.z).screen;
        EXPECT_EQ(prim_pointer(), prims + (dot ? 12 : 16));
        EXPECT_EQ(packet(prims), dot ? (std::vector<u32>{command, screen})
                                     : (std::vector<u32>{command, screen, k.size_word}));
        EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{k.entry, prims}}));
    }
}

// With exactly 12 bytes left a dot is written; a rectangle ends the pass, so
// the dot after it is not drawn either.
TEST(LobjDrawParticles, TwelveBytesLeft) {
    CpuContext* ctx = draw_machine();
    ram_write32(engine::prim_limit, prims + 12);
    lobjs::particle_put(obj, {0, 0, 256}, 0x02000000, 0x68ffffff, 0x00010001);
    lobjs::list_put(particles, {obj});
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims + 12);

    ctx = draw_machine();
    ram_write32(engine::prim_limit, prims + 12);
    lobjs::particle_put(obj, {0, 0, 256}, 0x03000000, 0x60ffffff, 0x00020002);
    lobjs::particle_put(obj2, {0, 0, 256}, 0x02000000, 0x68ffffff, 0x00010001);
    lobjs::list_put(particles, {obj, obj2});
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims);
    EXPECT_TRUE(chain(ctx).empty());
}

}  // namespace
