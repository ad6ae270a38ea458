// A world mesh block's faces laid out as world drawing leaves them for the
// face-list routine: screen vertices in the scratchpad with their vertex
// shadows, the fog and depth-bias words, an ordering table, a colour table,
// the face records, the primitive area and the GTE's far colour.
#pragma once
#include <cstring>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/math/math_words.h"
#include "tests/game/math/math_machine.h"

namespace face_fixture {

constexpr u32 ot = 0x800a4000;        // 4,096 entries
constexpr u32 colours = 0x800a8000;   // 256 colour words
constexpr u32 faces_at = 0x800a9000;
constexpr u32 prims = 0x000b0000;     // the primitive pointer's 24-bit form
constexpr u32 prim_bytes = 0x8000;
constexpr u32 far_colour[3] = {200, 100, 50};

struct Vertex {
    s16 x, y, depth;
    u32 outcodes = 0;  // OR-ed into the screen word (bits 13-14 of x and y)
    u32 word() const { return (u32(u16(x)) | u32(u16(y)) << 16) | outcodes; }
};

struct Face {
    u16 flags;
    u16 v[4];  // vertex numbers
    u32 colour = 0x00406080, uv0 = 0x7fc01020, uv1 = 0x002a3040, uv23 = 0x50607080, window = 0xe2012345;
    u16 size = 36;
};

struct World {
    std::vector<Vertex> vertices;
    s16 fog_start = 100, fog_shift = 2, bias_a = 10, bias_b = -20;
    u32 rgbc_before = 0x3c000000;
    u32 limit = prims + prim_bytes;  // the primitive buffer limit
};

inline u32 vertex_addr(u32 n) { return mathw::screen_vertices + 8 * n; }

inline void world_lay_out(CpuContext* ctx, const World& w, const std::vector<Face>& faces) {
    for (u32 n = 0; n < w.vertices.size(); n++) {
        const Vertex& v = w.vertices[n];
        const u32 at = vertex_addr(n);
        const u32 word = v.word();
        std::memcpy(scratchpad + (at & 0x3ff), &word, 4);
        std::memcpy(scratchpad + (at & 0x3ff) + 4, "\x11\x22", 2);
        std::memcpy(scratchpad + (at & 0x3ff) + 6, &v.depth, 2);
        scratch_word_shadow(at) = VertexShadow{word, float(s16(word)), float(s16(word >> 16)), 1.0f + n};
    }
    auto half = [](u32 off, s16 v) { std::memcpy(scratchpad + off, &v, 2); };
    half(mathw::fog_start & 0x3ff, w.fog_start);
    half(mathw::fog_shift & 0x3ff, w.fog_shift);
    half(mathw::depth_bias_2000 & 0x3ff, w.bias_a);
    half(mathw::depth_bias_4000 & 0x3ff, w.bias_b);
    for (u32 i = 0; i < 4096; i++) ram_write32(ot + 4 * i, 0x00e00000 + 4 * i);
    for (u32 i = 0; i < 256; i++) ram_write32(colours + 4 * i, (i * 0x010307u) ^ (u32(i) << 24));
    u32 at = faces_at;
    for (const Face& f : faces) {
        ram_write16(at, f.flags);
        ram_write16(at + 2, f.size);
        for (u32 k = 0; k < 4; k++) ram_write16(at + 4 + 2 * k, u16(8 * f.v[k]));
        ram_write32(at + 12, f.colour);
        ram_write32(at + 16, 0xdeadbeef);
        ram_write32(at + 20, f.uv0);
        ram_write32(at + 24, f.uv1);
        ram_write32(at + 28, f.uv23);
        ram_write32(at + 32, f.window);
        ram_word_shadow(at + 20) = VertexShadow{f.uv0, 1.5f, 2.5f, -1.0f};
        ram_word_shadow(at + 28) = VertexShadow{f.uv23, 3.5f, 4.5f, -1.0f};
        at += f.size;
    }
    for (u32 i = 0; i < prim_bytes + 256; i += 4) ram_write32(0x80000000u | (prims + i), 0xcdcdcdcd);
    ram_write32(mathw::world_ot, ot);
    ram_write32(mathw::world_colours, colours);
    ram_write32(engine::prim_pointer, 0x80000000u | prims);
    ram_write32(engine::prim_limit, w.limit);
    for (u32 i = 0; i < 3; i++) ctx->gte_ctrl[gte_rfc + i] = far_colour[i];
    ctx->gte_data[gte_rgbc] = w.rgbc_before;
}

}  // namespace face_fixture
