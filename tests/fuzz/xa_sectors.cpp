// XA-ADPCM sectors from the disc, decoded with the drive's history into the
// SPU's inputs.
//
// Input: a byte of choices (bit 0: into the voice input rather than the CD
// input; bit 1: the drive is muted), the four bytes of the CD volume matrix,
// then raw 2,352-byte sectors (a cut-off last one is filled with zeros).
#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/spu.h"
#include "tests/fuzz/support/harness.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/machine.h"

namespace {

struct Push {
    s32 frames;
    u32 rate;
};
std::vector<Push> pushes;

template <int target>
void record(const s16* frames, s32 count, u32 rate) {
    pushes.push_back({count, rate});
    (target == cd_target_cd_input ? spu_cd_input_push : spu_voice_input_push)(frames, count, rate);
}

bool sample(s32 v) { return v >= -32768 && v <= 32767; }

std::vector<u8> seed(u8 choices, const u8 (&volume)[4], const std::vector<std::vector<u8>>& sectors) {
    FuzzWriter w;
    w.byte(choices);
    w.append(volume, 4);
    for (const std::vector<u8>& s : sectors) w.append(s.data(), s.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        test_machine_reset();
        cd_audio_sink[cd_target_cd_input] = record<cd_target_cd_input>;
        cd_audio_sink[cd_target_voice_input] = record<cd_target_voice_input>;
        return true;
    }();
    (void)ready;
    FuzzReader in{data, size};
    const u8 choices = in.byte();
    const CdAudioTarget target = (choices & 1) ? cd_target_voice_input : cd_target_cd_input;
    cd_drive = CdDriveState{};
    spu_reset();
    cd_drive.muted = choices & 2;
    for (u8& v : cd_drive.volume) v = in.byte();
    while (!in.empty()) {
        std::vector<u8> raw = in.bytes(raw_sector_size);
        raw.resize(raw_sector_size, 0);
        pushes.clear();
        xa_decode_sector(raw.data(), target);
        const u8 coding = raw[19];
        if (cd_drive.muted || (coding & 0x10)) {
            FUZZ_CHECK(pushes.empty(), "sound from a muted drive or an 8-bit sector");
        } else {
            FUZZ_CHECK(pushes.size() == 1, "%zu pushes for one sector", pushes.size());
            FUZZ_CHECK(pushes[0].frames == ((coding & 1) ? 2016 : 4032), "%d frames from coding %02X",
                       pushes[0].frames, coding);
            FUZZ_CHECK(pushes[0].rate == ((coding & 4) ? 18900u : 37800u), "rate %u", pushes[0].rate);
        }
        for (int c = 0; c < 2; c++)
            FUZZ_CHECK(sample(cd_drive.adpcm.s1[c]) && sample(cd_drive.adpcm.s2[c]), "history beyond 16 bits");
    }
    section_takes_back(cd_serialize_chunk, "the 'CDDR' section");
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const u8 unity[4] = {0x80, 0, 0x80, 0};
    const u8 mixed[4] = {0xFF, 0x40, 0x10, 0xFF};
    std::vector<FuzzSeed> seeds;
    for (u8 coding : {u8(0), u8(xa_stereo), u8(xa_half_rate), u8(xa_stereo | xa_half_rate)}) {
        XaEncoder encoder;
        const bool stereo = coding & xa_stereo;
        std::vector<s16> signal = varied_signal(stereo ? 2016 * 3 : 4032 * 3, stereo ? 2 : 1, coding + 1);
        std::vector<std::vector<u8>> sectors;
        for (u32 k = 0; k < 3; k++) sectors.push_back(encoder.sector(100 + k, 1, 0, coding, signal.data() + k * 4032));
        seeds.push_back({"coding_" + std::to_string(coding), seed(coding & 1, coding == 0 ? mixed : unity, sectors)});
    }
    std::vector<u8> eight_bit = raw_sector(5, 1, 0, xa_submode, 0x10);
    std::vector<u8> shifts = raw_sector(6, 1, 0, xa_submode, 0);
    for (u32 i = 24; i < raw_sector_size; i++) shifts[i] = u8(i * 37);  // every shift and filter, 13-15 too
    seeds.push_back({"odd_parameters", seed(0, unity, {eight_bit, shifts})});
    seeds.push_back({"muted", seed(2, unity, {shifts})});
    return seeds;
}
