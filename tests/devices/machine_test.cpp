// The machine's component list: every walk (reset, sections) reaches every
// component on it, and the whole machine's sections read back as written.
#include <gtest/gtest.h>

#include <cstring>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "devices/machine.h"
#include "devices/spu_state.h"
#include "runtime/bus.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

struct Gadget {
    u32 resets = 0;
    u32 value = 0;
};
Gadget gadget;

void gadget_serialize(StateStream& s) {
    if (!s.reading) {
        state_tag(s, state_tag_value("GDGT"));
        state_value(s, gadget.value);
        return;
    }
    state_read_staged<u32>(
        s,
        [](StateStream& s, u32& v) {
            state_tag(s, state_tag_value("GDGT"));
            state_value(s, v);
        },
        [](u32 v) { return v != 0xDEAD; }, [](u32 v) { gadget.value = v; });
}

const Component gadget_component = {"gadget", state_tag_value("GDGT"),
                                    [](CpuContext*) {
                                        gadget.resets++;
                                        gadget.value = 7;
                                    },
                                    gadget_serialize};

// Leaves the list as it was however the test ends.
struct GadgetOnTheList {
    GadgetOnTheList() { machine_components.push_back(gadget_component); }
    ~GadgetOnTheList() { machine_components.pop_back(); }
};

std::vector<u8> machine_bytes() {
    StateStream w = state_writer();
    machine_sections_serialize(w);
    return w.buffer;
}

bool load(std::vector<u8> bytes) {
    StateStream r = state_reader(std::move(bytes));
    machine_sections_serialize(r);
    return r.ok && r.pos == r.buffer.size();
}

// Where each section starts, found by reading the sections back one at a time.
std::vector<size_t> section_starts(const std::vector<u8>& bytes) {
    std::vector<size_t> starts;
    StateStream r = state_reader(bytes);
    for (const Component& c : machine_components) {
        if (!c.tag) continue;
        starts.push_back(r.pos);
        c.serialize(r);
    }
    return starts;
}

std::vector<u32> section_tags(const std::vector<u8>& bytes) {
    std::vector<u32> tags;
    for (size_t at : section_starts(bytes)) {
        u32 tag = 0;
        std::memcpy(&tag, bytes.data() + at, 4);
        tags.push_back(tag);
    }
    return tags;
}

void busy_machine(CpuContext* ctx) {
    for (u32 i = 0; i < ram_size; i += 4) ram_write32(i, i * 2654435761u);
    for (u32 i = 0; i < vram_pixels; i++) gpu_vram[i] = u16(i * 40503u);
    for (u32 i = 0; i < spu_ram_size; i++) spu.ram[i] = u8(i * 131u);
    bus_write(ctx, 0x1F801074, 0x0D, 4);         // I_MASK
    bus_write(ctx, 0x1F8010F0, 0x0BADBEEF, 4);   // DPCR
    bus_write(ctx, 0x1F801814, 0x03000000, 4);   // display on
    bus_write(ctx, 0x1F801C00, 0x3FFF, 2);       // voice 0 volume
    bus_write(ctx, 0x1F801DAA, 0xC000, 2);       // SPU control
    ctx->cycles += 12345;
}

}  // namespace

TEST(Machine, AComponentAddedToTheListIsResetAndSavedWithTheRest) {
    GadgetOnTheList on_the_list;
    gadget = Gadget{};
    test_machine_reset();
    EXPECT_EQ(gadget.resets, 1u);
    EXPECT_EQ(gadget.value, 7u);

    gadget.value = 0x1234;
    const std::vector<u8> bytes = machine_bytes();
    EXPECT_EQ(section_tags(bytes).back(), state_tag_value("GDGT"));

    test_machine_reset();
    EXPECT_EQ(gadget.resets, 2u);
    EXPECT_EQ(gadget.value, 7u);
    EXPECT_TRUE(load(bytes));
    EXPECT_EQ(gadget.value, 0x1234u);

    // Its reader refuses what it finds unsound, and the stream says so.
    std::vector<u8> unsound = bytes;
    const u32 dead = 0xDEAD;
    std::memcpy(unsound.data() + unsound.size() - 4, &dead, 4);
    gadget.value = 5;
    EXPECT_FALSE(load(unsound));
    EXPECT_EQ(gadget.value, 5u);
}

TEST(Machine, SectionsInTheirOrderReadBackAsTheyWereWritten) {
    CpuContext* ctx = test_machine_reset();
    const std::vector<u8> fresh = machine_bytes();
    busy_machine(ctx);
    const std::vector<u8> busy = machine_bytes();
    ASSERT_NE(busy, fresh);
    EXPECT_EQ(section_tags(busy),
              (std::vector<u32>{state_tag_value("CORE"), state_tag_value("BIOS"), state_tag_value("GPU "),
                                state_tag_value("DTMS"), state_tag_value("CDDR"), state_tag_value("SPU "),
                                state_tag_value("MDEC")}));

    test_machine_reset();
    EXPECT_EQ(machine_bytes(), fresh);  // the reset reaches every section's state
    ASSERT_TRUE(load(busy));
    EXPECT_EQ(machine_bytes(), busy);
}

TEST(Machine, NoSectionIsTakenOverOnceAnEarlierOneFailed) {
    CpuContext* ctx = test_machine_reset();
    busy_machine(ctx);
    std::vector<u8> bytes = machine_bytes();
    const std::vector<u8> busy = bytes;
    // The 'GPU ' section's command FIFO count, past everything that follows.
    const size_t gpu_at = section_starts(bytes)[2];
    const size_t fifo_count_at = gpu_at + 4 + 1024 * 512 * 2 + 76 + 40 + 1;
    std::memset(bytes.data() + fifo_count_at, 0xFF, 4);

    test_machine_reset();
    const u8 sound_ram_before = spu.ram[1];
    const u16 vram_before = gpu_vram[1];
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(ram_read32(4), 4 * 2654435761u);  // 'CORE' came before and was taken over
    EXPECT_EQ(gpu_vram[1], vram_before);
    EXPECT_EQ(spu.ram[1], sound_ram_before);
    ASSERT_TRUE(load(busy));
    EXPECT_EQ(machine_bytes(), busy);
}
