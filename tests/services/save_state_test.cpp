// The save-state file: a whole machine written, read back and written again,
// its layout pinned, its trailer, and a verifying read that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "devices/machine.h"
#include "runtime/memory.h"
#include "services/save_state.h"
#include "services/sim60.h"
#include "tests/services/state_machine.h"
#include "tests/support/machine.h"

namespace {

bool load(CpuContext* ctx, const std::vector<u8>& bytes, u32* resume = nullptr, bool verify = false) {
    StateStream s = state_reader(bytes);
    s.verify = verify;
    u32 r = 0;
    save_state_serialize(s, ctx, r);
    if (resume) *resume = r;
    return s.ok;
}

TEST(SaveState, AWholeMachineComesBackByteForByte) {
    CpuContext* ctx = test_machine_reset();
    seed_machine(ctx, 1234);
    const std::vector<u8> saved = machine_state(ctx);
    const CpuContext context = *ctx;

    ctx = test_machine_reset();
    u32 resume = 0;
    ASSERT_TRUE(load(ctx, saved, &resume));
    EXPECT_EQ(resume, state_resume_site);
    EXPECT_EQ(std::memcmp(ctx, &context, sizeof context), 0);
    EXPECT_TRUE(machine_state(ctx) == saved);

    // The file starts "VRTQ", version 2, this build's identifier, the resume address.
    const u8 head[8] = {'V', 'R', 'T', 'Q', 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(saved.data(), head, 8), 0);
    u32 word;
    std::memcpy(&word, saved.data() + 8, 4);
    EXPECT_EQ(word, state_build_identifier());
    std::memcpy(&word, saved.data() + 12, 4);
    EXPECT_EQ(word, state_resume_site);
}

// The sections carry no lengths: a reader finds each by reading the ones
// before it. Any change of a section's length for the same machine changes
// the layout, which must come with a new state_version (stored states of the
// old layout are then refused, not misread).
TEST(SaveState, TheLayoutOfAPowerOnMachineIsPinned) {
    test_machine_reset();
    struct Section {
        const char* name;
        size_t bytes;
    };
    const Section pinned[] = {
        {"core", 2098373},
        {"bios", 1197},
        {"gpu", 1048769},
        {"dtms", 288},
        {"cd", 2432},
        {"spu", 528080},
        {"mdec", 283},
    };
    std::vector<Section> found;
    for (const Component& c : machine_components) {
        if (!c.tag) continue;
        StateStream s = state_writer();
        c.serialize(s);
        found.push_back({c.name, s.buffer.size()});
    }
    ASSERT_EQ(found.size(), std::size(pinned));
    size_t sections = 0;
    for (size_t i = 0; i < found.size(); i++) {
        EXPECT_STREQ(found[i].name, pinned[i].name);
        EXPECT_EQ(found[i].bytes, pinned[i].bytes) << found[i].name;
        sections += found[i].bytes;
    }
    EXPECT_EQ(state_version, 2u);
    // Header 16, context 536, the sections, 'END!', then 'S60 ', an empty name and the demo byte.
    EXPECT_EQ(machine_state(&cpu).size(), 16 + 536 + sections + 4 + 4 + 4 + 1);
}

TEST(SaveState, TheTrailerBringsBackTheLevelAndRedecidesTheSimulation) {
    CpuContext* ctx = test_machine_reset();
    sim60_level = "prsn";
    sim60_demo = 1;
    const std::vector<u8> with_trailer = machine_state(ctx);
    const std::vector<u8> without(with_trailer.begin(), with_trailer.end() - (4 + 4 + 4 + 1));

    ctx = test_machine_reset();
    sim60_update_level();
    ASSERT_EQ(cycle_factor, 8u);
    ASSERT_TRUE(load(ctx, with_trailer));
    EXPECT_EQ(sim60_level, "prsn");
    EXPECT_EQ(sim60_demo, 1);
    EXPECT_EQ(cycle_factor, 1u);

    // A state that ends at 'END!' leaves the level as it was.
    sim60_level = "city";
    sim60_demo = 0;
    EXPECT_TRUE(load(ctx, without));
    EXPECT_EQ(sim60_level, "city");
    EXPECT_EQ(sim60_demo, 0);
}

TEST(SaveState, AVerifyingReadChangesNothingWhetherTheStateIsSoundOrNot) {
    CpuContext* ctx = test_machine_reset();
    seed_machine(ctx, 77);
    sim60_level = "grav";
    std::vector<u8> other = machine_state(ctx);

    ctx = test_machine_reset();
    seed_machine(ctx, 78);
    sim60_level = "city";
    const std::vector<u8> before = machine_state(ctx);
    EXPECT_TRUE(load(ctx, other, nullptr, true));
    EXPECT_TRUE(machine_state(ctx) == before);
    EXPECT_EQ(state_check(other), StateCheck::sound);
    EXPECT_TRUE(machine_state(ctx) == before);

    // The 'GPU ' tag altered: a plain read takes the sections around it, a
    // verifying one none, and the check calls the state damaged.
    const char gpu_tag[] = " UPG";
    const auto after_ram = other.begin() + 16 + 536 + 4 + ram_size;
    const size_t gpu_at = size_t(std::search(after_ram, other.end(), gpu_tag, gpu_tag + 4) - other.begin());
    ASSERT_LT(gpu_at, other.size());
    other[gpu_at] = 'X';
    EXPECT_FALSE(load(ctx, other, nullptr, true));
    EXPECT_TRUE(machine_state(ctx) == before);
    EXPECT_EQ(state_check(other), StateCheck::damaged);
    EXPECT_FALSE(load(ctx, other));
    EXPECT_EQ(std::memcmp(ram, other.data() + 16 + 536 + 4, ram_size), 0) << "'CORE' before it was taken";
}

TEST(SaveState, AStateOfAnotherBuildIsRefusedBeforeAnythingIsRead) {
    CpuContext* ctx = test_machine_reset();
    seed_machine(ctx, 5);
    std::vector<u8> foreign = machine_state(ctx);
    foreign[8] ^= 1;
    ctx = test_machine_reset();
    const std::vector<u8> before = machine_state(ctx);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load(ctx, foreign));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("save state is from a different version or game"), std::string::npos) << log;
    EXPECT_TRUE(machine_state(ctx) == before);
    EXPECT_EQ(state_check(foreign), StateCheck::foreign);
}

}  // namespace
