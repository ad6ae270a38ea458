// The MDEC library against the real MDEC and DMA channels 0 and 1: resets,
// tables, streams in whole blocks, the command word's depth bits and the
// waits' time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "devices/dma.h"
#include "devices/mdec.h"
#include "devices/mdec_state.h"
#include "game/startup/intr_callbacks.h"
#include "game/stream/mdec_library.h"
#include "runtime/bus.h"
#include "runtime/dispatch.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/support/bios_calls_seen.h"
#include "tests/support/machine.h"

using namespace kit;
using namespace mdec_lib;

namespace {

constexpr u32 stream_at = 0x80120000;
constexpr u32 env_at = 0x80130000;
constexpr u32 pixels_at = 0x80140000;

std::vector<u8> refdata(const char* name) {
    std::ifstream in(std::string(CORVANIX_REFDATA_DIR) + "/mdec/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(u32 at, const std::vector<u8>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ram_write8(at + u32(i), bytes[i]);
}

void text(u32 at, const char* s) { put(at, std::vector<u8>(s, s + std::strlen(s) + 1)); }

// The library's game data: register addresses, both table blocks, the texts.
CpuContext* machine() {
    CpuContext* ctx = test_machine_reset();
    function_map_build(game_functions.entries, game_functions.header.count);
    const u32 regs[][2] = {{dma0_addr_ptr, 0x1f801080},    {dma0_block_ptr, 0x1f801084}, {dma0_channel_ptr, 0x1f801088},
                           {dma1_addr_ptr, 0x1f801090},    {dma1_block_ptr, 0x1f801094}, {dma1_channel_ptr, 0x1f801098},
                           {cmd_reg_ptr, 0x1f801820},      {ctl_reg_ptr, 0x1f801824},    {dma_control_ptr, 0x1f8010f0}};
    for (const auto& r : regs) ram_write32(r[0], r[1]);
    ram_write32(quant_block, 0x40000001);
    put(luma_table, refdata("quant.bin"));
    ram_write32(idct_block, 0x60000000);
    put(idct_matrix, refdata("idct.bin"));
    text(reset_mode_message, "MDEC_rest:bad option(%d)\n");
    text(in_side_message, "MDEC_in_sync");
    text(out_side_message, "MDEC_out_sync");
    text(timeout_message, "%s timeout:\n");
    recent_events_clear();
    return ctx;
}

u32 call(CpuContext* ctx, u32 fn, u32 arg0 = 0, u32 arg1 = 0) {
    ctx->r[a0] = arg0;
    ctx->r[a1] = arg1;
    ctx->r[sp] = 0x801fff00;
    ctx->r[ra] = 0x80001000;
    call_mips(ctx, fn);
    return ctx->r[v0];
}

void expect_tables(const std::vector<u8>& quant, const std::vector<u8>& idct) {
    EXPECT_EQ(std::vector<u8>(mdec.luma, mdec.luma + 64), std::vector<u8>(quant.begin(), quant.begin() + 64));
    EXPECT_EQ(std::vector<u8>(mdec.chroma, mdec.chroma + 64), std::vector<u8>(quant.begin() + 64, quant.end()));
    EXPECT_EQ(0, std::memcmp(mdec.scale, idct.data(), 128));
}

}  // namespace

TEST(MdecLibrary, InitZeroSetsCallbacksUpAndLoadsBothTables) {
    CpuContext* ctx = machine();
    bool callbacks = false;
    seam_replace(intr_callbacks_init_addr, [&](CpuContext*) { callbacks = true; });
    call(ctx, mdec_init_addr, 0);
    EXPECT_TRUE(callbacks);
    expect_tables(refdata("quant.bin"), refdata("idct.bin"));
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_EQ(dma_read(0x1f8010f0) & 0x88, 0x88u);
    EXPECT_TRUE(bios_calls_seen().empty());
}

TEST(MdecLibrary, ResetModesOneAndOtherModes) {
    CpuContext* ctx = machine();
    call(ctx, mdec_hw_reset_addr, 0);
    // A decode under way: mode 2 leaves it, mode 1 resets it without tables.
    mdec_write(0, 0x30000040);
    ASSERT_EQ(mdec.command, mdec_decoding);
    call(ctx, mdec_hw_reset_addr, 2);
    EXPECT_EQ(mdec.command, mdec_decoding);
    EXPECT_EQ(bios_calls_seen(), (std::vector<BiosCallSeen>{{'A', 0x3f, reset_mode_message, 2, 0x8009bfd4}}));
    std::memset(mdec.luma, 0, 64);
    call(ctx, mdec_init_addr, 1);
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_EQ(mdec.luma[0], 0);
    EXPECT_TRUE(mdec.dma_in && mdec.dma_out);
}

TEST(MdecLibrary, StreamsGoInWholeBlocksWithTheirDepthBits) {
    struct Case {
        u32 mode, before, after;
    } cases[] = {
        {0, 0x32000028, 0x38000028}, {3, 0x38000028, 0x32000028}, {1, 0x3a000028, 0x30000028}, {2, 0x30000028, 0x3a000028},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = machine();
        call(ctx, mdec_hw_reset_addr, 0);
        ram_write32(stream_at, c.before);
        for (u32 i = 0; i < 40; ++i) ram_write32(stream_at + 4 + 4 * i, 0xfe00fe00);
        call(ctx, mdec_in_addr, stream_at, c.mode);
        EXPECT_EQ(ram_read32(stream_at), c.after) << c.mode;
        EXPECT_EQ(mdec.last_command, c.after) << c.mode;
        // 40 words announced, one whole block of 32 sent.
        EXPECT_EQ(mdec.command, mdec_decoding) << c.mode;
        EXPECT_EQ(mdec.remaining, 8) << c.mode;
    }
}

TEST(MdecLibrary, EnvironmentRoundTrip) {
    CpuContext* ctx = machine();
    call(ctx, mdec_hw_reset_addr, 0);
    std::vector<u8> quant(128), junk(128, 0x77);
    for (u32 i = 0; i < 128; ++i) quant[i] = u8(i + 1);
    put(env_at, quant);
    put(env_at + 128, junk);
    EXPECT_EQ(call(ctx, mdec_env_put_addr, env_at), env_at);
    expect_tables(quant, refdata("idct.bin"));
    EXPECT_EQ(call(ctx, mdec_env_get_addr, env_at + 0x1000), env_at + 0x1000);
    std::vector<u8> got(256), want = quant;
    for (u32 i = 0; i < 256; ++i) got[i] = ram_read8(env_at + 0x1000 + i);
    const std::vector<u8> idct = refdata("idct.bin");
    want.insert(want.end(), idct.begin(), idct.end());
    EXPECT_EQ(got, want);
}

// Channel 1 started with no pixels to give stays busy: the wait polls it
// 1,048,577 times, reports, resets the MDEC and both channels and gives -1.
TEST(MdecLibrary, AWaitThatNeverEndsTimesOut) {
    CpuContext* ctx = machine();
    call(ctx, mdec_hw_reset_addr, 0);
    mdec_write(0, 0x30000040);
    call(ctx, mdec_out_addr, pixels_at, 64);
    ASSERT_NE(dma_read(0x1f801098) & (1u << 24), 0u);
    recent_events_clear();
    const u64 before = ctx->cycles;
    EXPECT_EQ(call(ctx, mdec_out_wait_addr), 0xffffffffu);
    EXPECT_GT(ctx->cycles - before, 1048577u * 9);
    EXPECT_EQ(bios_calls_seen(), (std::vector<BiosCallSeen>{{'A', 0x3f, timeout_message, out_side_message, 0x8009c264}}));
    EXPECT_EQ(dma_read(0x1f801098), 0u);
    EXPECT_EQ(dma_read(0x1f801088), 0u);
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_TRUE(mdec.dma_in && mdec.dma_out);
    // The input side is free: its wait ends at once; sync 1 reads the bits.
    EXPECT_EQ(call(ctx, mdec_in_sync_addr, 0), 0u);
    EXPECT_EQ(call(ctx, mdec_out_sync_addr, 1), mdec_status() & (1u << 24));
    EXPECT_EQ(call(ctx, mdec_status_get_addr), mdec_status());
}

TEST(MdecLibrary, EntriesHaveTheirNativesAtTheirAddresses) {
    machine();
    const std::pair<u32, NativeFn> entries[] = {
        {0x8009bc3c, mdec_init},          {0x8009bc70, mdec_env_get},         {0x8009bcfc, mdec_env_put},
        {0x8009bda0, mdec_in},            {0x8009be1c, mdec_out},             {0x8009be3c, mdec_in_sync},
        {0x8009be78, mdec_out_sync},      {0x8009beb4, mdec_in_callback_set}, {0x8009bed8, mdec_out_callback_set},
        {0x8009befc, mdec_hw_reset},      {0x8009bfec, mdec_send_block},      {0x8009c07c, mdec_out_dma},
        {0x8009c108, mdec_in_wait},       {0x8009c19c, mdec_out_wait},        {0x8009c230, mdec_status_get},
        {0x8009c248, mdec_timeout},
    };
    for (const auto& [address, native] : entries) EXPECT_EQ(function_map_lookup(address), native) << std::hex << address;
}
