// The game's buffer clear and zero-run unpacker over a coded stream from a
// game file: whatever the stream holds, only the output buffer changes.
//
// Input: the output size (u16), then the stream.
#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 block_clear = 0x800717b8;
constexpr u32 stream_at = 0x80120000;
constexpr u32 stream_room = 0x10000;
constexpr u32 output_at = 0x80140000;
constexpr u32 guard = 0x1000;  // bytes watched on either side of the output
constexpr u8 untouched = 0xEE;

std::vector<u8> seed(u16 size, const std::vector<u8>& stream) {
    FuzzWriter w;
    w.u16le(size);
    w.append(stream.data(), stream.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = fuzz_game_machine();
    FuzzReader in{data, size};
    const u32 out_size = in.u16le();
    const std::vector<u8> stream = in.bytes(stream_room);
    std::memset(ram + (stream_at & ram_mask), 0, stream_room);
    if (!stream.empty()) std::memcpy(ram + (stream_at & ram_mask), stream.data(), stream.size());
    std::memset(ram + ((output_at - guard) & ram_mask), untouched, out_size + 2 * guard);
    ctx->r[4] = stream_at;
    ctx->r[5] = out_size;
    ctx->r[6] = output_at;
    ctx->r[29] = 0x801fff00;
    call_mips(ctx, block_clear);
    auto untouched_from = [&](u32 from, u32 to) {
        for (u32 a = from; a < to; a++)
            FUZZ_CHECK(ram_read8(a) == untouched, "byte %d from the output of %u bytes written", s32(a - output_at),
                       out_size);
    };
    untouched_from(output_at - guard, output_at);
    untouched_from(output_at + out_size, output_at + out_size + guard);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"copy_first", seed(12, {1, 3, 'a', 'b', 'c', 2, 4, 'd', 'e', 'f', 'g', 3})},
        {"skip_first", seed(300, {0, 255, 2, 'x', 'y', 43})},
        {"runs_past_the_end", seed(7, {1, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"empty_runs", seed(64, {0, 0, 0, 0, 0, 0, 0, 0})},
        {"odd_size", seed(45, {0, 45})},
    };
}
