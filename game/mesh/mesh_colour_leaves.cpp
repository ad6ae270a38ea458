#include "game/mesh/mesh_colour_leaves.h"

#include "game/mesh/mesh_words.h"

using namespace kit;

namespace {

// t0 = the colour-table word of the index in bits 2-9 of t0.
inline void colour_lookup(CpuContext* ctx) {
    set(ctx, t0, lw(ctx, ctx->r[s4] + (ctx->r[t0] & 0x3fc)));
}

// t1 = word 0 of the ShortVec3 at t3, t3 = its word 1, t2 = y sign-extended.
inline void vector_load(CpuContext* ctx) {
    const u32 at3 = ctx->r[t3];
    set(ctx, t1, lw(ctx, at3));
    set(ctx, t3, lw(ctx, at3 + 4));
    set(ctx, t2, sra(ctx->r[t1], 16));
}

inline void ir_from_t1_t3(CpuContext* ctx) {
    mtc2(ctx, t1, gte_ir1);
    mtc2(ctx, t2, gte_ir2);
    mtc2(ctx, t3, gte_ir3);
}

}  // namespace

// v0 = packet, t0 = colour, t9 = command << 24, t8 = flags: the packet's word
// +4 = colour OR command OR the semi-transparency bit of flag 0x40;
// t9 = that bit, t3 = v0.
void mesh_colour_word_store(CpuContext* ctx) {
    const u32 semi = (ctx->r[t8] & mesh::flag_semi) << 19;
    set(ctx, t0, ctx->r[t0] | ctx->r[t9] | semi);
    set(ctx, t9, semi);
    store_word(ctx, t0, ctx->r[v0] + 4);
    set(ctx, t3, ctx->r[v0]);
    charge(ctx, 7);
}

void mesh_colour_lookup(CpuContext* ctx) {
    colour_lookup(ctx);
    charge(ctx, 5);
}

void mesh_vector_load(CpuContext* ctx) {
    vector_load(ctx);
    charge(ctx, 4);
}

// Nothing calls it: RGBC = t0, IR1-IR3 = t1-t3.
void mesh_colour_ir_set(CpuContext* ctx) {
    mtc2(ctx, t0, gte_rgbc);
    ir_from_t1_t3(ctx);
    charge(ctx, 6);
}

void mesh_vector_load_ir(CpuContext* ctx) {
    vector_load(ctx);
    ir_from_t1_t3(ctx);
    charge(ctx, 8);
}

void mesh_colour_lookup_ir(CpuContext* ctx) {
    colour_lookup(ctx);
    ir_from_t1_t3(ctx);
    mtc2(ctx, t0, gte_rgbc);
    charge(ctx, 9);
}

void mesh_colour_vector_load_ir(CpuContext* ctx) {
    colour_lookup(ctx);
    vector_load(ctx);
    mtc2(ctx, t0, gte_rgbc);
    ir_from_t1_t3(ctx);
    charge(ctx, 12);
}

// IR1-IR3 = t1-t3 = the three fixed lighting words of the work area.
void mesh_work_ir_load(CpuContext* ctx) {
    const u32 base = ctx->r[s7];
    set(ctx, t1, lw(ctx, base + (mesh::work_light_r - mesh::scratch)));
    set(ctx, t2, lw(ctx, base + (mesh::work_light_g - mesh::scratch)));
    set(ctx, t3, lw(ctx, base + (mesh::work_light_b - mesh::scratch)));
    ir_from_t1_t3(ctx);
    charge(ctx, 8);
}

// t9 = MAC0 (the polygon's size), t0 = 2048 - MAC0: negative sends the
// polygon to subdivision.
void mesh_subdivide_test(CpuContext* ctx) {
    mfc2(ctx, t9, gte_mac0);
    set(ctx, t0, 2048 - ctx->r[t9]);
    charge(ctx, 4);
}
