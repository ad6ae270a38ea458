// The drive's sound: XA-ADPCM sectors decoded with the drive's history, CD-DA
// sectors as they are, both through the mute flag and the 2 x 2 volume matrix
// into one of the SPU's inputs.
#include <algorithm>
#include <cstring>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/spu.h"

CdAudioSink cd_audio_sink[2] = {spu_cd_input_push, spu_voice_input_push};

namespace {

constexpr u32 xa_groups = 18;
constexpr u32 xa_group_size = 128;
constexpr u32 xa_max_frames = 4032;
constexpr u32 cdda_frames = 588;

constexpr s32 k0[4] = {0, 60, 115, 98};
constexpr s32 k1[4] = {0, 0, -52, -55};

s16 clamp16(s32 v) { return s16(std::clamp(v, -32768, 32767)); }

// The 28 samples of one sound unit of a group into out[0], out[step], ...
// Samples are decoded first without the clamp, which would otherwise sit on
// the chain from each sample to the next: a sample that leaves 16 bits sends
// the unit back to be decoded again with it.
void decode_unit(const u8* group, u32 unit, s32& s1, s32& s2, s16* out, u32 step) {
    const u8 param = group[4 + unit];
    u32 shift = param & 15;
    if (shift > 12) shift = 9;
    const s32 scale = 1 << (12 - shift);
    const s32 f0 = k0[(param >> 4) & 3];
    const s32 f1 = k1[(param >> 4) & 3];
    const u8* data = group + 16 + unit / 2;
    const u32 nibble_shift = (unit & 1) ? 0 : 4;  // moves the wanted nibble to the top
    auto nibble = [&](u32 i) { return s32(s8(u8(data[4 * i] << nibble_shift))) >> 4; };
    s32 a = s1, b = s2;
    for (u32 i = 0; i < 28; i++) {
        const s32 t = nibble(i) * scale + ((a * f0 + b * f1 + 32) >> 6);
        if (u32(t + 32768) > 0xFFFF) [[unlikely]]
            goto clamped;
        b = a;
        a = t;
        out[i * step] = s16(t);
    }
    s1 = a;
    s2 = b;
    return;
clamped:
    a = s1;
    b = s2;
    for (u32 i = 0; i < 28; i++) {
        const s32 t = clamp16(nibble(i) * scale + ((a * f0 + b * f1 + 32) >> 6));
        b = a;
        a = t;
        out[i * step] = s16(t);
    }
    s1 = a;
    s2 = b;
}

// Mute, the volume matrix, and the push; `frames` is changed in place.
void output(s16* frames, u32 count, u32 rate, CdAudioTarget target) {
    const CdDriveState& d = cd_drive;
    if (d.muted) return;
    const s32 ll = d.volume[vol_ll], lr = d.volume[vol_lr], rr = d.volume[vol_rr], rl = d.volume[vol_rl];
    if (!(ll == 0x80 && rr == 0x80 && lr == 0 && rl == 0)) {
        for (u32 i = 0; i < count; i++) {
            s32 l = frames[2 * i], r = frames[2 * i + 1];
            frames[2 * i] = clamp16((l * ll + r * rl) >> 7);
            frames[2 * i + 1] = clamp16((r * rr + l * lr) >> 7);
        }
    }
    cd_audio_sink[target](frames, s32(count), rate);
}

}  // namespace

void xa_decode_sector(const u8* raw, CdAudioTarget target) {
    const u8 coding = raw[19];
    if (coding & 0x10) return;  // 8-bit samples are not decoded
    const bool stereo = coding & 0x01;
    const u32 rate = (coding & 0x04) ? 18900 : 37800;
    XaHistory& h = cd_drive.adpcm;
    s16 frames[xa_max_frames * 2];
    s16* out = frames;
    for (u32 g = 0; g < xa_groups; g++) {
        const u8* group = raw + 24 + g * xa_group_size;
        if (stereo) {
            for (u32 pair = 0; pair < 4; pair++, out += 56) {
                decode_unit(group, 2 * pair, h.s1[0], h.s2[0], out, 2);
                decode_unit(group, 2 * pair + 1, h.s1[1], h.s2[1], out + 1, 2);
            }
        } else {
            for (u32 unit = 0; unit < 8; unit++, out += 56) {
                decode_unit(group, unit, h.s1[0], h.s2[0], out, 2);
                for (u32 i = 0; i < 28; i++) out[2 * i + 1] = out[2 * i];
            }
        }
    }
    output(frames, u32(out - frames) / 2, rate, target);
}

void cd_da_output(const u8* raw) {
    s16 frames[cdda_frames * 2];
    std::memcpy(frames, raw, sizeof frames);  // little-endian samples, left first
    output(frames, cdda_frames, 44100, cd_target_cd_input);
}
