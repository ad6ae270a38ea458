#include <gtest/gtest.h>

#include <cstring>

#include "tests/runtime/bios_test_machine.h"

namespace {

constexpr u32 str_a = 0x80010000;
constexpr u32 str_b = 0x80011000;

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(BiosStrings, CompareLikeTheCLibrary) {
    CpuContext* ctx = bios_test_reset();
    struct Case {
        const char *x, *y;
        u32 n;
    };
    const Case cases[] = {
        {"abc", "abc", 3}, {"abc", "abd", 3}, {"abd", "abc", 2}, {"ab", "abc", 5},  {"", "a", 1},
        {"a", "", 1},      {"\x80", "a", 1},  {"same", "sa", 2}, {"xyz", "xyq", 0},
    };
    for (const Case& c : cases) {
        put_string(str_a, c.x);
        put_string(str_b, c.y);
        EXPECT_EQ(sign(int(bios_call(ctx, 0xA0, 0x17, str_a, str_b))), sign(std::strcmp(c.x, c.y)))
            << c.x << "|" << c.y;
        EXPECT_EQ(sign(int(bios_call(ctx, 0xA0, 0x18, str_a, str_b, c.n))), sign(std::strncmp(c.x, c.y, c.n)))
            << c.x << "|" << c.y << " n=" << c.n;
    }
}

TEST(BiosStrings, CompareReadsAtMost4096Bytes) {
    CpuContext* ctx = bios_test_reset();
    std::string long_a(5000, 'q');
    std::string long_b = long_a;
    long_b[4500] = 'r';  // differs only past the limit
    put_string(str_a, long_a);
    put_string(str_b + 0x2000, long_b);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x17, str_a, str_b + 0x2000), 0u);
}

TEST(BiosStrings, LengthAndCopy) {
    CpuContext* ctx = bios_test_reset();
    put_string(str_a, "save file");
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x1B, str_a), 9u);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x1B, 0), 0u);

    std::memset(ram + (str_b & ram_mask), 0x55, 16);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x19, str_b, str_a), str_b);
    EXPECT_EQ(get_string(str_b), "save file");
    EXPECT_EQ(ram_read8(str_b + 10), 0x55);  // stops after the terminator

    EXPECT_EQ(bios_call(ctx, 0xA0, 0x19, 0, str_a), 0u);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x19, str_b, 0), 0u);
}

TEST(BiosStrings, MemoryFunctions) {
    CpuContext* ctx = bios_test_reset();
    for (u32 i = 0; i < 16; i++) ram_write8(str_a + i, u8(i + 1));

    // An overlapping copy runs upwards byte by byte: the first byte repeats.
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2A, str_a + 1, str_a, 4), str_a + 1);
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(ram_read8(str_a + i), 1) << i;
    EXPECT_EQ(ram_read8(str_a + 5), 6);

    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2B, str_a, 0x1AB, 3), str_a);
    EXPECT_EQ(ram_read32(str_a), 0x01ABABABu);

    EXPECT_EQ(bios_call(ctx, 0xA0, 0x28, str_a + 1, 2), str_a + 1);
    EXPECT_EQ(ram_read32(str_a), 0x010000ABu);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x28, str_a, 0), str_a);
    EXPECT_EQ(ram_read8(str_a), 0xAB);

    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2E, str_a, 0x107, 16), str_a + 6);  // byte 7 sits at +6
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2E, str_a, 0x07, 6), 0u);
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2E, 0x1F000000, 0x07, 0), 0u);  // n = 0 reads nothing
}

TEST(BiosStrings, CopiesReachTheScratchpad) {
    CpuContext* ctx = bios_test_reset();
    put_string(str_a, "pad");
    bios_call(ctx, 0xA0, 0x2A, 0x1F800010, str_a, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(scratchpad + 0x10)), "pad");
}

TEST(BiosStrings, RandomNumbers) {
    CpuContext* ctx = bios_test_reset();
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2F), 0x4F7Au);
    ctx->r[2] = 0x1234;
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x30, 1), 0x1234u);  // v0 unchanged
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x2F), 0x41C6u);
    EXPECT_EQ(bios.random_seed, 0x41C67EA6u);
}

TEST(BiosStrings, SetjmpSavesTheCalleeSavedRegisters) {
    CpuContext* ctx = bios_test_reset();
    for (u32 i = 16; i < 24; i++) ctx->r[i] = 0x1000 + i;
    ctx->r[28] = 0x800FEEBC;
    ctx->r[30] = 0x801FFE00;
    ctx->r[31] = 0x80086758;
    ctx->r[29] = 0x801FFD00;
    EXPECT_EQ(bios_call(ctx, 0xA0, 0x13, 0x800F720C), 0u);
    const u32 expected[12] = {0x80086758, 0x801FFD00, 0x801FFE00, 0x1010, 0x1011, 0x1012,
                              0x1013,     0x1014,     0x1015,     0x1016, 0x1017, 0x800FEEBC};
    for (u32 i = 0; i < 12; i++) EXPECT_EQ(ram_read32(0x800F720C + 4 * i), expected[i]) << i;
}
