// The frame-rate sniff over the first bytes of a replacement movie. Input: the
// bytes themselves. The sniff must agree with a plain reading of the rule (for
// each "V_" in order, the DefaultDuration element beginning nearest to it, at
// most 256 bytes before and fewer than 256 after, the earlier on a tie; its
// size byte 0x81-0x87; a duration that is not 0), checked at every offset.
#include <cmath>
#include <cstring>

#include "replacements/fmv_rate_sniff.h"
#include "tests/fuzz/support/harness.h"

namespace {

double plain_sniff(const u8* data, size_t size) {
    for (size_t k = 0; k + 2 <= size; k++) {
        if (data[k] != 'V' || data[k + 1] != '_') continue;
        size_t best = 0;
        bool found = false;
        for (size_t n = k >= 256 ? k - 256 : 0; n < k + 256 && n + 3 <= size; n++) {
            if (data[n] != 0x23 || data[n + 1] != 0xE3 || data[n + 2] != 0x83) continue;
            const size_t distance = n < k ? k - n : n - k;
            const size_t best_distance = best < k ? k - best : best - k;
            if (!found || distance < best_distance) best = n, found = true;
        }
        if (!found || best + 4 >= size) continue;
        const unsigned length = data[best + 3] - 0x80u;
        if (data[best + 3] < 0x80 || length < 1 || length > 7 || best + 4 + length > size) continue;
        u64 d = 0;
        for (unsigned i = 0; i < length; i++) d = d << 8 | data[best + 4 + i];
        if (d) return 1e9 / double(d);
    }
    return 0;
}

std::vector<u8> laid_out(const std::vector<std::pair<size_t, std::vector<u8>>>& pieces, size_t size) {
    std::vector<u8> bytes(size, 0);
    for (const auto& [at, piece] : pieces) std::memcpy(bytes.data() + at, piece.data(), piece.size());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past it is seen.
    std::vector<u8> bytes(data, data + size);
    const double rate = fmv_sniff_frame_rate(bytes.data(), bytes.size());
    const double expected = plain_sniff(bytes.data(), bytes.size());
    FUZZ_CHECK(rate == expected, "sniffed %.6f, the rule gives %.6f", rate, expected);
    FUZZ_CHECK(rate == 0 || (std::isfinite(rate) && rate > 0), "rate %f", rate);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u8> id = {0x23, 0xE3, 0x83};
    const std::vector<u8> ntsc = {0x23, 0xE3, 0x83, 0x84, 0x01, 0xFD, 0x22, 0x8B};
    const std::vector<u8> pal = {0x23, 0xE3, 0x83, 0x84, 0x02, 0x62, 0x5A, 0x00};
    const std::vector<u8> codec = {'V', '_', 'F', 'F', 'V', '1'};
    // The head of a Matroska file as the command line writes it: the video
    // track's CodecID and, ten bytes before it, its DefaultDuration.
    std::vector<u8> track = {0x1A, 0x45, 0xDF, 0xA3, 0x16, 0x54, 0xAE, 0x6B, 0xAE, 0xD7, 0x81, 0x01};
    track.insert(track.end(), ntsc.begin(), ntsc.end());
    track.insert(track.end(), {0x86, 0x86});
    track.insert(track.end(), codec.begin(), codec.end());
    track.insert(track.end(), {0xB0, 0x82, 0x01, 0x40, 0xBA, 0x81, 0xF0});
    return {
        {"matroska_track", track},
        {"before_and_after", laid_out({{290, pal}, {300, codec}, {310, ntsc}}, 600)},
        {"at_the_reach", laid_out({{44, ntsc}, {300, codec}, {556, pal}}, 600)},
        {"eight_byte_size", laid_out({{300, codec}, {310, {0x23, 0xE3, 0x83, 0x88, 0, 0, 0, 0, 1, 0xFD, 0x22, 0x8B}}}, 400)},
        {"zero_then_next", laid_out({{10, codec}, {20, {0x23, 0xE3, 0x83, 0x81, 0}}, {400, codec}, {420, pal}}, 500)},
        {"cut_value", laid_out({{0, codec}, {8, id}, {11, {0x84, 0x01, 0xFD}}}, 14)},
    };
}
