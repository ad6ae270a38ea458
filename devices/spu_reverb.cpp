// The reverb: a ring buffer at the top of sound RAM worked at half the output
// rate through reflections, four comb taps and two all-pass stages, brought
// back to the output rate by a cubic midpoint estimate.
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
s32 scale(s32 sample, u32 volume_reg) { return (sample * vol(volume_reg)) >> 15; }

// Buffer positions relative to the current address, folded into the work area.
struct WorkArea {
    u32 base;
    u32 length;
    u32 current;  // the current address's offset from base, 0..length-1

    u32 address(s32 position) const {
        s64 x = s64(current) + position;
        if (x >= length) {
            x -= length;
            if (x >= length) x %= length;
        } else if (x < 0) {
            x += length;
            if (x < 0) {
                x %= length;
                if (x < 0) x += length;
            }
        }
        return (base + u32(x)) & ~1u;
    }
    s32 read(s32 position) const { return spu_ram_sample(address(position)); }
    void write(s32 position, s32 value) const { spu_ram_store_sample(address(position), s16(value)); }
};

WorkArea work_area() {
    WorkArea w;
    w.base = u32(spu_reg(reg_reverb_start)) * 8;
    w.length = spu_ram_size - w.base;
    s64 rel = (s64(spu.reverb_address) - w.base) % w.length;
    w.current = u32(rel < 0 ? rel + w.length : rel);
    return w;
}

// The position (in bytes) an address register names.
s32 at(u32 reg) { return s32(spu_reg(reg)) * 8; }

// One reflection: the sample at `dst` moves towards the reflected input by the IIR volume.
void reflect(const WorkArea& w, u32 dst, u32 src, s32 input) {
    s32 previous = w.read(at(dst) - 2);
    s64 target = scale(w.read(at(src)), wall_volume) + input - previous;
    w.write(at(dst), clamp16(((target * vol(iir_volume)) >> 15) + previous));
}

void reverb_even(s32 in_l, s32 in_r, bool master) {
    const WorkArea w = work_area();
    if (master) {
        s32 lin = scale(clamp16(in_l), input_volume);
        s32 rin = scale(clamp16(in_r), input_volume + 2);
        reflect(w, same_write, same_read, lin);
        reflect(w, same_write + 2, same_read + 2, rin);
        reflect(w, cross_write, cross_read + 2, lin);
        reflect(w, cross_write + 2, cross_read, rin);
    }
    s32 out[2];
    for (u32 side = 0; side < 2; side++) {
        u32 o = side * 2;
        out[side] = scale(w.read(at(comb_1 + o)), comb_volume_1) + scale(w.read(at(comb_2 + o)), comb_volume_1 + 2) +
                    scale(w.read(at(comb_3 + o)), comb_volume_1 + 4) + scale(w.read(at(comb_4 + o)), comb_volume_1 + 6);
    }
    s32 a[2];
    for (u32 side = 0; side < 2; side++) {
        u32 reg = apf_address_1 + side * 2;
        a[side] = w.read(s32((spu_reg(reg) - spu_reg(apf_offset_1)) & 0xFFFF) * 8);
        out[side] = clamp16(out[side] - s64(scale(a[side], apf_volume_1)));
        if (master) w.write(at(reg), out[side]);
    }
    s32 b[2];
    for (u32 side = 0; side < 2; side++) {
        u32 reg = apf_address_2 + side * 2;
        s32 l2 = scale(out[side], apf_volume_1) + a[side];
        b[side] = w.read(s32((spu_reg(reg) - spu_reg(apf_offset_2)) & 0xFFFF) * 8);
        out[side] = clamp16(l2 - s64(scale(b[side], apf_volume_2)));
        if (master) w.write(at(reg), out[side]);
    }
    for (u32 side = 0; side < 2; side++) out[side] = clamp16(scale(out[side], apf_volume_2) + s64(b[side]));
    spu.reverb_out_l = scale(out[0], reg_reverb_out_l);
    spu.reverb_out_r = scale(out[1], reg_reverb_out_r);

    u32 next = (spu.reverb_address + 2) & 0x7FFFE;
    spu.reverb_address = next < w.base ? w.base : next;
    for (int i = 0; i < 3; i++) {
        reverb_history[i][0] = reverb_history[i + 1][0];
        reverb_history[i][1] = reverb_history[i + 1][1];
    }
    reverb_history[3][0] = spu.reverb_out_l;
    reverb_history[3][1] = spu.reverb_out_r;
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

void spu_reverb_mix(s32& dry_l, s32& dry_r, s32 in_l, s32 in_r, u16 control) {
    const bool master = control & ctrl_reverb_master;
    if (spu.reverb_phase == 0) {
        reverb_even(in_l, in_r, master);
        if (master) {
            dry_l += midpoint(0);
            dry_r += midpoint(1);
        }
    } else if (master) {
        dry_l += reverb_history[2][0];
        dry_r += reverb_history[2][1];
    }
    spu.reverb_phase ^= 1;
}
