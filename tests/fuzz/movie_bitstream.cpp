// The game's movie bitstream decoder over a frame from the disc: whatever the
// frame holds, the decoder ends, and writes only its run-length stream (the
// command word and 4N bytes of codes), whole or in limited steps.
//
// Input: the output limit in words (u16; 0 for none), then the frame.
#include <cstring>

#include "game/stream/mdec_bitstream.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/mdec_bitstream_coder.h"

namespace {

constexpr u32 table_at = 0x80100000;
constexpr u32 frame_at = 0x80120000;
constexpr u32 frame_room = 0x10000;
constexpr u32 output_at = 0x80140000;
constexpr u32 guard = 0x1000;
constexpr u8 untouched = 0xEE;

std::vector<u8> seed(u16 limit, const mdec_coder::MovieFrame& frame) {
    FuzzWriter w;
    w.u16le(limit);
    const std::vector<u8> bytes = mdec_coder::encode(frame);
    w.append(bytes.data(), bytes.size());
    return w.bytes;
}

mdec_coder::MovieFrame frame(u32 version, u32 words, u32 blocks) {
    mdec_coder::MovieFrame f;
    f.version = version;
    f.words = words;
    for (u32 b = 0; b < blocks; ++b)
        f.blocks.push_back({(b * 37) & 0xff, {{0, 1}, {1, -1}, {0, 13}, {45, 300}, {0, 1}, {0, 1}, {2, 2}}});
    return f;
}

u32 decode(CpuContext* ctx, u32 bitstream) {
    ctx->r[4] = bitstream;
    ctx->r[5] = output_at;
    ctx->r[6] = table_at;
    ctx->r[29] = 0x801fff00;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, mdec_bs_decode_addr);
    return ctx->r[2];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = fuzz_game_machine();
    static const std::vector<u8> table = mdec_coder::decode_table();
    FuzzReader in{data, size};
    const u32 limit = in.u16le();
    const std::vector<u8> bytes = in.bytes(frame_room);
    std::memcpy(ram + (table_at & ram_mask), table.data(), table.size());
    std::memset(ram + (frame_at & ram_mask), 0, frame_room);
    if (!bytes.empty()) std::memcpy(ram + (frame_at & ram_mask), bytes.data(), bytes.size());
    const u32 words = ram_read16(frame_at);
    const u32 stream_end = output_at + 4 + 4 * words;
    std::memset(ram + ((output_at - guard) & ram_mask), untouched, stream_end - output_at + 2 * guard);
    ram_write32(mdec_bs::limit_word, limit == 0 ? 0xffffff : 2 * limit);
    u32 result = decode(ctx, frame_at);
    u32 calls = 1;
    while (result == 1) {
        FUZZ_CHECK(calls <= 2 * words + 2, "%u calls for a frame of %u words", calls, words);
        result = decode(ctx, 0);
        calls++;
    }
    FUZZ_CHECK(ram_read32(mdec_bs::rl_end_word) == stream_end, "stream end %08X", ram_read32(mdec_bs::rl_end_word));
    for (u32 a = output_at - guard; a < output_at; a++)
        FUZZ_CHECK(ram_read8(a) == untouched, "byte %d before the stream written", s32(output_at - a));
    for (u32 a = stream_end; a < stream_end + guard; a++)
        FUZZ_CHECK(ram_read8(a) == untouched, "byte %u past the stream of %u words written", a - stream_end, words);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"plain_dc", seed(0, frame(2, 0, 6))},
        {"predicted_dc", seed(0, frame(3, 0, 12))},
        {"padded", seed(0, frame(3, 0x100, 6))},
        {"limited", seed(3, frame(3, 0, 18))},
        {"too_few_words", seed(0, frame(2, 4, 12))},
        {"no_end_pattern", {0, 0, 0x20, 0, 0, 0x38, 1, 0, 3, 0, 0x55, 0x55, 0x55, 0x55}},
    };
}
