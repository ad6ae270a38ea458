// Compiled MIPS programs in the interpreter, through the mips-run tool: the
// instruction-semantics program against qemu-mipsel running the same code as a
// Linux program, and the C workload against qemu and against the same C
// compiled natively.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/function_table.h"
#include "tests/support/machine.h"

// The workload compiled natively, for the expected results.
namespace {
namespace native_workload {
#include "tests/mips/workload.c"
}
}  // namespace

namespace {

const std::string bin = CORVANIX_BINARY_DIR;
const std::string mips_run = bin + "/mips-run";

// Loads a built program's file (header included) and calls its entry point.
std::string run_program(const std::string& name, const std::string& extra, int* status = nullptr) {
    std::string out;
    int rc = run_command("(" + mips_run + " --load " + bin + "/mips/" + name +
                             ".exe --at 0x8000F800 --pc 0x80010000 " + extra + " 2>/dev/null)",
                         &out);
    if (status) *status = rc;
    return out;
}

// The value of a "name = 0x%08X" line of mips-run's output.
u32 reported(const std::string& out, const std::string& name) {
    size_t p = out.find("\n" + name + " = 0x");
    if (p == std::string::npos && out.starts_with(name + " = 0x")) p = size_t(-1);
    EXPECT_NE(p, std::string::npos) << name << " missing in\n" << out;
    if (p == std::string::npos) return 0;
    return u32(std::stoul(out.substr(p + 1 + name.size() + 3, 10), nullptr, 16));
}

// Runs the Linux build under qemu-mipsel; returns what it wrote to standard output.
std::vector<u8> run_under_qemu(const std::string& name) {
    std::string file = test_temp_dir("qemu_" + name) + "/out.bin";
    EXPECT_EQ(run_command("qemu-mipsel " + bin + "/mips/" + name + "_linux > " + file), 0);
    std::ifstream f(file, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

constexpr u32 out_addr = 0x80100000;

}  // namespace

TEST(InterpretedPrograms, InstructionSemanticsMatchQemu) {
    std::vector<u8> expected = run_under_qemu("semantics");
    ASSERT_EQ(expected.size(), 16384u);
    int status = -1;
    std::string out = run_program("semantics", "--set r4=0x80100000 --digest 0x80100000 16384", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reported(out, "digest"), fnv1a32(expected.data(), expected.size()));
}

TEST(InterpretedPrograms, CompiledWorkloadMatchesQemuAndNativeCode) {
    std::vector<native_workload::word> native(4096 / 4, 0);
    u32 native_check = native_workload::program_entry(native.data());
    u32 native_digest = fnv1a32(reinterpret_cast<const u8*>(native.data()), 4096);

    std::vector<u8> qemu = run_under_qemu("workload");
    ASSERT_GE(qemu.size(), 4096u);
    EXPECT_EQ(fnv1a32(qemu.data(), 4096), native_digest);

    int status = -1;
    std::string out = run_program(
        "workload", "--set r4=" + std::to_string(out_addr) + " --set r16=0x12345678 --set r17=99 --digest 0x80100000 4096",
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reported(out, "digest"), native_digest);
    EXPECT_EQ(reported(out, "r2"), native_check);
    EXPECT_EQ(reported(out, "r29"), 0x801FFF00u);  // the stack pointer is back where it started
    EXPECT_EQ(reported(out, "r16"), 0x12345678u);  // saved registers survive the call
    EXPECT_EQ(reported(out, "r17"), 99u);
    EXPECT_EQ(reported(out, "r31"), 0xFFFFFFF0u);  // returned to the sentinel
}

// The boot program greets through the BIOS and then waits for vertical blanks,
// which never come on mips-run's machine: the budget ends the run.
TEST(InterpretedPrograms, MipsRunPrintsBiosTextAndStopsAtItsBudget) {
    int status = -1;
    std::string out = run_program("boot", "--budget 200000", &status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(out.starts_with("Corvanix boot test: hello from the disc\nr0 = 0x00000000\n")) << out;
    std::istringstream lines(out.substr(out.find("r0 = ")));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(" = 0x")));
    ASSERT_EQ(names.size(), 34u);
    EXPECT_EQ(names[31], "r31");
    EXPECT_EQ(names[32], "hi");
    EXPECT_EQ(names[33], "lo");
}

TEST(InterpretedPrograms, MipsRunRejectsBadArguments) {
    for (const char* args : {"", "--load /nonexistent --at 0x80010000", "--load x --at 0x1F800000 --bogus",
                             "--set r32=1", "--set r5=banana"}) {
        std::string text;
        EXPECT_EQ(run_command(mips_run + " " + args, &text), 1) << args;
        EXPECT_NE(text.find("usage: mips-run"), std::string::npos) << args;
    }
}
