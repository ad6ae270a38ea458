// The 'GPU ' save-state section: its layout, round trips that resume work in
// progress, and sections that are short or damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/state_stream.h"
#include "tests/devices/gpu_test_util.h"

namespace {

constexpr size_t vram_bytes = 1024 * 512 * 2;
// Offsets in a section: tag, VRAM, draw state, display state, field, FIFO count.
constexpr size_t draw_at = 4 + vram_bytes;
constexpr size_t display_at = draw_at + 76;
constexpr size_t fifo_count_at = display_at + 40 + 1;

std::vector<u8> save_section() {
    StateStream w = state_writer();
    gpu_serialize_chunk(w);
    return w.buffer;
}

// Loads a section; returns the stream's ok flag.
bool load_section(std::vector<u8> bytes) {
    StateStream r = state_reader(std::move(bytes));
    gpu_serialize_chunk(r);
    return r.ok;
}

// A GPU with something in every part of the section.
void busy_gpu() {
    gpu_test_reset();
    for (u32 i = 0; i < vram_pixels; i++) gpu_vram[i] = u16(i * 2654435761u >> 7);
    gp0({0xE1000234, 0xE2012345, 0xE3000000 | (5 << 10) | 6, 0xE4000000 | (400 << 10) | 600, 0xE5000000 | 0x3FFFFF,
         0xE6000001});
    gp1(0x03000000);
    gp1(0x05000000 | (256 << 10) | 320);
    gp1(0x08000025);
    gp1(0x10000007);
    gpu.interlace_field = 1;
    gp0({0xC0000000, xy(10, 10), 0x00030003});
    gpu_read_data(&cpu);
    gp0({0xA0000000, xy(700, 20), 0x00020003, 0x00020001});  // upload stopped after two pixels
}

void expect_same_gpu(const std::vector<u16>& vram, const GpuState& before) {
    EXPECT_EQ(std::memcmp(gpu_vram, vram.data(), vram_bytes), 0);
    EXPECT_EQ(std::memcmp(&gpu.draw, &before.draw, sizeof before.draw), 0);
    EXPECT_EQ(std::memcmp(&gpu.display, &before.display, sizeof before.display), 0);
    EXPECT_EQ(std::memcmp(&gpu.upload, &before.upload, sizeof before.upload), 0);
    EXPECT_EQ(std::memcmp(&gpu.download, &before.download, sizeof before.download), 0);
    EXPECT_EQ(gpu.fifo, before.fifo);
    EXPECT_EQ(gpu.expected, before.expected);
    EXPECT_EQ(gpu.read_latch, before.read_latch);
    EXPECT_EQ(gpu.interlace_field, before.interlace_field);
}

}  // namespace

TEST(GpuSection, LayoutIsTagVramRegistersFifoTransfersLatch) {
    busy_gpu();
    gp0({0x00040003, 0x00060005});  // the upload ends
    gp0({0x38000000, xy(1, 2)});    // two words of a Gouraud quad collected
    const std::vector<u8> s = save_section();
    ASSERT_EQ(s.size(), 4 + vram_bytes + 76 + 40 + 1 + 4 + 2 * 4 + 8 + 28 + 28 + 4);
    EXPECT_EQ(std::memcmp(s.data(), "\x20\x55\x50\x47", 4), 0);
    EXPECT_EQ(std::memcmp(s.data() + 4, gpu_vram, vram_bytes), 0);
    EXPECT_EQ(std::memcmp(s.data() + draw_at, &gpu.draw, 76), 0);
    u32 count = 0;
    std::memcpy(&count, s.data() + fifo_count_at, 4);
    EXPECT_EQ(count, 2u);
    s64 expected = 0;
    std::memcpy(&expected, s.data() + fifo_count_at + 12, 8);
    EXPECT_EQ(expected, 8);
    u32 latch = 0;
    std::memcpy(&latch, s.data() + s.size() - 4, 4);
    EXPECT_EQ(latch, gpu.read_latch);
}

TEST(GpuSection, AnUploadInProgressResumesWhereItStopped) {
    gpu_test_reset();
    gp0({0xA0000000, xy(700, 20), 0x00020003, 0x00020001});
    const std::vector<u8> saved = save_section();
    gp0({0x00040003, 0x00060005});
    const std::vector<u16> finished(gpu_vram, gpu_vram + vram_pixels);

    gpu_test_reset();
    ASSERT_TRUE(load_section(saved));
    EXPECT_EQ(gpu.upload.active, 1);
    EXPECT_EQ(gpu.upload.column, 2);
    gp0({0x00040003, 0x00060005});
    EXPECT_EQ(gpu.upload.active, 0);
    EXPECT_EQ(std::memcmp(gpu_vram, finished.data(), vram_bytes), 0);
    EXPECT_EQ(pixel(702, 21), 6);
}

TEST(GpuSection, AHalfCollectedPolylineContinuesAfterLoading) {
    gpu_test_reset();
    gp0({0x48FFFFFF, xy(0, 0), xy(4, 0)});
    StateStream w = state_writer();
    gpu_serialize_registers(w);
    gp1(0x01000000);
    gp0({0xE3000000 | (100 << 10)});  // something else changed meanwhile
    StateStream r = state_reader(w.buffer);
    gpu_serialize_registers(r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(gpu.draw.area_y1, 0);
    gp0({xy(4, 3), 0x55555555});
    EXPECT_TRUE(gpu.fifo.empty());
    EXPECT_EQ(pixel(2, 0), 0x7FFF);
    EXPECT_EQ(pixel(4, 3), 0x7FFF);
}

TEST(GpuSection, AWrongTagIsReadThroughAndRejected) {
    busy_gpu();
    const std::vector<u8> good = save_section();
    std::vector<u8> bad = good;
    bad[0] = 'X';
    gpu_test_reset();
    const std::vector<u16> vram(gpu_vram, gpu_vram + vram_pixels);
    const GpuState before = gpu;
    StateStream r = state_reader(bad);
    gpu_serialize_chunk(r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pos, bad.size());  // the rest was read
    expect_same_gpu(vram, before);
}

TEST(GpuSection, ShortOrDamagedSectionsLeaveTheGpuAsItWas) {
    busy_gpu();
    const std::vector<u8> good = save_section();
    auto put32 = [](std::vector<u8>& b, size_t at, u32 v) { std::memcpy(b.data() + at, &v, 4); };
    struct Damage {
        const char* what;
        size_t cut;        // bytes kept (0: all)
        size_t at;         // where to put a word (0: nowhere)
        u32 value;
    };
    const Damage damages[] = {
        {"cut inside VRAM", 1000, 0, 0},
        {"cut inside the draw state", draw_at + 20, 0, 0},
        {"cut before the FIFO words", fifo_count_at + 4, 0, 0},
        {"cut inside the download", good.size() - 10, 0, 0},
        {"cut before the latch", good.size() - 4, 0, 0},
        {"FIFO count beyond the data", 0, fifo_count_at, 0x40000000},
        {"draw area x2 outside VRAM", 0, draw_at + 52, 1024},
        {"draw area y1 negative", 0, draw_at + 48, 0xFFFFFFFF},
        {"texture page x beyond the last page", 0, draw_at, 1024},
        {"colour depth 3", 0, draw_at + 12, 3},
        {"display start y outside VRAM", 0, display_at + 8, 512},
        {"upload row past its height", 0, good.size() - 4 - 28 - 28 + 24, 5},
        {"download width 0", 0, good.size() - 4 - 28 + 12, 0},
    };
    for (const Damage& d : damages) {
        std::vector<u8> bytes = good;
        if (d.cut) bytes.resize(d.cut);
        if (d.at) put32(bytes, d.at, d.value);
        gpu_test_reset();
        vram_at(3, 3) = 0x4321;
        gp0({0xE3000000 | 77, 0x20FFFFFF});
        const std::vector<u16> vram(gpu_vram, gpu_vram + vram_pixels);
        const GpuState before = gpu;
        EXPECT_FALSE(load_section(bytes)) << d.what;
        SCOPED_TRACE(d.what);
        expect_same_gpu(vram, before);
    }
    gpu_test_reset();
    EXPECT_TRUE(load_section(good));
}

TEST(GpuSection, AFifoThatCannotHoldItsCommandIsRejected) {
    gpu_test_reset();
    gp0({0x28FFFFFF, xy(0, 0)});  // flat quad: 5 words, 2 collected
    std::vector<u8> bytes = save_section();
    // Expected count changed to 2: the next word would run a quad with two words.
    const s64 two = 2;
    std::memcpy(bytes.data() + fifo_count_at + 4 + 8, &two, 8);
    gpu_test_reset();
    EXPECT_FALSE(load_section(bytes));
    EXPECT_TRUE(gpu.fifo.empty());
}

TEST(GpuSection, ARewindStepTellsOnlyTheChangedRectangle) {
    gpu_test_reset();
    const std::vector<u8> base = save_section();
    for (s32 y = 10; y <= 20; y++) vram_at(600 + (y % 3) * 50, y) = 1;
    vram_at(700, 15) = 2;
    const std::vector<u8> changed = save_section();

    ASSERT_TRUE(load_section(base));
    rewind_serializing = 1;
    texrepl_standin = TexreplStandin{};
    const u32 resets = screens_standin.tracking_resets;
    ASSERT_TRUE(load_section(changed));
    ASSERT_EQ(texrepl_standin.writes.size(), 1u);
    EXPECT_EQ(texrepl_standin.writes[0], (TexreplRect{600, 10, 101, 11}));
    ASSERT_EQ(texrepl_standin.changes.size(), 1u);
    EXPECT_EQ(texrepl_standin.changes[0], (TexreplRect{600, 10, 101, 11}));
    EXPECT_EQ(screens_standin.tracking_resets, resets);
    EXPECT_EQ(pixel(700, 15), 2);

    texrepl_standin = TexreplStandin{};
    ASSERT_TRUE(load_section(changed));  // nothing changed
    EXPECT_TRUE(texrepl_standin.writes.empty());
    EXPECT_TRUE(texrepl_standin.changes.empty());
    rewind_serializing = 0;
    ASSERT_TRUE(load_section(base));
    EXPECT_EQ(screens_standin.tracking_resets, resets + 1);
    EXPECT_EQ(pixel(700, 15), 0);
}
