// The MDEC's command protocol, status word, output queue and save-state section
// through its bus and DMA entry points.
#include <gtest/gtest.h>

#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "devices/mdec.h"
#include "devices/mdec_state.h"
#include "tests/support/machine.h"

namespace {

class MdecRegisters : public ::testing::Test {
protected:
    void SetUp() override {
        test_machine_reset();
        mdec = MdecState{};
    }
    // One monochrome 8-bit block of mid grey: 16 words.
    void queue_grey_block() {
        mdec_write(0, 0x28000001);
        mdec_write(0, 0xFE000000);  // halfwords 0x0000 (q 0, DC 0), 0xFE00
    }
};

TEST_F(MdecRegisters, CommandsCollectTheirParametersThenRun) {
    // Set-quantisation with bit 0 clear: 16 words fill only the luma table.
    for (auto& c : mdec.chroma) c = 0xAA;
    mdec_write(0, 0x40000000);
    EXPECT_EQ(mdec_status(), 0xA000000Fu);  // empty, busy, 16 - 1 left
    for (u32 i = 0; i < 16; i++) mdec_write(0, 0x03020100u + 0x04040404u * i);
    EXPECT_EQ(mdec.command, mdec_idle);
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(mdec.luma[i], i);
        EXPECT_EQ(mdec.chroma[i], 0xAA);
    }
    // With bit 0: 32 words, luma then chroma.
    mdec_write(0, 0x40000001);
    for (u32 i = 0; i < 32; i++) {
        EXPECT_EQ(mdec_status() & 0xFFFF, 31 - i);
        mdec_dma_write(0x80808080u | i);
    }
    EXPECT_EQ(mdec.luma[4], 0x81);
    EXPECT_EQ(mdec.chroma[4], 0x91);
    EXPECT_EQ(mdec_status() & (1u << 29), 0u);
    // Set-scale: 64 halfwords, low half of each word first.
    mdec_write(0, 0x60000000);
    for (u32 i = 0; i < 32; i++) mdec_dma_write((0x8000u + 2 * i + 1) << 16 | (2 * i));
    EXPECT_EQ(mdec.scale[0], 0);
    EXPECT_EQ(mdec.scale[1], s16(0x8001));
    EXPECT_EQ(mdec.scale[62], 62);
    EXPECT_EQ(mdec.scale[63], s16(0x803F));
    EXPECT_EQ(gpu.mdec_seen, 0);
}

TEST_F(MdecRegisters, DecodeRunsOnItsLastWordAndNotesTheGpu) {
    mdec_write(1, 0x60000000);
    mdec_write(0, 0x28000002);  // 8-bit, two words
    EXPECT_EQ(mdec_status(), 0xB2000001u);  // empty, busy, DMA-in request, depth 1 in bits 26-25
    mdec_write(0, 0xFE000000);
    EXPECT_EQ(gpu.mdec_seen, 0);
    EXPECT_FALSE(mdec_output_ready());
    mdec_write(0, 0xFE00FE00);
    EXPECT_EQ(gpu.mdec_seen, 1);
    EXPECT_EQ(gpu.mdec_frame, 0u);
    EXPECT_TRUE(mdec_output_ready());
    EXPECT_EQ(mdec_status(), 0x0A00FFFFu);  // idle, output waiting with DMA-out request
    // The zero block: mid grey in every byte.
    EXPECT_EQ(mdec_read(0), 0x80808080u);

    // A decode of no words runs at once: the GPU is noted, nothing is appended.
    gpu_vblank_frame();
    mdec_write(1, 0x80000000);
    mdec_write(0, 0x38000000);
    EXPECT_EQ(gpu.mdec_frame, 1u);  // noted again, one GPU frame later
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_FALSE(mdec_output_ready());
}

TEST_F(MdecRegisters, StatusWord) {
    const struct {
        u32 last_command;
        u8 dma_in, dma_out;
        u32 expect;
    } idle[] = {
        {0x00000000, 0, 0, 0x8000FFFF},
        {0x00000000, 1, 1, 0x8000FFFF},
        {0x3E000000, 1, 1, 0x8000FFFF | (0xFu << 23)},  // bits 28-25 shifted down by 2
        {0xF2000000, 1, 0, 0x8000FFFF | (0x9u << 23)},
    };
    for (const auto& c : idle) {
        mdec.last_command = c.last_command;
        mdec.dma_in = c.dma_in;
        mdec.dma_out = c.dma_out;
        EXPECT_EQ(mdec_read(1), c.expect) << std::hex << c.last_command;
    }
    // DMA enables only gate the request bits.
    mdec = MdecState{};
    mdec_write(0, 0x30000005);
    EXPECT_EQ(mdec_read(1), 0xA4000004u);
    mdec_write(1, 0x40000000);
    EXPECT_EQ(mdec_read(1), 0xB4000004u);
}

TEST_F(MdecRegisters, OutputQueueAndControlWrites) {
    queue_grey_block();
    ASSERT_EQ(mdec_output_count(), 16u);
    // Ten reads with eight words queued: the eight in order, then 0, 0.
    mdec.output.resize(8);
    for (u32 i = 0; i < 8; i++) mdec.output[i] = i + 1;
    for (u32 i = 0; i < 10; i++) EXPECT_EQ(mdec_read(0), i < 8 ? i + 1 : 0) << i;
    EXPECT_FALSE(mdec_output_ready());
    EXPECT_TRUE(mdec_read(1) & (1u << 31));

    // Output survives later commands and grows behind what is unread.
    queue_grey_block();
    EXPECT_EQ(mdec_read_output(), 0x80808080u);
    queue_grey_block();
    EXPECT_EQ(mdec_output_count(), 31u);

    // A control write of 0x80000000 empties the queue, ends the command and
    // clears both DMA enables; without bit 31 only the enables change.
    mdec_write(1, 0x60000000);
    mdec_write(0, 0x28000004);
    mdec_write(1, 0x20000000);
    EXPECT_EQ(mdec.dma_in, 0);
    EXPECT_EQ(mdec.dma_out, 1);
    EXPECT_EQ(mdec.command, mdec_decoding);
    EXPECT_EQ(mdec_output_count(), 31u);
    mdec_write(1, 0x80000000);
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_EQ(mdec_output_count(), 0u);
    EXPECT_EQ(mdec.dma_in | mdec.dma_out, 0);
    EXPECT_EQ(mdec_read(1), 0x8200FFFFu);

    // Reset: idle and empty, tables and enables kept.
    mdec.luma[3] = 7;
    mdec_write(1, 0x60000000);
    queue_grey_block();
    mdec_write(0, 0x60000000);
    mdec_reset();
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_FALSE(mdec_output_ready());
    EXPECT_TRUE(mdec.input.empty());
    EXPECT_EQ(mdec.luma[3], 7);
    EXPECT_EQ(mdec.dma_in, 1);
    EXPECT_EQ(mdec.last_command, 0x60000000u);
}

TEST_F(MdecRegisters, OtherOperationsOnlyBecomeTheLastCommand) {
    for (u32 word : {0x00000000u, 0x80000000u, 0x9E001234u, 0xFFFFFFFFu}) {
        mdec_write(0, word);
        EXPECT_EQ(mdec.command, mdec_idle);
        EXPECT_EQ(mdec.last_command, word);
        EXPECT_EQ(mdec.remaining, 0);
        EXPECT_FALSE(mdec_output_ready());
    }
    // A parameter word of an active command is not a command.
    mdec_write(0, 0x60000000);
    mdec_write(0, 0x28000001);
    EXPECT_EQ(mdec.last_command, 0x60000000u);
    EXPECT_EQ(mdec.command, mdec_set_scale);
}

// --- The 'MDEC' save-state section -------------------------------------------

std::vector<u8> save() {
    StateStream s = state_writer();
    mdec_serialize_chunk(s);
    return s.buffer;
}

StateStream load(std::vector<u8> bytes) {
    StateStream s = state_reader(std::move(bytes));
    mdec_serialize_chunk(s);
    return s;
}

void put32(std::vector<u8>& b, size_t at, u32 v) {
    for (int i = 0; i < 4; i++) b[at + i] = u8(v >> (8 * i));
}

// Offsets of the section's fields with n input halfwords.
constexpr size_t input_count_at = 4 + 64 + 64 + 128 + 4;
size_t output_count_at(size_t n) { return input_count_at + 4 + 2 * n + 4 + 4 + 1; }

TEST_F(MdecRegisters, SectionRoundTripsEveryField) {
    for (int i = 0; i < 64; i++) {
        mdec.luma[i] = u8(i + 1);
        mdec.chroma[i] = u8(200 - i);
        mdec.scale[i] = s16(-300 * i);
    }
    mdec_write(1, 0x40000000);
    queue_grey_block();
    mdec_read_output();  // the section holds only the unread words
    mdec_write(0, 0x30000003);
    mdec_write(0, 0x12345678);
    const MdecState before = mdec;

    const std::vector<u8> bytes = save();
    ASSERT_EQ(bytes.size(), 4 + 256 + 4 + 4 + 4 + 4 + 4 + 1 + 4 + 15 * 4 + 2u);
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 4), (std::vector<u8>{0x43, 0x45, 0x44, 0x4D}));
    EXPECT_EQ(bytes[input_count_at], 2);  // two halfwords
    EXPECT_EQ(bytes[input_count_at + 4], 0x78);

    mdec = MdecState{};
    StateStream s = load(bytes);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.pos, bytes.size());
    EXPECT_EQ(std::vector<u8>(mdec.luma, mdec.luma + 64), std::vector<u8>(before.luma, before.luma + 64));
    EXPECT_EQ(std::vector<u8>(mdec.chroma, mdec.chroma + 64), std::vector<u8>(before.chroma, before.chroma + 64));
    EXPECT_EQ(std::vector<s16>(mdec.scale, mdec.scale + 64), std::vector<s16>(before.scale, before.scale + 64));
    EXPECT_EQ(mdec.last_command, 0x30000003u);
    EXPECT_EQ(mdec.input, before.input);
    EXPECT_EQ(mdec.remaining, 2);
    EXPECT_EQ(mdec.command, mdec_decoding);
    EXPECT_EQ(mdec.dma_in, 1);
    EXPECT_EQ(mdec.dma_out, 0);
    EXPECT_EQ(mdec_output_count(), 15u);
    EXPECT_EQ(mdec_status(), 0x34000001u);
    // The loaded command goes on where it stopped.
    mdec_write(0, 0xFE00FE00);
    mdec_write(0, 0xFE00FE00);
    EXPECT_EQ(mdec.command, mdec_idle);
}

TEST_F(MdecRegisters, SectionFromAFileIsCheckedBeforeUse) {
    queue_grey_block();
    mdec_write(0, 0x28000002);
    mdec_write(0, 0x00010002);
    const std::vector<u8> good = save();  // 2 input halfwords, 16 output words

    // Wrong tag: ok cleared, reading goes on.
    std::vector<u8> b = good;
    b[0] = 'X';
    mdec = MdecState{};
    EXPECT_FALSE(load(b).ok);
    EXPECT_EQ(mdec_output_count(), 16u);

    // Lengths beyond what the stream holds or the MDEC could ever queue are
    // refused before anything is sized by them: queues empty, the MDEC idle.
    const struct {
        size_t at;
        u32 count;
    } bad[] = {
        {input_count_at, 0x10000},      // within the maximum, beyond the stream's end
        {input_count_at, 0xFFFFFFFFu},  // 8 GB
        {output_count_at(2), 17},       // more words than remain
        {output_count_at(2), 0x40000000u},
    };
    for (const auto& c : bad) {
        b = good;
        put32(b, c.at, c.count);
        mdec = MdecState{};
        mdec.output.assign(5, 1);
        const StateStream s = load(b);
        EXPECT_FALSE(s.ok) << c.count;
        EXPECT_EQ(mdec.command, mdec_idle) << c.count;
        EXPECT_LE(mdec.input.size(), 2u);
        EXPECT_LE(mdec.output.size(), 16u);
    }

    // A queue longer than its real maximum is refused even when the bytes are there.
    b = good;
    put32(b, output_count_at(2), u32(mdec_max_output_words + 1));
    b.resize(b.size() + 4 * mdec_max_output_words, 0);
    mdec = MdecState{};
    EXPECT_FALSE(load(b).ok);
    EXPECT_EQ(mdec_output_count(), 0u);

    // A section cut short: the missing fields read as zero, ok cleared.
    b = good;
    b.resize(output_count_at(2) + 4 + 8);
    mdec = MdecState{};
    const StateStream s = load(b);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(mdec.luma[0], 0);
}

}  // namespace
