// Every call the translated code makes, as a list a test compares whole: the
// way to pin a routine's call sequence with its return addresses and arguments.
//
//   call_trace_start();
//   call_mips(ctx, intr_op_init_addr);
//   EXPECT_EQ(call_trace(), (CallTrace{
//       traced_call(0x80086bf8, 0x80086750, {0x800f71d4, 0x1d}),
//       traced_bios('B', 0x19, 0x80086780, {0x800f71dc}), ...}));
//
// test_machine_reset() ends the recording.
#pragma once
#include <initializer_list>
#include <ostream>
#include <vector>

#include "runtime/test_seam.h"
#include "runtime/types.h"

struct TracedCall {
    CallKind kind;
    u32 target;    // the callee's address as called (a BIOS call: 0xA0, 0xB0 or 0xC0)
    u32 function;  // a BIOS call's function number (t1), else 0
    u32 ra;
    u32 a[4];
    u32 args;  // how many of a0-a3 count when compared: 4 when recorded
};

// Equal when kind, target, function and ra agree and so do the arguments that
// both sides count.
bool operator==(const TracedCall& x, const TracedCall& y);

using CallTrace = std::vector<TracedCall>;

// Starts a fresh recording (the test seam's replacements stay).
void call_trace_start();
// The calls recorded so far, oldest first.
const CallTrace& call_trace();
// Only each call's target and return address: for sequences whose arguments
// other tests pin.
std::vector<std::pair<u32, u32>> call_trace_returns();

// Expected entries, with the arguments that matter (a0 first); the others are
// not compared.
TracedCall traced_call(u32 target, u32 ra, std::initializer_list<u32> args = {});
TracedCall traced_call_by_address(u32 target, u32 ra, std::initializer_list<u32> args = {});
TracedCall traced_jump(u32 target, u32 ra, std::initializer_list<u32> args = {});
TracedCall traced_bios(char vector, u32 function, u32 ra, std::initializer_list<u32> args = {});

void PrintTo(const TracedCall& c, std::ostream* os);
