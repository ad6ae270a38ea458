#include "tests/support/ot_walk.h"

#include <gtest/gtest.h>

#include "devices/gpu.h"
#include "devices/gpu_sink.h"
#include "runtime/memory.h"

namespace {

std::vector<DecodedPrim>* drawn = nullptr;

GpuSink recording_sink() {
    GpuSink sink = gpu_sink_software();
    sink.triangle = [](const GpuVertex& a, const GpuVertex& b, const GpuVertex& c, GpuPrimFlags f,
                       const GpuTexture& t) { drawn->push_back(DecodedPrim{'T', {a, b, c}, f, t, 0, 0}); };
    sink.rect = [](s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags f, const GpuTexture& t) {
        DecodedPrim p{'R', {}, f, t, w, h};
        p.v[0] = GpuVertex{x, y, colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, u, v};
        drawn->push_back(p);
    };
    sink.line = [](s32 x0, s32 y0, u32 c0, s32 x1, s32 y1, u32 c1, bool gouraud, bool semi) {
        DecodedPrim p{'L', {}, GpuPrimFlags{gouraud, false, false, semi}, {}, 0, 0};
        p.v[0] = GpuVertex{x0, y0, c0 & 0xff, (c0 >> 8) & 0xff, (c0 >> 16) & 0xff, 0, 0};
        p.v[1] = GpuVertex{x1, y1, c1 & 0xff, (c1 >> 8) & 0xff, (c1 >> 16) & 0xff, 0, 0};
        drawn->push_back(p);
    };
    return sink;
}

}  // namespace

void ot_clear(u32 ot, u32 entries) {
    ram_write32(ot, 0x00ffffff);
    for (u32 k = 1; k < entries; k++) ram_write32(ot + 4 * k, (ot + 4 * (k - 1)) & 0x00ffffff);
}

std::vector<DecodedPacket> ot_walk(CpuContext* ctx, u32 ot, u32 entries, u32 max_packets) {
    const GpuSink saved = gpu_sink;
    gpu_sink = recording_sink();
    std::vector<DecodedPacket> out;
    const u32 ot_start = ot & 0x1ffffc, ot_end = ot_start + 4 * entries;
    u32 entry = entries - 1;
    u32 at = ot_start + 4 * (entries - 1);
    for (u32 n = 0; n < max_packets; n++) {
        const u32 tag = ram_read32(0x80000000 | at);
        if (at >= ot_start && at < ot_end) {
            entry = (at - ot_start) / 4;
        } else {
            DecodedPacket p{entry, 0x80000000 | at, tag >> 24, {}, {}, {}};
            for (u32 i = 0; i < p.length; i++) p.words.push_back(ram_read32(0x80000000 | (at + 4 + 4 * i)));
            drawn = &p.prims;
            for (u32 w : p.words) gpu_gp0_write(ctx, w);
            drawn = nullptr;
            p.draw = gpu.draw;
            out.push_back(std::move(p));
        }
        const u32 next = tag & 0x00ffffff;
        if (next == 0x00ffffff) {
            gpu_sink = saved;
            return out;
        }
        at = next & 0x1ffffc;
    }
    gpu_sink = saved;
    ADD_FAILURE() << "ordering table at " << std::hex << ot << " does not end";
    return out;
}
