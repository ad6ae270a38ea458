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

TEST_F(MdecRegisters, ARefusedSectionLeavesTheMdecAsItWas) {
    // A set-quantisation of both tables one word in: 2 halfwords held, 31 words to come.
    mdec_write(1, 0x60000000);
    mdec_write(0, 0x40000001);
    mdec_write(0, 0x04030201);
    const std::vector<u8> good = save();
    const size_t remaining_at = input_count_at + 4 + 2 * 2;
    const size_t command_at = remaining_at + 4;
    const size_t colour_at = command_at + 4;
    const size_t dma_in_at = output_count_at(2) + 4;

    struct Case {
        const char* what;
        size_t at;
        u32 value;
        size_t width = 4;
    };
    const Case cases[] = {
        {"wrong tag", 0, 0x58584558},
        {"fewer words to come than the tables need", remaining_at, 5},
        {"more words to come than the command takes", remaining_at, 32},
        {"nothing to come while collecting", remaining_at, 0},
        {"a negative count to come", remaining_at, 0xFFFFFFFFu},
        {"the most negative count to come", remaining_at, 0x80000000u},
        {"a command that does not exist", command_at, 7},
        {"a set-scale started by a set-quantisation word", command_at, mdec_set_scale},
        {"a decode started by a set-quantisation word", command_at, mdec_decoding},
        {"idle with parameters held", command_at, mdec_idle},
        {"a colour flag the command word does not have", colour_at, 0, 1},
        {"a colour flag of 2", colour_at, 2, 1},
        {"a DMA enable of 2", dma_in_at, 2, 1},
        {"an input count beyond the stream", input_count_at, 0x10000},
        {"an input count of 8 GB", input_count_at, 0xFFFFFFFFu},
        {"an output count beyond the stream", output_count_at(2), 1},
        {"an output count of 4 GB", output_count_at(2), 0x40000000u},
    };
    std::vector<std::pair<const char*, std::vector<u8>>> bad;
    for (const Case& c : cases) {
        std::vector<u8> b = good;
        for (size_t i = 0; i < c.width; i++) b[c.at + i] = u8(c.value >> (8 * i));
        bad.emplace_back(c.what, b);
    }
    bad.emplace_back("cut in the tables", std::vector<u8>(good.begin(), good.begin() + 100));
    bad.emplace_back("cut after the input", std::vector<u8>(good.begin(), good.begin() + remaining_at + 2));
    std::vector<u8> longest = good;  // a queue longer than any the MDEC holds, with its bytes there
    put32(longest, output_count_at(2), u32(mdec_max_output_words + 1));
    longest.insert(longest.begin() + long(output_count_at(2) + 4), 4 * (mdec_max_output_words + 1), 0);
    bad.emplace_back("an output queue past its maximum", longest);

    // The live MDEC differs from the section in every field.
    mdec = MdecState{};
    for (int i = 0; i < 64; i++) mdec.luma[i] = mdec.chroma[i] = 0x77;
    mdec_write(1, 0x20000000);
    queue_grey_block();
    mdec_write(0, 0x60000000);
    const std::vector<u8> before = save();
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(load(bytes).ok) << what;
        ASSERT_EQ(save(), before) << what;
    }

    // The sound section loads and its command takes the rest of its words.
    ASSERT_TRUE(load(good).ok);
    for (u32 i = 1; i < 32; i++) mdec_write(0, 0x01010101u * (i + 1));
    EXPECT_EQ(mdec.command, mdec_idle);
    EXPECT_EQ(mdec.luma[0], 1);
    EXPECT_EQ(mdec.luma[4], 2);
    EXPECT_EQ(mdec.chroma[63], 32);
}

}  // namespace
