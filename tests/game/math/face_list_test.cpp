// Face lists: packets of the eight polygon kinds built by the test from the
// record and vertex layouts and the GPU's packet format, byte for byte with
// their vertex shadows, the ordering-table links with the texture-window and
// draw-mode packets, fog and depth cueing by the GTE's formula, and the
// rejections and the stop at the primitive limit.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/math/face_list.h"
#include "tests/game/math/face_fixture.h"
#include "tests/game/math/gte_model.h"

using namespace math_test;
using namespace face_fixture;

namespace {

// The GTE's depth cue of one colour toward the far colour by IR0.
u32 cue(u32 colour, u32 top, s32 ir0) {
    u32 out = top & 0xff000000u;
    for (u32 i = 0; i < 3; i++) {
        const s64 c = (colour >> (8 * i)) & 0xff;
        const s64 t = gte_model::sat(((s64(far_colour[i]) << 12) - (c << 16)) >> 12);
        const s64 mac = ((c << 16) + ir0 * t) >> 12;
        out |= u32(std::clamp<s64>(mac >> 4, 0, 255)) << (8 * i);
    }
    return out;
}

s64 nclip(u32 a, u32 b, u32 c) {
    const s64 x0 = s16(a), y0 = s16(a >> 16), x1 = s16(b), y1 = s16(b >> 16), x2 = s16(c), y2 = s16(c >> 16);
    return x0 * y1 + x1 * y2 + x2 * y0 - x0 * y2 - x1 * y0 - x2 * y1;
}

// What the faces make, by the packet tables: RAM words (24-bit addresses),
// the shadows the screen words take, and the pointer at the end.
struct Image {
    std::map<u32, u32> words;
    std::map<u32, u32> xy_from;  // packet word -> vertex number
    u32 pointer = prims;
    u32 drawn = 0;
};

Image image_model(const World& w, const std::vector<Face>& faces) {
    Image img;
    u32 p = prims, rgbc = w.rgbc_before;
    auto put = [&](u32 at, u32 v) { img.words[at] = v; };
    for (const Face& f : faces) {
        u32 s[4];
        for (u32 k = 0; k < 4; k++) s[k] = w.vertices[f.v[k]].word();
        if (s[0] & s[1] & s[2] & s[3] & 0x60006000) continue;
        if ((f.flags & 0xc0) == 0) continue;
        if (!(nclip(s[0], s[1], s[2]) > 0 || nclip(s[1], s[2], s[3]) < 0)) continue;
        put(p + 8, s[0]);
        img.xy_from[p + 8] = f.v[0];
        if (p >= w.limit - 100) break;
        img.drawn++;
        s32 depth = w.vertices[f.v[0]].depth;
        for (u32 k = 1; k < 4; k++) depth = std::max<s32>(depth, w.vertices[f.v[k]].depth);
        const s32 d = depth - w.fog_start;
        const u32 factor = d <= 0 ? 0 : w.fog_shift >= 0 ? u32(d) << (w.fog_shift & 31) : u32(d) >> (-w.fog_shift & 31);
        const s32 ir0 = s16(factor);

        const bool tex = f.flags & 1, quad = !(f.flags & 0x10), gouraud = f.flags & 0x800;
        const u32 n = quad ? 4 : 3;
        const u32 words = gouraud ? (tex ? (quad ? 12 : 9) : (quad ? 8 : 6)) : (tex ? (quad ? 9 : 7) : (quad ? 5 : 4));
        const u32 code = gouraud ? (tex ? 0x34000000 : 0x30000000) : (tex ? 0x24000000 : 0x20000000);
        u32 c[4];
        if (gouraud) {
            for (u32 k = 0; k < 3; k++) c[k] = cue(ram_read32(colours + 4 * ((f.colour >> (8 * k)) & 0xff)), rgbc, ir0);
            rgbc = ram_read32(colours + 4 * (f.colour >> 24));
            c[3] = cue(rgbc, rgbc, ir0);
        } else {
            rgbc = f.colour;
            c[0] = c[1] = c[2] = c[3] = cue(rgbc, rgbc, ir0);
        }
        // Vertex k: colour (Gouraud, k > 0), screen word, texture word.
        const u32 uv[4] = {f.uv0, f.uv1 | ((u32(f.flags) << 14) & 0x600000), f.uv23, f.uv23 >> 16};
        u32 at = p + 8;
        for (u32 k = 0; k < n; k++) {
            if (gouraud && k > 0) put(at - 4, c[k]);
            put(at, s[k]);
            img.xy_from[at] = f.v[k];
            if (tex) put(at + 4, uv[k]);
            at += 4 * (1 + tex + gouraud);
        }
        put(p + 4, (code | (quad ? 0x08000000 : 0)) | c[0] | ((f.flags & 0x40u) << 19));
        u32 z = u32(depth);
        if (f.flags & 0x2000) z += u32(s32(w.bias_a));
        else if (f.flags & 0x4000) z += u32(s32(w.bias_b));
        const u32 entry = ot + (z >= 0x4000 ? 0x3ffc : (z & 0xfffc));
        const u32 old = img.words.count(entry) ? img.words[entry] : ram_read32(entry);
        if (f.flags & 0x20) {
            put(p, ((words + 3) << 24) | old);
            const u32 window = p + (words + 3) * 4 + 4;
            put(window - 12, 0);
            put(window - 8, 0xe2000000);
            put(window - 4, 0);
            put(window, 0x02000000 | p);
            put(window + 4, f.window);
            put(window + 8, 0);
            put(entry, window);
            p = window + 12;
        } else {
            put(entry, p);
            put(p, (words << 24) | old);
            if ((f.flags & 0x41) == 0x40) {
                const u32 mode = p + words * 4 + 4;
                put(mode + 4, 0xe1000200 | ((f.flags >> 2) & 0x60));
                put(mode, 0x01000000 | p);
                put(entry, mode);
                p = mode + 8;
            } else {
                p += words * 4 + 4;
            }
        }
    }
    img.pointer = p;
    return img;
}

u32 ram_addr(u32 a) { return a < 0x80000000u ? (a | 0x80000000u) : a; }

// Runs the faces and compares the primitive area and the ordering table with
// the model, word for word, and every screen word's shadow with its vertex's.
void check_faces(CpuContext* ctx, const World& w, const std::vector<Face>& faces, const char* what) {
    world_lay_out(ctx, w, faces);
    const Image img = image_model(w, faces);
    const u32 sp0 = ctx->r[kit::sp];
    ctx->r[kit::s0] = 0x50505050;
    ctx->r[kit::at] = 0xa7a7a7a7;
    const u32 v0 = run(ctx, face_list_draw_addr, faces_at, 0, u32(faces.size()));
    ASSERT_EQ(v0, img.pointer) << what;
    EXPECT_EQ(ram_read32(engine::prim_pointer), img.pointer) << what;
    for (u32 i = 0; i < prim_bytes + 256; i += 4) {
        const u32 at = prims + i;
        const auto it = img.words.find(at);
        ASSERT_EQ(ram_read32(ram_addr(at)), it == img.words.end() ? 0xcdcdcdcdu : it->second)
            << what << " packet word " << std::hex << at;
    }
    for (u32 i = 0; i < 4096; i++) {
        const auto it = img.words.find(ot + 4 * i);
        ASSERT_EQ(ram_read32(ot + 4 * i), it == img.words.end() ? 0x00e00000 + 4 * i : it->second)
            << what << " entry " << i;
    }
    for (const auto& [at, n] : img.xy_from) {
        const VertexShadow& s = ram_word_shadow(ram_addr(at));
        EXPECT_EQ(s.raw, w.vertices[n].word()) << what;
        EXPECT_EQ(s.w, 1.0f + n) << what << " shadow of the screen word at " << std::hex << at;
    }
    EXPECT_EQ(ctx->r[kit::sp], sp0) << what;
    EXPECT_EQ(ctx->r[kit::s0], 0x50505050u) << what;
    EXPECT_EQ(ctx->r[kit::at], 0xa7a7a7a7u) << what;
}

// A square of four vertices facing the camera (first NCLIP positive).
std::vector<Vertex> square(s16 depth = 200) {
    return {{10, 10, depth}, {60, 10, depth}, {10, 60, depth}, {60, 60, depth}};
}

constexpr u16 semi = 0x40, opaque = 0x80;

}  // namespace

// Each of the eight kinds, plain, semi-transparent (a draw-mode packet for
// untextured faces) and with a texture window.
TEST(FaceList, EveryKindAgainstThePacketTables) {
    CpuContext* ctx = math_machine();
    World w;
    w.vertices = square();
    for (u16 kind : {0x0000, 0x0010, 0x0001, 0x0011, 0x0800, 0x0810, 0x0801, 0x0811}) {
        for (u16 extra : {opaque, u16(semi | 0x100), u16(semi | 0x80), u16(opaque | 0x20), u16(semi | 0x20)}) {
            Face f{u16(kind | extra), {0, 1, 2, 3}};
            f.colour = kind & 0x800 ? 0x05040302 : 0x2a406080;
            check_faces(ctx, w, {f, f}, ("kind " + std::to_string(kind) + " extra " + std::to_string(extra)).c_str());
        }
    }
}

// A mixed list of random faces: kinds, windows, semi-transparency, biases,
// shared outcodes, facings, depths beyond the table and the fog, one after
// another in one ordering table and with the colour registers carried over.
TEST(FaceList, RandomListsAgainstTheModel) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60130);
    for (int round = 0; round < 40; round++) {
        World w;
        w.fog_start = s16(rng() % 400);
        w.fog_shift = s16(s32(rng() % 9) - 4);
        w.bias_a = s16(s32(rng() % 400) - 200);
        w.bias_b = s16(s32(rng() % 20000) - 10000);
        w.rgbc_before = rng();
        for (u32 n = 0; n < 24; n++) {
            Vertex v{s16(s32(rng() % 600) - 50), s16(s32(rng() % 400) - 50), s16(s32(rng() % 20000) - 2000)};
            if (rng() % 5 == 0) v.outcodes = (rng() % 2 ? 0x2000u : 0x40000000u);
            w.vertices.push_back(v);
        }
        std::vector<Face> faces;
        const u32 count = 1 + rng() % 60;
        for (u32 i = 0; i < count; i++) {
            static const u16 bits[] = {0x1, 0x10, 0x20, 0x40, 0x80, 0x100, 0x800, 0x2000, 0x4000};
            u16 flags = 0;
            for (u16 b : bits)
                if (rng() % 2) flags |= b;
            Face f{flags, {u16(rng() % 24), u16(rng() % 24), u16(rng() % 24), u16(rng() % 24)}};
            f.colour = rng();
            f.uv0 = rng();
            f.uv1 = rng();
            f.uv23 = rng();
            f.window = rng();
            f.size = u16(36 + 4 * (rng() % 3));
            faces.push_back(f);
        }
        check_faces(ctx, w, faces, ("round " + std::to_string(round)).c_str());
    }
}

// The edges of the rules, one face list each.
TEST(FaceList, Edges) {
    CpuContext* ctx = math_machine();
    const Face g{opaque | 0x0800, {0, 1, 2, 3}};
    World w;
    w.vertices = square();
    struct Case {
        const char* what;
        std::vector<Vertex> vertices;
        std::vector<Face> faces;
        u32 packets;  // faces drawn
    };
    auto with_flags = [&](u16 flags) { return Face{flags, {0, 1, 2, 3}}; };
    const std::vector<Case> cases = {
        {"all four share an outcode", {{10, 10, 200, 0x2000}, {60, 10, 200, 0x2000}, {10, 60, 200, 0x6000}, {60, 60, 200, 0x2000}},
         {g}, 0},
        {"outcodes differ", {{10, 10, 200, 0x2000}, {60, 10, 200, 0x4000}, {10, 60, 200, 0x2000}, {60, 60, 200, 0x2000}}, {g}, 1},
        {"flags 0x0000", square(), {with_flags(0x0000)}, 0},
        {"flags 0x0100", square(), {with_flags(0x0100)}, 0},
        {"both windings zero", {{10, 10, 200}, {20, 20, 200}, {30, 30, 200}, {40, 40, 200}}, {g}, 0},
        {"both windings negative", {{10, 10, 200}, {10, 60, 200}, {60, 10, 200}, {0, 0, 200}}, {g}, 1},
        {"first negative, second positive", {{10, 10, 200}, {10, 60, 200}, {60, 10, 200}, {60, 60, 200}}, {g}, 0},
        {"depth at the fog start: no fog", square(100), {g}, 1},
        {"depth one past the fog start", square(101), {g}, 1},
        {"depth and bias 0x3fff", square(0x3fff - 10), {with_flags(opaque | 0x2000)}, 1},
        {"depth and bias 0x4000", square(0x4000 - 10), {with_flags(opaque | 0x2000)}, 1},
        {"depth and bias negative", square(5), {with_flags(opaque | 0x4000)}, 1},
        {"both biases: the first", square(300), {with_flags(opaque | 0x6000)}, 1},
        {"semi-transparent untextured, mode 3", square(), {with_flags(semi | 0x180)}, 1},
        {"semi-transparent textured: no draw mode", square(), {with_flags(semi | 0x1)}, 1},
        {"window and semi-transparent: no draw mode", square(), {with_flags(semi | 0x20)}, 1},
        {"the worst face: Gouraud textured quad with a window", square(), {with_flags(opaque | 0x821)}, 1},
    };
    for (const Case& c : cases) {
        w.vertices = c.vertices;
        check_faces(ctx, w, c.faces, c.what);
        EXPECT_EQ(image_model(w, c.faces).drawn, c.packets) << c.what;
    }
    // The worst face writes 76 bytes.
    w.vertices = square();
    check_faces(ctx, w, {with_flags(opaque | 0x821)}, "76 bytes");
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims + 76);
    // Entry 0x3ffc for depth and bias 0x4000 and for a negative sum.
    w.vertices = square(0x4000 - 10);
    check_faces(ctx, w, {with_flags(opaque | 0x2000)}, "0x4000");
    EXPECT_EQ(ram_read32(ot + 0x3ffc), prims);
    // The texture coordinates 3 keep only the high half of the record's word.
    w.vertices = square();
    check_faces(ctx, w, {with_flags(opaque | 0x1)}, "uv3");
    EXPECT_EQ(ram_read32(0x80000000u | (prims + 36)), 0x5060u);
}

// Fog: 0 at the fog start, 1 shifted by the fog shift one past it (0 for any
// negative shift); the cued colour shows it.
TEST(FaceList, FogFactor) {
    CpuContext* ctx = math_machine();
    World w;
    const struct {
        s16 depth, shift;
        s32 ir0;
    } cases[] = {{100, 2, 0}, {101, 2, 4}, {101, -1, 0}, {101, 0, 1}, {1124, 2, 4096}, {1124, -2, 256}, {50, 5, 0}};
    for (const auto& c : cases) {
        w.vertices = square(c.depth);
        w.fog_shift = c.shift;
        const Face f{opaque, {0, 1, 2, 3}, 0x00000000};
        check_faces(ctx, w, {f}, "fog");
        EXPECT_EQ(s16(ctx->gte_data[gte_ir0]), c.ir0) << c.depth << " " << c.shift;
    }
}

// A count of 0 returns at once; at the limit less 100 bytes the face stops
// after its first screen word, the pointer is stored and the frame closed.
TEST(FaceList, EmptyListAndTheFullArea) {
    CpuContext* ctx = math_machine();
    World w;
    w.vertices = square();
    const Face f{opaque | 0x811, {0, 1, 2, 3}};
    world_lay_out(ctx, w, {f});
    const u32 sp0 = ctx->r[kit::sp];
    const u64 cycles = ctx->cycles;
    run(ctx, face_list_draw_addr, faces_at, 0, 0);
    EXPECT_EQ(ram_read32(engine::prim_pointer), 0x80000000u | prims);
    EXPECT_EQ(ram_read32(0x80000000u | (prims + 8)), 0xcdcdcdcdu);
    EXPECT_EQ(ctx->r[kit::a3], 0xffffffffu);
    EXPECT_EQ(ram_read32(sp0 - 24), 0u);  // no frame was opened
    EXPECT_EQ(ctx->cycles - cycles, 6u);

    // Room for two faces of 40 bytes, not three.
    w.limit = prims + 2 * 40 + 100;
    check_faces(ctx, w, {f, f, f, f}, "full");
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims + 80);
    EXPECT_EQ(ram_read32(0x80000000u | (prims + 88)), w.vertices[0].word());
    EXPECT_EQ(ram_read32(0x80000000u | (prims + 84)), 0xcdcdcdcdu);
    // The saved registers in their slots: ra, s0-s3, at.
    EXPECT_EQ(ram_read32(sp0 - 24), test_return);
    EXPECT_EQ(ram_read32(sp0 - 24 + 4), 0x50505050u);
    EXPECT_EQ(ram_read32(sp0 - 24 + 20), 0xa7a7a7a7u);
}
