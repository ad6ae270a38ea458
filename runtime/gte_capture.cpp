#include "runtime/gte_capture.h"

#include <cstdlib>

#include "runtime/gte_registers.h"

GteCapture gte_capture{capture_off, {}, {}, {}, 0, -1, 0, 0, 0, 0, 0};

namespace {

s32 translation(const CpuContext* ctx, int i) { return s32(ctx->gte_ctrl[gte_trx + i]); }

bool exact_match(const CaptureSegment& s, const CpuContext* ctx) {
    return s.ra == ctx->r[31] && s.tr[0] == translation(ctx, 0) && s.tr[1] == translation(ctx, 1) &&
           s.tr[2] == translation(ctx, 2);
}

bool near_match(const CaptureSegment& s, const CpuContext* ctx) {
    if (s.ra != ctx->r[31]) return false;
    s64 d = 0;
    for (int i = 0; i < 3; i++) d += std::llabs(s64(s.tr[i]) - translation(ctx, i));
    return d < 513;
}

template <typename Match>
s32 search(u32 from, u32 count, const CpuContext* ctx, Match match) {
    u32 end = from + count < gte_capture.segments.size() ? from + count : u32(gte_capture.segments.size());
    for (u32 i = from; i < end; i++)
        if (match(gte_capture.segments[i], ctx)) return s32(i);
    return -1;
}

// The first capture use after each change of the translation opens a segment:
// a new one when recording, the matching recorded one when replaying.
void segment_step(CpuContext* ctx) {
    GteCapture& c = gte_capture;
    if (c.segment_open) return;
    c.segment_open = 1;
    if (c.mode == capture_record) {
        c.segments.push_back(CaptureSegment{{translation(ctx, 0), translation(ctx, 1), translation(ctx, 2)},
                                            ctx->r[31],
                                            u32(c.vertices.size()),
                                            u32(c.vertices.size()),
                                            u32(c.colours.size()),
                                            u32(c.colours.size())});
        c.current = s32(c.segments.size() - 1);
        return;
    }
    c.vertex_index = 0;
    c.colour_index = 0;
    c.approximate = 0;
    u32 s = c.search_start;
    s32 found;
    if (translation(ctx, 0) == 0 && translation(ctx, 1) == 0 && translation(ctx, 2) == 0) {
        found = search(s, 4, ctx, exact_match);
        if (found < 0 && c.misses > 2) found = search(s, 24, ctx, exact_match);
    } else {
        found = search(s, 24, ctx, exact_match);
        if (found < 0) {
            found = search(s, 4, ctx, near_match);
            if (found >= 0) c.approximate = 1;
        }
    }
    c.current = found;
    if (found >= 0) {
        c.search_start = u32(found) + 1;
        c.misses = 0;
    } else {
        c.misses++;
    }
}

s32 half(u32 word, int hi) { return s32(s16(word >> (hi ? 16 : 0))); }

}  // namespace

void gte_capture_switch(u32 mode) {
    GteCapture& c = gte_capture;
    c.mode = u8(mode);
    if (mode == capture_record) {
        c.vertices.clear();
        c.colours.clear();
        c.segments.clear();
    }
    c.segment_open = 0;
    c.current = -1;
    c.search_start = 0;
    c.misses = 0;
}

void gte_capture_vertex(CpuContext* ctx, int n, float& x, float& y, float& w) {
    GteCapture& c = gte_capture;
    if (c.mode != capture_record && c.mode != capture_replay) return;
    segment_step(ctx);
    if (c.current < 0) return;
    CaptureSegment& seg = c.segments[size_t(c.current)];
    u32* d = ctx->gte_data;
    u32 vxy = d[2 * n];
    u32 vz = d[2 * n + 1];
    if (c.mode == capture_record) {
        c.vertices.push_back(CaptureVertexRecord{vxy, u16(vz), d[gte_sxy2], d[gte_sz3], x, y, w});
        seg.vertex_end++;
        return;
    }
    u32 i = seg.first_vertex + c.vertex_index++;
    if (i >= seg.vertex_end) return;
    const CaptureVertexRecord& r = c.vertices[i];
    s32 dist = std::abs(half(r.vxy, 0) - half(vxy, 0)) + std::abs(half(r.vxy, 1) - half(vxy, 1)) +
               std::abs(s32(s16(r.vz)) - s32(s16(vz)));
    if (c.approximate ? dist != 0 : dist > 511) return;
    u32 sxy = d[gte_sxy2];
    s32 rx = half(r.sxy2, 0), ry = half(r.sxy2, 1), sx = half(sxy, 0), sy = half(sxy, 1);
    if (std::abs(rx - sx) > 63 || std::abs(ry - sy) > 63) return;
    d[gte_sxy2] = u32(u16((rx + sx) / 2)) | u32(u16((ry + sy) / 2)) << 16;
    d[gte_sz3] = ((d[gte_sz3] & 0xFFFF) + (r.sz3 & 0xFFFF)) / 2;
    if (w > 0 && r.w > 0) {
        x = (x + r.x) * 0.5f;
        y = (y + r.y) * 0.5f;
        w = (w + r.w) * 0.5f;
    } else {
        w = 0;
    }
}

void gte_capture_colour(CpuContext* ctx) {
    GteCapture& c = gte_capture;
    if (c.mode != capture_record && c.mode != capture_replay) return;
    segment_step(ctx);
    if (c.current < 0) return;
    CaptureSegment& seg = c.segments[size_t(c.current)];
    u32& rgb2 = ctx->gte_data[gte_rgb2];
    if (c.mode == capture_record) {
        c.colours.push_back(rgb2);
        seg.colour_end++;
        return;
    }
    u32 i = seg.first_colour + c.colour_index++;
    if (i >= seg.colour_end) return;
    u32 r = c.colours[i];
    u32 out = rgb2 & 0xFF000000u;
    for (int b = 0; b < 24; b += 8) {
        u32 cur = (rgb2 >> b) & 0xFF, rec = (r >> b) & 0xFF;
        if ((cur > rec ? cur - rec : rec - cur) > 64) return;
        out |= ((cur + rec + 1) >> 1) << b;
    }
    rgb2 = out;
}
