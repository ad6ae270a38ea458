#include "runtime/gte_shadow_lookup.h"

#include "runtime/memory.h"

namespace {

s32 sext11(u32 v) { return s32(v << 21) >> 21; }

}  // namespace

bool shadow_vertex_lookup(u32 addr, u32 xy, ProjectedVertex* out) {
    if (addr == 0) return false;
    const VertexShadow& s = ram_word_shadow(addr);
    if (!(s.w > 0)) return false;
    s32 dx = sext11(xy) - sext11(s.raw);
    s32 dy = sext11(xy >> 16) - sext11(s.raw >> 16);
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
    *out = ProjectedVertex{s.x + float(dx), s.y + float(dy), s.w, 0};
    return true;
}

bool shadow_uv_lookup(u32 addr, u32 uv, float* u_out, float* v_out) {
    if (addr == 0) return false;
    const VertexShadow& s = ram_word_shadow(addr);
    if (s.w != -1.0f || (s.raw & 0xFFFF) != (uv & 0xFFFF)) return false;
    *u_out = s.x;
    *v_out = s.y;
    return true;
}
