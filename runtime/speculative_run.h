// The speculative run: a stretch of game code run ahead and then rolled back.
#pragma once
#include "runtime/cpu_context.h"

struct SpeculativeRun {
    u8 active;
    u64 deadline;  // the cycle at which the run's budget ends
};
extern SpeculativeRun spec_run;

inline bool in_speculative_run() { return spec_run.active != 0; }
