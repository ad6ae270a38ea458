// Chosen return addresses and frames taken from the executable in RAM; named
// ones checked against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/code_sites.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

u32 jal(u32 target) { return (3u << 26) | ((target >> 2) & 0x03FFFFFF); }
u32 jalr(u32 rs) { return (rs << 21) | (31u << 11) | 9; }
u32 addiu_sp(s32 n) { return (9u << 26) | (29u << 21) | (29u << 16) | (u32(n) & 0xFFFF); }
u32 sw_sp(u32 rt, u32 offset) { return (0x2Bu << 26) | (29u << 21) | (rt << 16) | offset; }
u32 move(u32 rd, u32 rs) { return (rs << 21) | (rd << 11) | 0x21; }
constexpr u32 jr_ra = (31u << 21) | 8;
constexpr u32 nop = 0;

void code_at(u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        ram_write32(addr, w);
        addr += 4;
    }
}

std::string remap_log(const CodeSites& sites, std::vector<SiteReport>* reports) {
    testing::internal::CaptureStderr();
    *reports = code_sites_remap(sites);
    return testing::internal::GetCapturedStderr();
}

constexpr u32 callee = 0x80030000;

}  // namespace

TEST(CodeSites, ChosenSitesTakeTheDiscsCallsInOrderAroundTheNamedOnes) {
    test_machine_reset();
    // The caller at 0x80020000 calls the callee at +0x10, +0x30 (a named site)
    // and +0x50, and through a register at +0x60.
    code_at(0x80020000, {addiu_sp(-24), sw_sp(31, 16), nop, nop, jal(callee), nop, nop, nop,  //
                         nop, nop, nop, nop, jal(callee), nop, nop, nop,                      //
                         nop, nop, nop, nop, jal(callee), nop, nop, nop,                      //
                         jalr(2), nop, jr_ra, addiu_sp(24)});
    u32 first = 0x80020014, third = 0x80020040, reg = 0x80020058;  // chosen, none right
    const SiteCaller callers[] = {{0x80020000, 0x80020070, "caller"}};
    const ReturnSite sites[] = {
        {0x80020000, 0, 0x80020058, &reg},
        {0x80020000, callee, 0x80020014, &first},
        {0x80020000, callee, 0x80020038, nullptr},
        {0x80020000, callee, 0x80020040, &third},
    };
    CodeSites table{callers, 1, sites, 4, nullptr, 0};
    std::vector<SiteReport> reports;
    std::string log = remap_log(table, &reports);
    EXPECT_EQ(first, 0x80020018u);
    EXPECT_EQ(third, 0x80020058u);
    EXPECT_EQ(reg, 0x80020068u);
    EXPECT_EQ(log, "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].found, 4u);
    EXPECT_EQ(reports[0].remapped, 3u);
    EXPECT_EQ(reports[0].kept, 0u);
    EXPECT_EQ(reports[0].mismatched, 0u);

    code_sites_reset(table);
    EXPECT_EQ(first, 0x80020014u);
    EXPECT_EQ(reg, 0x80020058u);
}

TEST(CodeSites, CountsThatDifferKeepTheChosenSitesWithOneLinePerCaller) {
    test_machine_reset();
    code_at(0x80020000, {jal(callee), nop, jal(callee), nop, jalr(4), nop, jr_ra, nop});
    u32 a = 0x80020008, b = 0x80020010, c = 0x80020018, d = 0x8002001c;
    const SiteCaller callers[] = {{0x80020000, 0x80020020, "caller"}};
    const ReturnSite sites[] = {
        {0x80020000, 0, 0x80020008, &a},       // one register call written and on the disc
        {0x80020000, callee, 0x80020010, &b},  // three written, two on the disc
        {0x80020000, callee, 0x80020018, &c},
        {0x80020000, callee, 0x8002001c, &d},
    };
    CodeSites table{callers, 1, sites, 4, nullptr, 0};
    std::vector<SiteReport> reports;
    std::string log = remap_log(table, &reports);
    EXPECT_EQ(a, 0x80020018u);
    EXPECT_EQ(b, 0x80020010u);
    EXPECT_EQ(c, 0x80020018u);
    EXPECT_EQ(d, 0x8002001cu);
    EXPECT_EQ(reports[0].remapped, 1u);
    EXPECT_EQ(reports[0].kept, 3u);
    EXPECT_NE(log.find("[core] chosen return addresses of caller (80020000) kept: 2 calls of 80030000 for 3 chosen\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST(CodeSites, ANamedSiteTheDiscContradictsIsAnError) {
    test_machine_reset();
    code_at(0x80020000, {jal(callee), nop, jal(callee), nop, jr_ra, nop});
    u32 chosen = 0x80020010;
    const SiteCaller callers[] = {{0x80020000, 0x80020018, "caller"}};
    const ReturnSite sites[] = {
        {0x80020000, callee, 0x80020008, nullptr},
        {0x80020000, callee, 0x8002000c, nullptr},  // no call ends there
        {0x80020000, callee, 0x80020010, &chosen},
    };
    CodeSites table{callers, 1, sites, 3, nullptr, 0};
    std::vector<SiteReport> reports;
    std::string log = remap_log(table, &reports);
    EXPECT_EQ(reports[0].mismatched, 1u);
    EXPECT_EQ(reports[0].remapped, 1u);  // the other call is left for the chosen site
    EXPECT_EQ(chosen, 0x80020010u);
    EXPECT_NE(log.find("error: return address 8002000C in caller: the executable has no call of 80030000 there"),
              std::string::npos)
        << log;
}

TEST(CodeSites, ChosenFramesTakeTheDiscsPrologueOnlyWhenItIsSafe) {
    struct Case {
        const char* what;
        std::vector<u32> prologue;
        bool taken;
        const char* why;
    };
    // Chosen: 32 bytes, s0 at 20, ra at 24.
    const Frame chosen = {32, 2, {{16, 20}, {31, 24}}};
    const Case cases[] = {
        {"the same registers elsewhere",
         {move(4, 4), addiu_sp(-40), sw_sp(16, 24), move(16, 4), sw_sp(31, 32), jal(callee), sw_sp(17, 28)},
         true, nullptr},
        {"a register written before its store is no save",
         {addiu_sp(-40), move(17, 4), sw_sp(17, 20), sw_sp(16, 24), sw_sp(31, 32), jr_ra, nop},
         true, nullptr},
        {"fewer registers", {addiu_sp(-32), sw_sp(31, 24), jr_ra, nop}, false, "the disc saves fewer registers"},
        {"a save below the chosen slots",
         {addiu_sp(-32), sw_sp(16, 16), sw_sp(31, 24), jr_ra, nop},
         false, "the disc saves below the chosen slots"},
        {"no frame", {jr_ra, nop}, false, "its prologue does not parse"},
        {"a save outside the frame", {addiu_sp(-16), sw_sp(16, 16), sw_sp(31, 12), jr_ra, nop}, false,
         "its prologue does not parse"},
    };
    for (const Case& c : cases) {
        test_machine_reset();
        ram_write32(0x80020000 + 4 * u32(c.prologue.size()), nop);
        u32 addr = 0x80020000;
        for (u32 w : c.prologue) {
            ram_write32(addr, w);
            addr += 4;
        }
        Frame current = chosen;
        const FrameSite frames[] = {{0x80020000, 0x80020040, "framed", &current, chosen}};
        CodeSites table{nullptr, 0, nullptr, 0, frames, 1};
        std::vector<SiteReport> reports;
        std::string log = remap_log(table, &reports);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].frame, c.taken ? FrameOutcome::taken : FrameOutcome::kept) << c.what;
        if (c.taken) {
            EXPECT_EQ(current.size, 40u) << c.what;
            EXPECT_EQ(log, "") << c.what;
        } else {
            EXPECT_EQ(current.size, 32u) << c.what;
            EXPECT_NE(log.find(std::string("chosen frame of framed (80020000) kept: ") + c.why), std::string::npos)
                << c.what << ": " << log;
        }
    }
    // The first case's layout, slot by slot.
    test_machine_reset();
    code_at(0x80020000, {addiu_sp(-40), sw_sp(16, 24), sw_sp(31, 32), sw_sp(17, 28), jr_ra, nop});
    Frame current = chosen;
    const FrameSite frames[] = {{0x80020000, 0x80020040, "framed", &current, chosen}};
    std::vector<SiteReport> reports;
    remap_log(CodeSites{nullptr, 0, nullptr, 0, frames, 1}, &reports);
    ASSERT_EQ(current.count, 3u);
    EXPECT_EQ(current.slots[0].reg, 16u);
    EXPECT_EQ(current.slots[0].offset, 24u);
    EXPECT_EQ(current.slots[1].reg, 31u);
    EXPECT_EQ(current.slots[1].offset, 32u);
    EXPECT_EQ(current.slots[2].reg, 17u);
    EXPECT_EQ(current.slots[2].offset, 28u);
}

TEST(CodeSites, NamedFramesAreCheckedAgainstTheDisc) {
    const Frame named = {24, 1, {{31, 20}}};
    // A frame that also keeps a scratch register (at) in its prologue: the
    // reader takes only callee-saved registers as saves, so it is checked on
    // those.
    const Frame with_at = {24, 2, {{31, 20}, {1, 16}}};
    struct Case {
        Frame declared;
        std::vector<u32> prologue;
        FrameOutcome outcome;
        const char* error;  // the logged error, or null for none
    };
    const Case cases[] = {
        {named, {addiu_sp(-24), sw_sp(31, 20), jr_ra, nop}, FrameOutcome::matches, nullptr},
        {named,
         {addiu_sp(-24), sw_sp(31, 16), jr_ra, nop},
         FrameOutcome::differs,
         "error: the frame of framed (80020000) is 24 bytes, ra@16 in the executable, 24 bytes, ra@20 in the code"},
        {named, {jr_ra, nop}, FrameOutcome::unchecked, nullptr},
        {with_at, {addiu_sp(-24), sw_sp(1, 16), sw_sp(31, 20), jr_ra, nop}, FrameOutcome::matches, nullptr},
        {with_at,
         {addiu_sp(-24), sw_sp(1, 16), sw_sp(31, 12), jr_ra, nop},
         FrameOutcome::differs,
         "error: the frame of framed (80020000) is 24 bytes, ra@12 in the executable, 24 bytes, ra@20 at@16 in the "
         "code"},
    };
    for (const Case& c : cases) {
        test_machine_reset();
        u32 addr = 0x80020000;
        for (u32 w : c.prologue) {
            ram_write32(addr, w);
            addr += 4;
        }
        const FrameSite frames[] = {{0x80020000, 0x80020040, "framed", nullptr, c.declared}};
        std::vector<SiteReport> reports;
        std::string log = remap_log(CodeSites{nullptr, 0, nullptr, 0, frames, 1}, &reports);
        EXPECT_EQ(reports[0].frame, c.outcome);
        if (c.error)
            EXPECT_NE(log.find(c.error), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    }
}
