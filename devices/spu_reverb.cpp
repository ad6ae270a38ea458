// The reverb: a ring buffer at the top of sound RAM worked at half the output
// rate through reflections, four comb taps and two all-pass stages, brought
// back to the output rate by a cubic midpoint estimate.
#include <algorithm>
#include <cstring>

#include "devices/spu_state.h"

s32 reverb_history[4][2];

namespace {

enum ReverbReg : u32 {
    apf_offset_1 = 0x1C0,
    apf_offset_2 = 0x1C2,
    iir_volume = 0x1C4,
    comb_volume_1 = 0x1C6,
    wall_volume = 0x1CE,
    apf_volume_1 = 0x1D0,
    apf_volume_2 = 0x1D2,
    same_write = 0x1D4,
    comb_1 = 0x1D8,
    comb_2 = 0x1DC,
    same_read = 0x1E0,
    cross_write = 0x1E4,
    comb_3 = 0x1E8,
    comb_4 = 0x1EC,
    cross_read = 0x1F0,
    apf_address_1 = 0x1F4,
    apf_address_2 = 0x1F8,
    input_volume = 0x1FC,
};

s32 vol(u32 reg) { return s16(spu_reg(reg)); }

// The work area's positions and volumes, worked out from the registers: each
// buffer position as an offset into the work area, which the current
// address's offset then moves at most once past its end.
struct ReverbPlan {
    u16 regs[33];  // what it was made from: the reverb registers and the work-area start
    u32 base;
    u32 length;
    u32 same_write[2], same_before[2], same_read[2];
    u32 cross_write[2], cross_before[2], cross_read[2];  // cross_read[side] feeds cross_write[side]
    u32 comb[4][2];
    u32 apf_write[2][2], apf_read[2][2];
    u32 furthest;  // the largest of the offsets
    s32 iir, wall, comb_volume[4], apf_volume[2], input_volume[2];
};
ReverbPlan plan;
bool plan_made = false;

void plan_make() {
    ReverbPlan& p = plan;
    std::memcpy(p.regs, &spu.regs[0x1C0 / 2], 64);
    p.regs[32] = spu_reg(reg_reverb_start);
    p.base = u32(spu_reg(reg_reverb_start)) * 8;
    p.length = spu_ram_size - p.base;
    auto offset = [&](s32 position) { return u32(((s64(position) % p.length) + p.length) % p.length); };
    auto at = [](u32 reg) { return s32(spu_reg(reg)) * 8; };
    for (u32 side = 0; side < 2; side++) {
        const u32 o = side * 2;
        p.same_write[side] = offset(at(same_write + o));
        p.same_before[side] = offset(at(same_write + o) - 2);
        p.same_read[side] = offset(at(same_read + o));
        p.cross_write[side] = offset(at(cross_write + o));
        p.cross_before[side] = offset(at(cross_write + o) - 2);
        p.cross_read[side] = offset(at(cross_read + 2 - o));
        const u32 comb_regs[4] = {comb_1, comb_2, comb_3, comb_4};
        for (int k = 0; k < 4; k++) p.comb[k][side] = offset(at(comb_regs[k] + o));
        p.apf_write[0][side] = offset(at(apf_address_1 + o));
        p.apf_write[1][side] = offset(at(apf_address_2 + o));
        p.apf_read[0][side] = offset(s32((spu_reg(apf_address_1 + o) - spu_reg(apf_offset_1)) & 0xFFFF) * 8);
        p.apf_read[1][side] = offset(s32((spu_reg(apf_address_2 + o) - spu_reg(apf_offset_2)) & 0xFFFF) * 8);
        p.input_volume[side] = vol(input_volume + o);
    }
    p.iir = vol(iir_volume);
    p.wall = vol(wall_volume);
    for (int k = 0; k < 4; k++) p.comb_volume[k] = vol(comb_volume_1 + 2 * k);
    p.apf_volume[0] = vol(apf_volume_1);
    p.apf_volume[1] = vol(apf_volume_2);
    p.furthest = 0;
    for (u32 side = 0; side < 2; side++) {
        for (u32 o : {p.same_write[side], p.same_before[side], p.same_read[side], p.cross_write[side],
                      p.cross_before[side], p.cross_read[side], p.comb[0][side], p.comb[1][side], p.comb[2][side],
                      p.comb[3][side], p.apf_write[0][side], p.apf_write[1][side], p.apf_read[0][side],
                      p.apf_read[1][side]})
            p.furthest = std::max(p.furthest, o);
    }
    plan_made = true;
}

void plan_refresh() {
    if (plan_made && plan.regs[32] == spu_reg(reg_reverb_start) && !std::memcmp(plan.regs, &spu.regs[0x1C0 / 2], 64))
        return;
    plan_make();
}

s32 scale(s32 sample, s32 volume) { return (sample * volume) >> 15; }

// The work area at the current address: samples at offsets into it, which
// the current address's offset moves at most once past its end; with `Wrap`
// false none of them gets there.
template <bool Wrap>
struct WorkArea {
    u8* base;
    u32 length;
    u32 current;

    u8* at(u32 offset) const {
        u32 x = current + offset;
        if (Wrap && x >= length) x -= length;
        return base + x;
    }
    s32 read(u32 offset) const {
        s16 value;
        std::memcpy(&value, at(offset), sizeof value);
        return value;
    }
    void write(u32 offset, s32 value) const {
        s16 v = s16(value);
        std::memcpy(at(offset), &v, sizeof v);
    }
    // One reflection: the sample at `dst` moves towards the reflected input by the IIR volume.
    void reflect(u32 dst, u32 before, u32 src, s32 input, s32 wall, s32 iir) const {
        s32 previous = read(before);
        s64 target = scale(read(src), wall) + input - previous;
        write(dst, clamp16(((target * iir) >> 15) + previous));
    }
};

template <bool Wrap>
void reverb_even(s32 in_l, s32 in_r, bool master, u32 current) {
    const ReverbPlan& p = plan;
    const WorkArea<Wrap> w{spu.ram + p.base, p.length, current};
    if (master) {
        s32 lin = scale(clamp16(in_l), p.input_volume[0]);
        s32 rin = scale(clamp16(in_r), p.input_volume[1]);
        w.reflect(p.same_write[0], p.same_before[0], p.same_read[0], lin, p.wall, p.iir);
        w.reflect(p.same_write[1], p.same_before[1], p.same_read[1], rin, p.wall, p.iir);
        w.reflect(p.cross_write[0], p.cross_before[0], p.cross_read[0], lin, p.wall, p.iir);
        w.reflect(p.cross_write[1], p.cross_before[1], p.cross_read[1], rin, p.wall, p.iir);
    }
    s32 out[2];
    for (u32 side = 0; side < 2; side++) {
        out[side] = scale(w.read(p.comb[0][side]), p.comb_volume[0]) +
                    scale(w.read(p.comb[1][side]), p.comb_volume[1]) +
                    scale(w.read(p.comb[2][side]), p.comb_volume[2]) +
                    scale(w.read(p.comb[3][side]), p.comb_volume[3]);
    }
    s32 a[2];
    for (u32 side = 0; side < 2; side++) {
        a[side] = w.read(p.apf_read[0][side]);
        out[side] = clamp16(out[side] - s64(scale(a[side], p.apf_volume[0])));
        if (master) w.write(p.apf_write[0][side], out[side]);
    }
    s32 b[2];
    for (u32 side = 0; side < 2; side++) {
        s32 l2 = scale(out[side], p.apf_volume[0]) + a[side];
        b[side] = w.read(p.apf_read[1][side]);
        out[side] = clamp16(l2 - s64(scale(b[side], p.apf_volume[1])));
        if (master) w.write(p.apf_write[1][side], out[side]);
    }
    for (u32 side = 0; side < 2; side++) out[side] = clamp16(scale(out[side], p.apf_volume[1]) + s64(b[side]));
    const s32 out_l = scale(out[0], vol(reg_reverb_out_l)), out_r = scale(out[1], vol(reg_reverb_out_r));
    spu.reverb_out_l = out_l;
    spu.reverb_out_r = out_r;

    u32 next = (spu.reverb_address + 2) & 0x7FFFE;
    spu.reverb_address = next < p.base ? p.base : next;
    for (int i = 0; i < 3; i++) {
        reverb_history[i][0] = reverb_history[i + 1][0];
        reverb_history[i][1] = reverb_history[i + 1][1];
    }
    reverb_history[3][0] = out_l;
    reverb_history[3][1] = out_r;
}

void reverb_even(s32 in_l, s32 in_r, bool master) {
    const ReverbPlan& p = plan;
    u32 current;
    if (spu.reverb_address >= p.base) {
        current = spu.reverb_address - p.base;
    } else {
        s64 rel = (s64(spu.reverb_address) - p.base) % p.length;
        current = u32(rel < 0 ? rel + p.length : rel);
    }
    if (current + p.furthest < p.length) reverb_even<false>(in_l, in_r, master, current);
    else reverb_even<true>(in_l, in_r, master, current);
}

// The Catmull-Rom value halfway between the two middle outputs of the history.
s32 midpoint(int side) {
    s64 h0 = reverb_history[0][side], h1 = reverb_history[1][side];
    s64 h2 = reverb_history[2][side], h3 = reverb_history[3][side];
    s64 a = (h3 - h0) + 3 * (h1 - h2);
    s64 b = 2 * h0 - 5 * h1 + 4 * h2 - h3;
    s64 c = h2 - h0;
    return s32(h1 + ((c + ((b + (a >> 1)) >> 1)) >> 2));
}

}  // namespace

void spu_reverb_mix(MixChunk& c, u16 control) {
    plan_refresh();
    const bool master = control & ctrl_reverb_master;
    for (int k = 0; k < c.count; k++) {
        if (spu.reverb_phase == 0) {
            reverb_even(c.reverb_l[k], c.reverb_r[k], master);
            if (master) {
                c.dry_l[k] += midpoint(0);
                c.dry_r[k] += midpoint(1);
            }
        } else if (master) {
            c.dry_l[k] += reverb_history[2][0];
            c.dry_r[k] += reverb_history[2][1];
        }
        spu.reverb_phase ^= 1;
    }
}
