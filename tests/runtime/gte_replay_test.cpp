// The gte-replay tool against the register dumps recorded on a console, and
// its report on a small file of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/machine.h"

namespace {

const std::string tool = std::string(CORVANIX_BINARY_DIR) + "/gte-replay";
const std::string shared_vectors = std::string(CORVANIX_REFDATA_DIR) + "/gte/gte_hardware_vectors.log";

// Failing cases of a report: case number -> the registers listed under it.
std::map<int, std::set<int>> failures(const std::string& report) {
    std::map<int, std::set<int>> out;
    std::istringstream in(report);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        int number, reg;
        if (std::sscanf(line.c_str(), "Test %d:", &number) == 1) current = number;
        else if (std::sscanf(line.c_str(), "  r[%d]", &reg) == 1) out[current].insert(reg);
    }
    return out;
}

std::string last_line(const std::string& report) {
    std::istringstream in(report);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// The lines of the first case of the shared file.
std::string first_case() {
    std::ifstream in(shared_vectors);
    std::string line, text;
    bool started = false;
    while (std::getline(in, line)) {
        if (line.rfind("Test ", 0) == 0) {
            if (started) break;
            started = true;
        }
        if (started) text += line + "\n";
    }
    return text;
}

}  // namespace

// Cases recorded with the unassigned command 0x40 (command number 0): the
// console left FLAG as it was written, while this GTE clears FLAG for every
// command it does not know. Only FLAG (r[63]) differs in them.
const std::set<int> unknown_command_keeps_flag = {1101, 1102, 1103, 1105, 1106, 1107, 1108, 1109,
                                                  1110, 1111, 1112, 1113, 1114, 1115, 1116, 1118,
                                                  1119, 1120, 1121, 1122, 1123, 1124, 1125};

TEST(GteReplay, MatchesTheConsoleOnTheSharedVectors) {
    std::string report;
    int status = run_command(tool + " " + shared_vectors, &report);
    EXPECT_EQ(status, 1) << report;
    std::map<int, std::set<int>> failed = failures(report);
    for (const auto& [number, regs] : failed) {
        EXPECT_TRUE(unknown_command_keeps_flag.count(number)) << "case " << number << " fails:\n" << report;
        EXPECT_EQ(regs, std::set<int>{63}) << "case " << number;
    }
    EXPECT_EQ(failed.size(), unknown_command_keeps_flag.size());
    EXPECT_EQ(last_line(report), "552 passed, 23 failed");
}

TEST(GteReplay, ReportsEachFailingCaseWithItsCommandAndRegisters) {
    std::string dir = test_temp_dir("gte_replay");
    std::string good = first_case();
    ASSERT_NE(good.find("< r[14] = 0x03ff03ff"), std::string::npos);
    std::string bad = good;
    bad.replace(bad.find("Test 1"), 6, "Test 2");
    bad.replace(bad.find("< r[14] = 0x03ff03ff"), 20, "< r[14] = 0x03ff03fe");
    bad.replace(bad.find("< r[63] = 0x8187f000"), 20, "< r[63] = 0x00000000");
    std::ofstream(dir + "/two.log") << "-------------- GTE 0x01 RTPS (seed = 1)\n" << good << "\n" << bad;

    std::string report;
    EXPECT_EQ(run_command(tool + " " + dir + "/two.log", &report), 1);
    EXPECT_EQ(report,
              "Test 2: GTE 0x01 RTPS (sf=0, lm=1, tx=2, vx=1, mx=0)\n"
              "  r[14] expected 0x03ff03fe got 0x03ff03ff\n"
              "  r[63] expected 0x00000000 got 0x8187f000\n"
              "1 passed, 1 failed\n");

    std::ofstream(dir + "/one.log") << good;
    EXPECT_EQ(run_command(tool + " " + dir + "/one.log", &report), 0);
    EXPECT_EQ(report, "1 passed, 0 failed\n");
}

TEST(GteReplay, RefusesFilesItCannotRead) {
    std::string dir = test_temp_dir("gte_replay_bad");
    std::string truncated = first_case();
    truncated.resize(truncated.find("< r[40]"));
    std::ofstream(dir + "/truncated.log") << truncated;
    std::ofstream(dir + "/garbled.log") << "Test 1\n> r[0] = zz\n";
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {dir + "/truncated.log", "case without all 64 registers"},
        {dir + "/garbled.log", "bad register line"},
        {dir + "/missing.log", "cannot open"},
        {"", "usage: gte-replay FILE"},
    };
    for (const Case& c : cases) {
        std::string report;
        EXPECT_EQ(run_command(tool + " " + c.args, &report), 2) << c.args;
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_EQ(report.find("passed"), std::string::npos) << report;
    }
}
