#include <gtest/gtest.h>

#include <cstdio>

#include "tests/runtime/bios_test_machine.h"

namespace {

constexpr u32 fmt_addr = 0x80010000;
constexpr u32 text_addr = 0x80011000;

std::string game_printf(CpuContext* ctx, const std::string& fmt, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
    put_string(fmt_addr, fmt);
    bios_call(ctx, 0xA0, 0x3F, fmt_addr, a1, a2, a3);
    return game_texts_seen.empty() ? std::string("<nothing printed>") : game_texts_seen.back();
}

std::string host(const char* fmt, auto value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace

// Well-formed conversions give what the C library gives.
TEST(BiosPrintf, ConversionsMatchTheCLibrary) {
    CpuContext* ctx = bios_test_reset();
    const char* signed_formats[] = {"%d",    "%i",     "%5d",   "%-5d|", "%05d",   "%+d",  "% d",   "%.3d",
                                    "%8.3d", "%-8.3d|", "%08.3d", "%.0d", "%+06d", "%-+5d|"};
    const char* unsigned_formats[] = {"%u",  "%x",   "%X",    "%#x",   "%#X",  "%o",   "%#o",   "%#.0o",
                                      "%8x", "%-8X|", "%#010x", "%.5u", "%.0x", "%#5o", "%012u"};
    const u32 values[] = {0, 1, 7, 0xFFFFFFFDu, 255, 0x7FFFFFFF, 0x80000000u, 1000000};
    for (u32 v : values) {
        for (const char* f : signed_formats) EXPECT_EQ(game_printf(ctx, f, v), host(f, s32(v))) << f << " " << v;
        for (const char* f : unsigned_formats) EXPECT_EQ(game_printf(ctx, f, v), host(f, v)) << f << " " << v;
    }
    const char* char_formats[] = {"%c", "%3c", "%-3c|"};
    for (const char* f : char_formats) EXPECT_EQ(game_printf(ctx, f, 'Z'), host(f, 'Z')) << f;

    const char* string_formats[] = {"%s", "%10s", "%-10s|", "%.2s", "%10.3s", "%.0s|", "%3s"};
    put_string(text_addr, "level7");
    for (const char* f : string_formats) EXPECT_EQ(game_printf(ctx, f, text_addr), host(f, "level7")) << f;
}

TEST(BiosPrintf, SpecialCases) {
    CpuContext* ctx = bios_test_reset();
    struct Case {
        const char* fmt;
        u32 a1, a2;
        std::string expected;
    };
    const Case cases[] = {
        {"[%5d]", 0xFFFFFFFDu, 0, "[   -3]"},
        {"a%%b%d", 7, 0, "a%b7"},            // a doubled percent uses no argument
        {"%q%d", 7, 0, "%q7"},               // neither does a letter that is no conversion
        {"%-3q", 7, 0, "%-3q"},
        {"abc%-", 7, 0, "abc"},              // an unfinished conversion is dropped
        {"x%", 7, 0, "x"},
        {"%p", 0x8001abcd, 0, "8001ABCD"},   // flags of %p are ignored
        {"%-12p|", 0x12, 0, "00000012|"},
        {"%hd %lx", 70000, 0xABCDEF, "70000 abcdef"},  // size letters are dropped
        {"<%c>", 0, 0, "<>"},                // a zero character ends its piece
        {"%d and %s", 12, text_addr, "12 and ok"},
    };
    put_string(text_addr, "ok");
    for (const Case& c : cases) EXPECT_EQ(game_printf(ctx, c.fmt, c.a1, c.a2), c.expected) << c.fmt;
}

TEST(BiosPrintf, ArgumentsFromTheFourthOnComeFromTheStack) {
    CpuContext* ctx = bios_test_reset();
    ctx->r[29] = 0x801FFE00;
    ram_write32(0x801FFE00 + 16, 4);
    ram_write32(0x801FFE00 + 20, 5);
    EXPECT_EQ(game_printf(ctx, "%d %d %d %d %d\n", 1, 2, 3), "1 2 3 4 5\n");
}

// Widths and precisions come from game memory: a piece never grows past 511
// characters, whatever they say.
TEST(BiosPrintf, HugeWidthsAndPrecisionsAreHeldTo511Characters) {
    CpuContext* ctx = bios_test_reset();
    put_string(text_addr, "name");
    struct Case {
        const char* fmt;
        std::string expected;
    };
    const Case cases[] = {
        {"%999999999999d|", std::string(511, ' ') + "|"},
        {"%-600d|", "42" + std::string(509, ' ') + "|"},
        {"%.99999u|", std::string(511, '0') + "|"},
        {"%0700x|", std::string(511, '0') + "|"},
        {"%511d|", std::string(509, ' ') + "42|"},
        {"%1000s|", std::string(511, ' ') + "|"},
        {"%5.5.5.5d|", "00042|"},
    };
    for (const Case& c : cases) {
        u32 arg = std::string(c.fmt).find('s') != std::string::npos ? text_addr : 42;
        EXPECT_EQ(game_printf(ctx, c.fmt, arg), c.expected) << c.fmt;
    }
}

TEST(BiosPrintf, LinePrintAndStandardOutputReachTheSink) {
    CpuContext* ctx = bios_test_reset();
    put_string(text_addr, "vsync timeout");
    bios_call(ctx, 0xB0, 0x3F, text_addr);
    ASSERT_FALSE(game_texts_seen.empty());
    EXPECT_EQ(game_texts_seen.back(), "vsync timeout\n");

    put_string(text_addr, "abcdefgh");
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x35, 1, text_addr, 6), 6u);
    EXPECT_EQ(game_texts_seen.back(), "abcdef");
}
