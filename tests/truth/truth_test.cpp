// Return addresses and frames taken from a compiled executable: the natives of
// tests/mips/truth.c are written with chosen return addresses and a chosen
// frame, all wrong; after start-up's remap every call leaves the executable's
// own return address and the frame is the compiler's, so a state taken inside
// the innermost call resumes in the interpreter, returns through the
// executable's code and ends with the RAM and registers of an uninterrupted run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "devices/boot_executable.h"
#include "runtime/code_sites.h"
#include "runtime/dispatch.h"
#include "runtime/kit.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "services/state_resume.h"
#include "tests/support/call_trace.h"
#include "tests/support/machine.h"
#include "tests/support/test_disc.h"

extern const FunctionTable truth_functions;
extern Frame truth_twice_frame;

namespace {

const std::string bin = CORVANIX_BINARY_DIR;

constexpr u32 entry = 0x801c0000;  // _start: j program_entry
constexpr u32 leaf = 0x801c0010;
constexpr u32 twice = 0x801c0030;
constexpr u32 through = 0x801c0080;
constexpr u32 program_entry = 0x801c00bc;
constexpr u32 results = 0x801c00f4;
constexpr u32 host_return = 0x801c7ff0;  // a native there ends the resumed run

struct ProgramEnded {};
void program_end(CpuContext*) { throw ProgramEnded{}; }

// The machine with truth.exe loaded as start-up loads it, sites and frames
// remapped (or left as written) and the natives in the map.
CpuContext* truth_machine(bool remap) {
    CpuContext* ctx = test_machine_reset();
    code_sites_reset(*truth_functions.sites);
    BootExecutable exe = boot_executable_install(read_file_bytes(bin + "/mips/truth.exe"), truth_functions);
    EXPECT_EQ(exe.entry_point, entry);
    if (remap) code_sites_remap(*truth_functions.sites);
    function_map_build(truth_functions.entries, truth_functions.header.count);
    const FunctionTableEntry end = {host_return, 0, program_end};
    function_map_build(&end, 1);
    ctx->r[kit::gp] = exe.gp;
    ctx->r[kit::sp] = 0x801fff00;
    ctx->r[kit::fp] = 0x801fff00;
    ctx->r[kit::ra] = host_return;
    return ctx;
}

// The machine as a state holds it: the context and RAM.
struct State {
    CpuContext context;
    std::unique_ptr<u8[]> memory{new u8[ram_size]};
};

void take_state(const CpuContext* ctx, State& s) {
    s.context = *ctx;
    std::memcpy(s.memory.get(), ram, ram_size);
}

void put_state(CpuContext* ctx, const State& s) {
    *ctx = s.context;
    std::memcpy(ram, s.memory.get(), ram_size);
}

// Runs the program natively; the state is taken at the entry of the second
// call of leaf from twice, the innermost call (entry -> through -> twice
// through a register -> leaf).
void run_taking_state(CpuContext* ctx, State& at_leaf) {
    int leaf_calls = 0;
    seam_replace(leaf, [&](CpuContext* c) {
        if (++leaf_calls == 2) take_state(c, at_leaf);
        truth_functions.entries[0].fn(c);  // the native of leaf
    });
    call_mips(ctx, entry);
    seam_clear();
    ASSERT_EQ(leaf_calls, 3);
}

u32 decoded_call_target(u32 pc) {
    u32 w = ram_read32(pc);
    if ((w >> 26) == 3) return ((pc + 4) & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2);
    if ((w >> 26) == 0 && (w & 63) == 9 && ((w >> 11) & 31) == 31) return 0;  // jalr
    return 1;                                                                  // no call
}

}  // namespace

TEST(ExecutableTruth, EveryCallLeavesTheExecutablesReturnAddressAndTheFrameIsTheCompilers) {
    ASSERT_EQ(truth_functions.entries[0].address, leaf);
    CpuContext* ctx = truth_machine(true);
    call_trace_start();
    call_mips(ctx, entry);
    // Every call the natives made (after the host's call and the entry's jump
    // to program_entry): the instruction before the return address's delay
    // slot is the call of that target (jalr for the call through hook).
    const CallTrace& trace = call_trace();
    ASSERT_EQ(trace.size(), 7u);
    for (size_t i = 2; i < trace.size(); i++) {
        u32 expected = trace[i].kind == CallKind::direct ? trace[i].target : 0;
        EXPECT_EQ(decoded_call_target(trace[i].ra - 8), expected) << i;
    }
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{{entry, host_return},
                                                                       {program_entry, host_return},
                                                                       {through, 0x801c00dc},
                                                                       {twice, 0x801c0098},
                                                                       {leaf, 0x801c0048},
                                                                       {leaf, 0x801c0054},
                                                                       {leaf, 0x801c00a4}}));
    // twice's frame: addiu sp, sp, -32; sw ra, 28(sp); sw s1, 24(sp); sw s0, 20(sp).
    EXPECT_EQ(truth_twice_frame.size, 32u);
    ASSERT_EQ(truth_twice_frame.count, 3u);
    for (u32 i = 0; i < 3; i++) {
        const FrameSlot& s = truth_twice_frame.slots[i];
        EXPECT_EQ(ram_read32(twice + 4 + 4 * i), 0xAFA00000u | (u32(s.reg) << 16) | s.offset) << i;
    }
    // The program's own results: leaf(5) = 16 and leaf(21) = 64 in twice, leaf(1029) in through.
    EXPECT_EQ(ctx->r[kit::v0], 2 * (16 * 64 + 5) + 3 * (16 * 64 + 5) + 1);
    EXPECT_EQ(ram_read32(results), 5u + 21u + 1029u);
    EXPECT_EQ(ram_read32(results + 8), u32(16 - 64));

    // As written, the natives would have left their chosen addresses.
    ctx = truth_machine(false);
    call_trace_start();
    call_mips(ctx, entry);
    EXPECT_EQ(call_trace()[4].ra, 0x801c0038u);
    EXPECT_EQ(truth_twice_frame.slots[0].offset, 16u);
}

TEST(ExecutableTruth, AStateTakenInTheInnermostCallResumesThroughTheExecutablesCode) {
    State at_leaf;
    CpuContext* ctx = truth_machine(true);
    run_taking_state(ctx, at_leaf);
    State uninterrupted;
    take_state(ctx, uninterrupted);

    // The load: the state goes back into the machine and the game continues
    // at the state's resume address, then interprets from its return address.
    ctx = truth_machine(true);
    const FunctionTableEntry loader = {0x801c7fe0, 0, [](CpuContext*) { throw StateLoaded{}; }};
    function_map_build(&loader, 1);
    put_state(ctx, at_leaf);
    ASSERT_EQ(ctx->r[kit::ra], 0x801c0054u);  // the second call's return site in twice
    resume_address = leaf;
    resume_pending = 1;
    call_trace_start();
    EXPECT_THROW(run_game(ctx, 0x801c7fe0), ProgramEnded);
    // Interpreted twice and through returned through the executable's code;
    // through's own call of leaf ran the native again.
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{
                                        {0x801c7fe0, 0x801c0054}, {leaf, 0x801c0054}, {leaf, 0x801c00a4},
                                        {host_return, host_return}}));

    State resumed;
    take_state(ctx, resumed);
    for (u32 r = 0; r < 32; r++) EXPECT_EQ(resumed.context.r[r], uninterrupted.context.r[r]) << "r" << r;
    EXPECT_EQ(resumed.context.hi, uninterrupted.context.hi);
    EXPECT_EQ(resumed.context.lo, uninterrupted.context.lo);
    for (u32 a = 0; a < ram_size; a += 4) {
        u32 x, y;
        std::memcpy(&x, resumed.memory.get() + a, 4);
        std::memcpy(&y, uninterrupted.memory.get() + a, 4);
        ASSERT_EQ(x, y) << "RAM at " << std::hex << (0x80000000 | a);
    }
}

TEST(ExecutableTruth, RaCheckReportsEverySiteOfTheImageRemapped) {
    std::string dir = test_temp_dir("truth_disc");
    make_test_disc(dir, read_file_bytes(bin + "/mips/truth.exe"), dir + "/truth.cue");
    std::string out;
    EXPECT_EQ(run_command(bin + "/tests/mips/ra_check_truth --cue " + dir + "/truth.cue", &out), 0) << out;
    EXPECT_NE(out.find("3 routines: 5 calls found, 4 chosen return addresses remapped, 0 kept, 0 named ones "
                       "contradicted; 1 chosen frames taken, 0 kept, 0 named frames contradicted"),
              std::string::npos)
        << out;
    EXPECT_EQ(run_command(bin + "/tests/mips/ra_check_truth --exe " + dir + "/missing.exe", &out), 2) << out;
}
